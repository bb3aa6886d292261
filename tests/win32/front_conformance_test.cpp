// The conformance cases over the native front: the program's own windows, in
// this process under Wine, played with the messages a user's clicks, typing,
// menus and drops send, and read back from the windows. Message boxes, the
// file dialog and the modal forms are answered from the window's own thread,
// in each one's message loop once it waits for the user (ModalWatch), so
// that a click returns once everything it opened has been answered and
// closed, as on the other fronts.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "conformance/front_driver.h"
#include "native_window.h"
#include "ui/win32/text.h"
#include "ui/win32/win32_front.h"

namespace talvane::ui::conformance {
namespace {

using namespace talvane::ui::win32::testing;
using win32::narrow;
using win32::widen;
using win32::windowText;

// A label's or a box's lines as the flows break them: by a line feed.
std::string linesOf(std::wstring_view shown) {
    std::wstring text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != L'\r' || i + 1 >= shown.size() || shown[i + 1] != L'\n') {
            text += shown[i];
        }
    }
    return narrow(text);
}

class NativeFrontDriver final : public FrontDriver {
public:
    NativeFrontDriver() : watch_([this](HWND window) { answerModal(window); }) {}

    void openMain(SavedGameSource& savedGames, RunningGameSource& running) override {
        flow_ = std::make_unique<MainWindowFlow>(front_, savedGames, running);
        if (front_.openMainWindow(*flow_, SW_SHOW) == nullptr) {
            throw std::runtime_error("the main window is not shown");
        }
        settle();
    }
    [[nodiscard]] const MainWindowFlow& flow() const override { return *flow_; }

    void click(ControlRef control) override {
        HWND form = shownForm(control.form);
        if (menuItemOf(form, control.control).menu >= 0) {
            chooseFromMenu(form, control.control);
            return;
        }
        // Hidden or disabled, a control takes no click, nor any control of a
        // form under a modal one.
        HWND hwnd = controlIn(form, control);
        if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && IsWindowEnabled(form)) {
            SendMessageW(hwnd, BM_CLICK, 0, 0);
        }
    }
    void type(ControlRef control, std::string_view text) override {
        HWND combo = controlIn(shownForm(control.form), control);
        if (className(combo) != WC_COMBOBOXW) {
            throw std::logic_error(std::string(control.control) + " is no editable list");
        }
        typeInto(combo, widen(text));
    }
    void pick(ControlRef control, std::string_view item) override {
        if (!pickEntry(controlIn(shownForm(control.form), control), widen(item))) {
            throw std::logic_error("no entry " + std::string(item) + " in " + std::string(control.control));
        }
    }
    void openMenu(ControlRef menu) override {
        HWND form = shownForm(menu.form);
        const int position = menuPosition(menusOf(form), menu.control);
        if (position < 0) {
            throw std::logic_error("no menu " + std::string(menu.control));
        }
        dropDown(form, position);
        SendMessageW(form, WM_EXITMENULOOP, FALSE, 0);
    }
    void drop(std::string_view form, std::span<const std::filesystem::path> files) override {
        HWND hwnd = shownForm(form);
        // The shell drops files only on a window that takes them.
        if ((GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0) {
            return;
        }
        SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({files.begin(), files.end()})), 0);
    }
    void closeBox(std::string_view form) override { SendMessageW(shownForm(form), WM_SYSCOMMAND, SC_CLOSE, 0); }

    void answer(bool yes) override { answers_.push_back(yes); }
    void answerFileDialog(std::optional<std::filesystem::path> file) override { files_.push_back(std::move(file)); }
    void on(std::string_view form, ModalAction action) override { actions_[std::string(form)] = std::move(action); }

    [[nodiscard]] std::string text(ControlRef control) const override {
        HWND form = shownForm(control.form);
        if (const MenuItemOf item = menuItemOf(form, control.control); item.menu >= 0) {
            if (item.position < 0) {
                throw std::logic_error("the menu shows no item " + std::string(control.control));
            }
            const std::wstring shown = menuEntry(item.popup, item.position);
            return narrow(shown.substr(0, shown.find(L'\t')));
        }
        return linesOf(windowText(controlIn(form, control)));
    }
    [[nodiscard]] std::string toolTip(ControlRef control) const override {
        return narrow(toolTipOf(controlIn(shownForm(control.form), control)));
    }
    [[nodiscard]] bool visible(ControlRef control) const override {
        return hasStyle(controlIn(shownForm(control.form), control), WS_VISIBLE);
    }
    [[nodiscard]] bool enabled(ControlRef control) const override {
        HWND form = shownForm(control.form);
        if (const MenuItemOf item = menuItemOf(form, control.control); item.menu >= 0) {
            return item.position >= 0 && (GetMenuState(item.popup, static_cast<UINT>(item.position), MF_BYPOSITION) &
                                          (MF_GRAYED | MF_DISABLED)) == 0;
        }
        return IsWindowEnabled(controlIn(form, control)) != FALSE;
    }
    [[nodiscard]] bool checked(ControlRef control) const override {
        return SendMessageW(controlIn(shownForm(control.form), control), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    [[nodiscard]] std::vector<std::string> items(ControlRef control) const override {
        std::vector<std::string> entries;
        for (const std::wstring& entry : listEntries(controlIn(shownForm(control.form), control))) {
            entries.push_back(narrow(entry));
        }
        return entries;
    }
    [[nodiscard]] int progress(ControlRef control) const override {
        HWND bar = controlIn(shownForm(control.form), control);
        if (className(bar) != PROGRESS_CLASSW) {
            throw std::logic_error(std::string(control.control) + " is no progress bar");
        }
        return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    }
    [[nodiscard]] std::vector<MenuEntry> menuList(ControlRef list) const override {
        HWND form = shownForm(list.form);
        const ListPlace place = listPlace(form, menusOf(form), list.control);
        if (place.popup == nullptr) {
            throw std::logic_error("no menu list " + std::string(list.control));
        }
        std::vector<MenuEntry> entries;
        for (int i = place.first; i < place.first + place.count; ++i) {
            const UINT state = GetMenuState(place.popup, static_cast<UINT>(i), MF_BYPOSITION);
            entries.push_back({narrow(menuEntry(place.popup, i)), menuTip(form, place.popup, i),
                               (state & (MF_GRAYED | MF_DISABLED)) == 0});
        }
        return entries;
    }
    [[nodiscard]] std::vector<Message> messages() const override { return messages_; }
    [[nodiscard]] int fileDialogs() const override { return fileDialogs_; }
    [[nodiscard]] std::vector<std::string> formsShown() const override { return formsShown_; }
    [[nodiscard]] bool isOpen(std::string_view form) const override {
        HWND hwnd = formWindow(form);
        return hwnd != nullptr && IsWindowVisible(hwnd);
    }

private:
    // Where a menu item of the form's data is: its menu's place on the menu
    // bar (-1 when it is no menu item), its drop-down menu, and its position
    // there (-1 when the menu does not show it now).
    struct MenuItemOf {
        int menu = -1;
        HMENU popup = nullptr;
        int position = -1;
    };

    // The menus of the open form, by its window: only the main window has
    // any.
    [[nodiscard]] std::span<const Menu> menusOf(HWND form) const {
        return narrow(nameOf(form)) == flow_->form().name ? flow_->form().menus : std::span<const Menu>{};
    }

    [[nodiscard]] MenuItemOf menuItemOf(HWND form, std::string_view name) const {
        const std::span<const Menu> menus = menusOf(form);
        for (std::size_t m = 0; m < menus.size(); ++m) {
            for (const MenuItem& item : menus[m].items) {
                if (item.isList()) {
                    for (std::size_t n = 0; n < item.list.size(); ++n) {
                        if (item.list[n] == name) {
                            const ListPlace list = listPlace(form, menus, item.name);
                            const int at = static_cast<int>(n) < list.count ? list.first + static_cast<int>(n) : -1;
                            return {static_cast<int>(m), list.popup, at};
                        }
                    }
                } else if (item.name == name) {
                    const MenuPlace place = menuPlace(form, menus, name);
                    return {static_cast<int>(m), place.popup, place.position};
                }
            }
        }
        return {};
    }

    // The user clicks the menu's title on the menu bar: Windows tells the
    // window that the menu drops down.
    static void dropDown(HWND form, int menu) {
        SendMessageW(form, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(GetMenu(form), menu)),
                     MAKELPARAM(menu, FALSE));
    }

    // Drops the item's menu down and chooses the item; an item that is not
    // there, or disabled, leaves the menu to be closed.
    void chooseFromMenu(HWND form, std::string_view name) const {
        if (!IsWindowEnabled(form)) {
            return;
        }
        dropDown(form, menuItemOf(form, name).menu);
        // Where it is now that the menu has dropped down.
        const MenuItemOf item = menuItemOf(form, name);
        const bool chosen =
            item.position >= 0 && (GetMenuState(item.popup, static_cast<UINT>(item.position), MF_BYPOSITION) &
                                   (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0;
        SendMessageW(form, WM_EXITMENULOOP, FALSE, 0);
        if (chosen) {
            SendMessageW(form, WM_COMMAND, MAKEWPARAM(GetMenuItemID(item.popup, item.position), 0), 0);
        }
    }

    // The text beside a menu list's entry while it is selected; empty when
    // it shows none.
    static std::string menuTip(HWND form, HMENU popup, int position) {
        SendMessageW(form, WM_MENUSELECT, MAKEWPARAM(GetMenuItemID(popup, position), MF_STRING | MF_HILITE),
                     reinterpret_cast<LPARAM>(popup));
        const std::optional<std::wstring> tip = menuTipOf(form);
        SendMessageW(form, WM_EXITMENULOOP, FALSE, 0);
        return tip ? narrow(*tip) : std::string();
    }

    // The shown window of the open form of this name.
    [[nodiscard]] static HWND shownForm(std::string_view form) {
        HWND hwnd = formWindow(form);
        if (hwnd == nullptr || !IsWindowVisible(hwnd)) {
            throw std::logic_error("no open form " + std::string(form));
        }
        return hwnd;
    }
    [[nodiscard]] static HWND controlIn(HWND form, ControlRef control) {
        HWND hwnd = controlOf(form, control.control);
        if (hwnd == nullptr) {
            throw std::logic_error("no control " + std::string(control.control) + " on " + std::string(control.form));
        }
        return hwnd;
    }

    // A modal window waits for the user, in its loop on this thread.
    void answerModal(HWND window) {
        // Nothing may be thrown through the window's loop.
        try {
            if (className(window) == win32::kFormClass) {
                answerForm(window);
            } else if (HWND owner = GetWindow(window, GW_OWNER); owner != nullptr && isFileDialog(owner)) {
                // The file dialog's own word on the name typed (answerOpenDialog
                // says so): OK.
                press(window, IDOK);
            } else if (isFileDialog(window)) {
                answerOpenDialog(window);
            } else {
                answerBox(window);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << "while \"" << narrow(windowText(window)) << "\" was shown: " << error.what();
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }

    void answerForm(HWND window) {
        const std::string name = narrow(nameOf(window));
        formsShown_.push_back(name);
        if (const auto action = actions_.find(name); action != actions_.end()) {
            // A copy: the action may give the form another.
            const ModalAction run = action->second;
            run(*this);
        }
        if (IsWindow(window) && IsWindowVisible(window)) {
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    }

    void answerOpenDialog(HWND dialog) {
        ++fileDialogs_;
        std::optional<std::filesystem::path> file;
        if (!files_.empty()) {
            file = std::move(files_.front());
            files_.pop_front();
        }
        if (!file) {
            press(dialog, IDCANCEL);
            return;
        }
        typeFileName(dialog, *file);
        // Open, pressed here and now: the dialog ends, taking the name, or
        // stays, having said why it does not (a file that is not there) or
        // shown the folder named.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        if (IsWindow(dialog) && IsWindowVisible(dialog)) {
            ADD_FAILURE() << "the file dialog does not take \"" << narrow(file->wstring())
                          << "\": a user can choose only a file that is there";
            press(dialog, IDCANCEL);
        }
    }

    void answerBox(HWND box) {
        const SeenBox seen = readBox(box);
        const std::optional<Message> message = messageOf(seen);
        if (message) {
            messages_.push_back(*message);
        } else {
            ADD_FAILURE() << "a message box of no kind the program shows: \"" << narrow(seen.title) << "\", \""
                          << narrow(seen.text) << "\"";
            messages_.push_back(Message::exclamation("(of no kind) " + narrow(seen.title), narrow(seen.text)));
        }
        bool yes = true;
        if (!answers_.empty()) {
            yes = answers_.front();
            answers_.pop_front();
        }
        const bool yesNo = !seen.buttons.empty() && seen.buttons.front() == IDYES;
        press(box, yesNo ? (yes ? IDYES : IDNO) : IDOK);
    }

    std::unique_ptr<MainWindowFlow> flow_;
    // Destroyed before the flow its windows call.
    win32::Win32Front front_;
    std::deque<bool> answers_;
    std::deque<std::optional<std::filesystem::path>> files_;
    std::map<std::string, ModalAction, std::less<>> actions_;
    std::vector<Message> messages_;
    int fileDialogs_ = 0;
    std::vector<std::string> formsShown_;
    ModalWatch watch_;
};

}  // namespace

std::unique_ptr<FrontDriver> makeFrontDriver() {
    return std::make_unique<NativeFrontDriver>();
}

}  // namespace talvane::ui::conformance
