// What a front (a toolkit that draws the forms) does for the flows, and how
// it hands the user's actions to them. The flows hold all state; a front
// draws what they tell it, and never reads state back from its controls.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/forms.h"

namespace talvane::ui {

// A modal message box.
struct Message {
    enum class Kind {
        Exclamation,  // exclamation icon; OK
        YesNo,        // information icon; Yes and No
        Information,  // information icon; OK
        Caution,      // exclamation icon; Yes and No, with No the default
    };
    Kind kind = Kind::Exclamation;
    // UTF-8. The text's lines are joined by a carriage return, as the
    // program's texts are; a front shows each as a line break.
    std::string title;
    std::string text;

    static Message exclamation(std::string_view title, std::string_view text);
    static Message yesNo(std::string_view title, std::string_view text);
    static Message information(std::string_view title, std::string_view text);
    static Message caution(std::string_view title, std::string_view text);

    // The text with each line join (a carriage return, or a line feed) made
    // the line break a front's message box shows.
    [[nodiscard]] std::string textWithBreaks(std::string_view lineBreak) const;

    friend bool operator==(const Message&, const Message&) = default;
};

// One entry of the file-open dialog's list of file types.
struct FileFilter {
    std::string_view label;
    // One pattern, or several separated by ";".
    std::string_view pattern;
    friend constexpr bool operator==(const FileFilter&, const FileFilter&) = default;
};

// What the file-open dialog offers.
struct FileRequest {
    // The list of file types; the first entry is selected.
    std::span<const FileFilter> filters;
    // A Windows folder ("C:\..."); a front that finds no such folder starts
    // somewhere sensible of its own.
    std::string_view initialFolder;
};

// One item of a menu list that the flows make (MenuItem::list).
struct MenuEntry {
    // "&" marks the access key.
    std::string text;
    // Where the toolkit shows an item's help (status tip, tooltip).
    std::string tip;
    bool enabled = true;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

class Front;

// The behaviour of one open form: the front calls these as the user acts on
// the form. Each handler runs to its end before the front goes on.
class FormFlow {
public:
    explicit FormFlow(const Form& form) : form_(form) {}
    FormFlow(const FormFlow&) = delete;
    FormFlow& operator=(const FormFlow&) = delete;
    virtual ~FormFlow() = default;

    [[nodiscard]] const Form& form() const { return form_; }

    // The form's controls exist as the form data gives them; it is not yet
    // shown.
    virtual void load() {}
    // A button, an option button or a menu item was clicked or chosen.
    virtual void click(std::string_view /*control*/) {}
    // The user changed an editable control's text (typed, or picked from a
    // list).
    virtual void textChanged(std::string_view /*control*/, std::string_view /*text*/) {}
    // A menu of the form is about to drop down.
    virtual void menuOpening(std::string_view /*menu*/) {}
    // Files were dropped on a form that accepts them (Form::acceptsFiles),
    // in the order the system gave them.
    virtual void filesDropped(std::span<const std::filesystem::path> /*files*/) {}

private:
    const Form& form_;
};

// What every front does when a flow names a control (or menu item) that no
// open form has: a fault of the program, never of the player. A debug build
// stops there at once, naming it; a release build leaves every form as it
// is, so that the player's window goes on.
void unknownControl(ControlRef control);

class Front {
public:
    Front() = default;
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;
    virtual ~Front() = default;

    // Shows the message modally over the form on top; true when it was
    // answered with OK or Yes.
    virtual bool showMessage(const Message& message) = 0;
    // Shows the file-open dialog modally; the chosen file, or none when the
    // user cancelled.
    virtual std::optional<std::filesystem::path> askOpenFile(const FileRequest& request) = 0;

    // Creates the flow's form, calls its load(), centres it on the screen,
    // shows it modally over the form on top and returns once it has closed
    // and been destroyed.
    virtual void showModal(FormFlow& flow) = 0;
    // Closes the open form of this name once the running handler returns (a
    // modal form: its showModal() returns). Closing the main window ends the
    // program.
    virtual void close(std::string_view form) = 0;

    // The controls of open forms. Texts are UTF-8; a label's lines are broken
    // by a line feed.
    virtual void setText(ControlRef control, std::string_view text) = 0;
    virtual void setToolTip(ControlRef control, std::string_view text) = 0;
    virtual void setVisible(ControlRef control, bool visible) = 0;
    // An option button's tick, as the user's click would set it.
    virtual void setChecked(ControlRef control, bool checked) = 0;
    // A control, or an item of the form's menus.
    virtual void setEnabled(ControlRef control, bool enabled) = 0;
    virtual void setColours(ControlRef control, Colour background, Colour text) = 0;
    // A transparent label's text colour.
    virtual void setTextColour(ControlRef control, Colour text) = 0;
    // A form's own background, behind its transparent controls.
    virtual void setFormColour(std::string_view form, Colour background) = 0;
    // Fills a list with these entries in order; its text becomes empty and no
    // entry is selected.
    virtual void setItems(ControlRef control, std::span<const std::string_view> items) = 0;
    // Puts these entries (at most as many as the list has names) where the
    // menu list stands, in place of those it showed; choosing the n-th clicks
    // the list's n-th name.
    virtual void setMenuList(ControlRef list, std::span<const MenuEntry> entries) = 0;
    // A progress bar's range and value.
    virtual void setRange(ControlRef control, int minimum, int maximum) = 0;
    virtual void setValue(ControlRef control, int value) = 0;
    // The edit feeding a progress bar has returned, and the bar was given its
    // last value.
    virtual void progressFinished(ControlRef /*control*/) {}
    // The clock the flows pace a progress bar's updates by.
    [[nodiscard]] virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
    // Loads a picture file named by a Windows path ("\..." on the current
    // drive, or "C:\...") into a picture control; false when there is none or
    // it cannot be read.
    virtual bool loadPicture(ControlRef control, std::string_view windowsPath) = 0;

    // The width in pixels of one line of text in the font.
    [[nodiscard]] virtual int textWidth(Font font, std::string_view text) const = 0;
    // The height in pixels that so many lines of a label's text take in the
    // font, as the front sets them one below another.
    [[nodiscard]] virtual int linesHeight(Font font, int lines) const = 0;
};

}  // namespace talvane::ui
