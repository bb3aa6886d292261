// The Qt front: draws the forms from their data with Qt Widgets and carries
// out the flows. Its widgets are its own; they carry the forms' names as
// object names.
#pragma once

#include <QPointer>
#include <memory>
#include <string_view>

#include "ui/form_stack.h"
#include "ui/front.h"
#include "ui/qt/paths.h"

class QMainWindow;
class QWidget;

namespace talvane::ui {

class QtFront final : public Front {
public:
    // roots tells where the fixed Windows paths of the forms lead.
    explicit QtFront(LegacyRoots roots = LegacyRoots::ofThisSystem());
    ~QtFront() override;

    // Makes the program's top-level window for the flow and loads it; not yet
    // shown. It centres itself when first shown; closing it ends the program.
    // The front owns it.
    QMainWindow& openMain(FormFlow& flow);

    // For timings: whether progress bars are painted while an edit runs.
    void setProgressPainting(bool on) { paintProgress_ = on; }

    bool showMessage(const Message& message) override;
    std::optional<std::filesystem::path> askOpenFile(const FileRequest& request) override;
    void showModal(FormFlow& flow) override;
    void close(std::string_view form) override;
    void setText(ControlRef control, std::string_view text) override;
    void setToolTip(ControlRef control, std::string_view text) override;
    void setVisible(ControlRef control, bool visible) override;
    void setChecked(ControlRef control, bool checked) override;
    void setEnabled(ControlRef control, bool enabled) override;
    void setColours(ControlRef control, Colour background, Colour text) override;
    void setTextColour(ControlRef control, Colour text) override;
    void setFormColour(std::string_view form, Colour background) override;
    void setItems(ControlRef control, std::span<const std::string_view> items) override;
    void setMenuList(ControlRef control, std::span<const MenuEntry> entries) override;
    void setRange(ControlRef control, int minimum, int maximum) override;
    void setValue(ControlRef control, int value) override;
    bool loadPicture(ControlRef control, std::string_view windowsPath) override;
    [[nodiscard]] int textWidth(Font font, std::string_view text) const override;
    [[nodiscard]] int linesHeight(Font font, int lines) const override;

private:
    struct OpenForm {
        std::string_view name;
        QPointer<QWidget> window;
        // Where the controls lie: the dialog itself, or the main window's
        // central widget.
        QPointer<QWidget> client;
        bool closing = false;

        [[nodiscard]] bool present() const { return !window.isNull(); }
    };

    // The control's widget; none, after what every front does with a
    // control it does not know (unknownControl).
    QWidget* widget(ControlRef control);
    // The window of the form on top, which owns messages and dialogs.
    QWidget* top() const;

    LegacyRoots roots_;
    std::unique_ptr<QMainWindow> main_;
    FormStack<OpenForm> open_;
    bool paintProgress_ = true;
};

}  // namespace talvane::ui
