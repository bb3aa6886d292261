// What the conformance cases ask of a front: a driver that opens the main
// window as the program does, plays the user at it, answers what the window
// asks and reads back what the user sees. Each front's test executable
// defines makeFrontDriver(), and the same cases run over the fake front, the
// Qt front and the native one.
//
// Controls and menu items are named as their form's data names them
// (ControlRef: the form's name and the control's). Only controls of open
// forms are read; a modal form's are read from its action, while it is shown.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms.h"
#include "ui/front.h"
#include "ui/main_window.h"
#include "ui/running_game_check.h"

namespace talvane::ui::conformance {

class FrontDriver {
public:
    // What the user does once a modal form is shown: it may click, type and
    // answer as the user, and read the form's controls. A form still open
    // when the action returns is closed by its close box.
    using ModalAction = std::function<void(FrontDriver& driver)>;

    FrontDriver() = default;
    FrontDriver(const FrontDriver&) = delete;
    FrontDriver& operator=(const FrontDriver&) = delete;
    virtual ~FrontDriver() = default;

    // Makes the main window as the program does, with the File menu's saved
    // games from savedGames and the look at the running game from running
    // (both outlive the driver), loads and shows it. Called once.
    virtual void openMain(SavedGameSource& savedGames, RunningGameSource& running) = 0;
    // The main window's flow, for its state.
    [[nodiscard]] virtual const MainWindowFlow& flow() const = 0;

    // The user.
    //
    // Clicks a button or an option button, or chooses a menu item through
    // its menu (a saved game of the File menu's list by its list name,
    // "mnuFileSaved1" ...). Returns once the handler has run, modal forms
    // it showed included.
    virtual void click(ControlRef control) = 0;
    // Types the text into an editable list's text box, in place of what it
    // held.
    virtual void type(ControlRef control, std::string_view text) = 0;
    // Picks one of a list's entries.
    virtual void pick(ControlRef control, std::string_view item) = 0;
    // Drops the menu of this name down, then closes it again.
    virtual void openMenu(ControlRef menu) = 0;
    // Drops the files on the form, in this order.
    virtual void drop(std::string_view form, std::span<const std::filesystem::path> files) = 0;
    // Closes the form by its close box.
    virtual void closeBox(std::string_view form) = 0;

    // The user's answers, used in turn.
    //
    // To the next message box: OK or Yes (true), No (false). Once the
    // answers run out, each is answered OK or Yes.
    virtual void answer(bool yes) = 0;
    // To the next file dialog: the file chosen, or none (Cancel). Once the
    // answers run out, each is cancelled.
    virtual void answerFileDialog(std::optional<std::filesystem::path> file) = 0;
    // Runs the action each time the form of this name is shown modally, in
    // place of the one given before. A form without an action is closed by
    // its close box as soon as it is shown.
    virtual void on(std::string_view form, ModalAction action) = 0;

    // What the user sees.
    [[nodiscard]] virtual std::string text(ControlRef control) const = 0;
    [[nodiscard]] virtual std::string toolTip(ControlRef control) const = 0;
    [[nodiscard]] virtual bool visible(ControlRef control) const = 0;
    // A control, or a menu item.
    [[nodiscard]] virtual bool enabled(ControlRef control) const = 0;
    // An option button's tick.
    [[nodiscard]] virtual bool checked(ControlRef control) const = 0;
    // A list's entries, in order.
    [[nodiscard]] virtual std::vector<std::string> items(ControlRef control) const = 0;
    // A progress bar's value.
    [[nodiscard]] virtual int progress(ControlRef control) const = 0;
    // The entries a menu list shows now, in order ("&" marks the access key,
    // as in MenuEntry).
    [[nodiscard]] virtual std::vector<MenuEntry> menuList(ControlRef list) const = 0;
    // The message boxes shown since the window opened, in order, with their
    // lines joined as the program's texts join them.
    [[nodiscard]] virtual std::vector<Message> messages() const = 0;
    // How many times the file dialog was shown.
    [[nodiscard]] virtual int fileDialogs() const = 0;
    // The names of the forms shown modally since the window opened, in order.
    [[nodiscard]] virtual std::vector<std::string> formsShown() const = 0;
    // Whether a form of this name is open (the main window: until it is
    // closed).
    [[nodiscard]] virtual bool isOpen(std::string_view form) const = 0;
};

// The driver of the front under test: each executable that runs the cases
// defines it.
std::unique_ptr<FrontDriver> makeFrontDriver();

}  // namespace talvane::ui::conformance
