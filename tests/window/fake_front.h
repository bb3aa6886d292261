// A front with no toolkit for the window's flows: it keeps each open form's
// controls as values, logs what the flows do in order, and plays the user at
// message boxes, the file dialog and each modal form.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/front.h"

namespace talvane::ui::testing {

// What a control shows, as the flows set it.
struct ControlState {
    std::string text;
    std::string toolTip;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    std::optional<Colour> background;
    std::optional<Colour> foreground;
    std::vector<std::string> items;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    // Every value the bar was given, in order.
    std::vector<int> values;
};

class FakeFront final : public Front {
public:
    // What the user does once a modal form is loaded. A form still open when
    // the action returns is closed by its close box.
    using UserAction = std::function<void(FormFlow& flow, FakeFront& front)>;

    // The main window's form, loaded as the program starts it.
    void openMain(FormFlow& flow);
    void on(std::string_view form, UserAction action) { actions_[std::string(form)] = std::move(action); }

    // Answers to the message boxes in turn; true (OK, Yes) once they run out.
    std::deque<bool> answers;
    // Answers to the file dialog in turn; none (cancelled) once they run out.
    std::deque<std::optional<std::filesystem::path>> files;
    bool pictureExists = false;
    // The front's clock: it moves on by clockStep each time it is read.
    mutable std::chrono::steady_clock::time_point clock{};
    std::chrono::steady_clock::duration clockStep{};

    // In order: "message TITLE", "file dialog", "open FORM", "close FORM",
    // "close box FORM", "menu list LIST".
    std::vector<std::string> log;
    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    std::optional<Colour> formColour;
    // What the flows last put in a menu list.
    std::vector<MenuEntry> menuList;

    [[nodiscard]] bool isOpen(std::string_view form) const;
    // The flow of the open form of this name; none when no such form is open.
    [[nodiscard]] FormFlow* flowOf(std::string_view form) const;
    // The user closes the open form by its close box: a modal form's
    // showModal() returns once its action does.
    void closeBox(std::string_view form);
    // A control of an open form, or of the form most recently closed.
    [[nodiscard]] const ControlState& control(std::string_view form, std::string_view name) const;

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
    [[nodiscard]] std::chrono::steady_clock::time_point now() const override;
    // Every character is 6 pixels wide.
    [[nodiscard]] int textWidth(Font font, std::string_view text) const override;
    // Each line as high as lineHeightPixels.
    [[nodiscard]] int linesHeight(Font font, int lines) const override;
    int lineHeightPixels = 12;

private:
    struct OpenForm {
        std::string name;
        std::map<std::string, ControlState, std::less<>> controls;
        bool closed = false;
        FormFlow* flow = nullptr;
    };
    // The control's state; for a control that no open form has, what every
    // front does (unknownControl), then a state that nothing reads.
    ControlState& state(ControlRef control);
    void load(FormFlow& flow);

    std::vector<OpenForm> open_;
    std::vector<OpenForm> closed_;
    std::map<std::string, UserAction, std::less<>> actions_;
    ControlState ignored_;
};

}  // namespace talvane::ui::testing
