// What the native window's tests read of its windows, as a user sees them,
// and what they do in them, as a user's clicks and typing would: shared by
// the native front's own tests and its driver for the window's conformance
// cases. Everything here runs on the window's thread unless it says so.
#pragma once

#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms.h"
#include "ui/front.h"

namespace talvane::ui::win32::testing {

using namespace std::chrono_literals;

// How long a test waits for what it expects before it gives up.
inline constexpr auto kPatience = 20s;

bool underWine();

std::wstring className(HWND hwnd);
bool hasStyle(HWND hwnd, LONG style);

// The name from the form's data that the program gives a form's or a
// control's window; empty for any other window.
std::wstring nameOf(HWND hwnd);
// A control of an open form, found by its name in the form's data; none when
// the form has no such control.
HWND controlOf(HWND form, std::string_view name);
// The window of the form of this name, shown or not; none when it does not
// exist.
HWND formWindow(std::string_view name);
// The text of a control's tooltip; empty when it has none.
std::wstring toolTipOf(HWND control);
// The text of the tip that the form shows beside the menu item selected;
// none while it shows none.
std::optional<std::wstring> menuTipOf(HWND form);
// The entries of a combo box's list, in order.
std::vector<std::wstring> listEntries(HWND combo);

// A visible top-level window of this process with this class and caption,
// waited for (from another thread than the window's); none after a long wait.
HWND waitForWindow(const std::wstring& windowClass, const std::wstring& caption,
                   const std::function<bool(HWND)>& accept = {});
// Waits until the condition holds; false when it still does not after a long
// wait.
bool waitUntil(const std::function<bool()>& condition);
// Lets the window's thread paint and handle what is queued.
void settle();

// What a message box showed.
struct SeenBox {
    std::wstring title;
    std::wstring text;
    std::wstring icon;  // "exclamation", "information", "other" or ""
    // The buttons shown (IDOK, IDCANCEL, IDYES, IDNO), in that order.
    std::vector<int> buttons;
    // The button that Return presses; 0 for none.
    int defaultButton = 0;
};
SeenBox readBox(HWND box);
// The program's text as a message box shows it: its lines broken by CR LF.
std::wstring boxText(std::string_view text);
// The message that the box shows, as the flows would have asked for it: its
// kind from its icon, buttons and default button; none for a box that no
// kind shows so.
std::optional<Message> messageOf(const SeenBox& seen);
// Whether the window is a file dialog (the common dialog to open a file).
bool isFileDialog(HWND dialog);
// Types the file's name into the file dialog's box for it.
void typeFileName(HWND dialog, const std::filesystem::path& file);
// Types the file's name into the file dialog and presses its Open button.
void chooseInFileDialog(HWND dialog, const std::filesystem::path& file);

// Presses a dialog's button by posting its click, as the user's is queued.
void press(HWND dialog, int button);

// A menu entry's text ("&Open Saved Game\tCtrl+O"), by its position.
std::wstring menuEntry(HMENU menu, int position);
// The position on a form's menu bar of the menu of this name, among the
// form's menus; -1 for none.
int menuPosition(std::span<const Menu> menus, std::string_view menu);
// Where a menu item of the form's menus stands: its drop-down menu and its
// position there, found by the text the user reads; -1 for none.
struct MenuPlace {
    HMENU popup = nullptr;
    int position = -1;
};
MenuPlace menuPlace(HWND form, std::span<const Menu> menus, std::string_view item);
// The entries that a list of the form's menus shows now, by their positions
// in its drop-down menu.
struct ListPlace {
    HMENU popup = nullptr;
    int first = 0;
    int count = 0;
};
ListPlace listPlace(HWND form, std::span<const Menu> menus, std::string_view list);

// Files dropped on the window, as the shell hands them over: a DROPFILES
// block in global memory, which the window frees.
HDROP dropOf(const std::vector<std::filesystem::path>& files);

// The user types into a combo box's text box, over what it held.
void typeInto(HWND combo, std::wstring_view text);
// The user picks an entry of a combo box's list; false when it has none of
// that text.
bool pickEntry(HWND combo, std::wstring_view entry);

// While it lives, each modal window of this thread that is shown and waits
// for the user (a message box, the file dialog, a modal form of the program)
// is handed to the handler once, in the order they come, from that window's
// own message loop on this thread: whatever the handler does there (a click
// that opens another modal window, say) is done by the time it returns, and
// the window after it is handed on in its turn. The main window is none.
class ModalWatch {
public:
    using Handler = std::function<void(HWND)>;
    explicit ModalWatch(Handler handler);
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    ~ModalWatch();

private:
    static void CALLBACK tick(HWND window, UINT message, UINT_PTR id, DWORD time);

    static ModalWatch* watching_;
    ModalWatch* previous_ = nullptr;
    Handler handler_;
    UINT_PTR timer_ = 0;
    std::vector<HWND> handled_;
};

}  // namespace talvane::ui::win32::testing
