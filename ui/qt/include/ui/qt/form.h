// Drawing a form's data with Qt Widgets.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include <QMargins>
#include <optional>
#include <span>
#include <string_view>

#include "ui/forms.h"
#include "ui/front.h"

namespace talvane::ui {

// The window manager's frame around the shown window, as the window manager
// gives it on X11 (_NET_FRAME_EXTENTS); none elsewhere, or before the window
// manager has framed it.
std::optional<QMargins> windowManagerFrame(QWidget& window);

// Moves the window so that its outer rectangle (frame, caption and menu bar
// included) lies in the middle of its screen. A window manager frames a new
// window only once it is shown; until then the window's own rectangle stands
// for it, and the window is centred again as soon as its frame is known (or
// left where it is when no frame appears within five seconds).
class Centring : public QObject {
public:
    explicit Centring(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();
    // The frame around the window, once it is known; none before.
    [[nodiscard]] std::optional<QMargins> frame() const;
    // Looks again whether the frame is known yet.
    void recheck();

    QWidget& window_;
    // The frame's size is only known when asked for: it is looked at a while
    // after showing, whatever events come.
    QTimer* watch_;
    int checksLeft_ = 0;
    // The frame the window was last centred for, and whether it has been
    // centred at all.
    std::optional<QMargins> centredFor_;
    bool centred_ = false;
    // Where the window's own top-left corner (inside the frame) was sent.
    QPoint target_;
    // Framed and centred.
    bool done_ = false;
    int corrections_ = 0;
};

// A dialog: a fixed client area with a close box and no minimize or maximize
// button, modal, centred on the screen when first shown.
class FormDialog final : public QDialog {
    Q_OBJECT
public:
    FormDialog(QWidget* parent, const Form& form, FormFlow& flow);
};

// The top-level window: menus from the form's data above a fixed client
// area.
class FormWindow final : public QMainWindow {
    Q_OBJECT
public:
    FormWindow(const Form& form, FormFlow& flow);

    // Puts the entries where the menu list of this name stands, in place of
    // those it held.
    void setMenuList(std::string_view list, std::span<const MenuEntry> entries);

protected:
    // Files dropped on a form that accepts them go to its flow.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const Form& form_;
    FormFlow& flow_;
};

}  // namespace talvane::ui
