/*
 * Finds windows, controls, tooltips, menus and message boxes through Win32 calls, reads them, and
 * drives them with the messages that input would cause. The window lookups share one pattern: a
 * search struct travels through an enumeration as its LPARAM, and the callback returns FALSE to
 * stop at the first match or TRUE to go on. What readBox gathers from a message box is what
 * messageOf turns back into the program's own message. ModalWatch instead works from a timer on
 * its thread and a static pointer to the innermost watch, so nested watches must end in reverse
 * order.
 */
#include "native_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include "ui/win32/form.h"
#include "ui/win32/text.h"

namespace talvane::ui::win32::testing {

// Wine's ntdll exports wine_get_version and Windows' own does not, so the presence of that export
// tells the two apart.
bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring className(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// All the bits asked for must be set: with WS_CHILD | WS_VISIBLE, a hidden child window gives
// false.
bool hasStyle(HWND hwnd, LONG style) {
    return (GetWindowLongW(hwnd, GWL_STYLE) & style) == style;
}

// The window property holds a pointer to the name, which means something only inside the process
// that set it. A search over all top-level windows must therefore check the process before it
// calls this.
std::wstring nameOf(HWND hwnd) {
    const auto* name = static_cast<const wchar_t*>(GetPropW(hwnd, kNameProperty));
    return name != nullptr ? name : L"";
}

namespace {

bool ofThisProcess(HWND hwnd) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    return process == GetCurrentProcessId();
}

struct ChildSearch {
    std::wstring name;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND hwnd, LPARAM data) {
    auto& s = *reinterpret_cast<ChildSearch*>(data);
    if (nameOf(hwnd) == s.name) {
        s.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK matchForm(HWND hwnd, LPARAM data) {
    auto& s = *reinterpret_cast<ChildSearch*>(data);
    // The order matters: the process check comes first, so nameOf never follows a pointer that
    // belongs to another process.
    if (ofThisProcess(hwnd) && className(hwnd) == kFormClass && nameOf(hwnd) == s.name) {
        s.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct TipSearch {
    TTTOOLINFOW tool{};
    std::wstring text;
};

// Asks each tooltip window of this process in turn for the tool's text. One that doesn't know the
// tool leaves the buffer empty, and the search goes on to the next.
BOOL CALLBACK readTip(HWND hwnd, LPARAM data) {
    auto& s = *reinterpret_cast<TipSearch*>(data);
    if (!ofThisProcess(hwnd) || className(hwnd) != TOOLTIPS_CLASSW) {
        return TRUE;
    }
    std::vector<wchar_t> text(4096, L'\0');
    // Works on a copy, so that the shared search never keeps a pointer to this call's local
    // buffer.
    TTTOOLINFOW tool = s.tool;
    tool.lpszText = text.data();
    SendMessageW(hwnd, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    s.text = text.data();
    return s.text.empty() ? TRUE : FALSE;
}

struct MenuTipSearch {
    HWND form;
    HWND found = nullptr;
};

BOOL CALLBACK matchMenuTip(HWND hwnd, LPARAM data) {
    auto& s = *reinterpret_cast<MenuTipSearch*>(data);
    if (!ofThisProcess(hwnd) || className(hwnd) != TOOLTIPS_CLASSW || GetWindow(hwnd, GW_OWNER) != s.form) {
        return TRUE;
    }
    // The tip of a menu item is the form's own tool; a control's tip is the
    // control's.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // Looks only at the tooltip's first tool, index 0. An id of 0 marks the form's own tool, where
    // a control's tool has the control's handle as its id, as toolTipOf uses it.
    if (SendMessageW(hwnd, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) && tool.uId == 0) {
        s.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Holds pointers to waitForWindow's arguments, which outlive the search because EnumWindows
// returns only after the last callback.
struct WindowSearch {
    const std::wstring* windowClass;
    const std::wstring* caption;
    const std::function<bool(HWND)>* accept;
    HWND found = nullptr;
};

BOOL CALLBACK matchWindow(HWND hwnd, LPARAM data) {
    auto& s = *reinterpret_cast<WindowSearch*>(data);
    // An empty accept function takes any window. Otherwise it is called last, only for a window
    // that has already passed the other tests.
    if (ofThisProcess(hwnd) && IsWindowVisible(hwnd) && className(hwnd) == *s.windowClass &&
        windowText(hwnd) == *s.caption && (!*s.accept || (*s.accept)(hwnd))) {
        s.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// LoadIconW with a null instance returns shared system icons, so the handle a box shows can be
// compared directly with these, and they must not be destroyed.
struct BoxWalk {
    SeenBox* seen;
    HICON exclamation = LoadIconW(nullptr, MAKEINTRESOURCEW(32515) /* IDI_EXCLAMATION */);
    HICON information = LoadIconW(nullptr, MAKEINTRESOURCEW(32516) /* IDI_INFORMATION */);
};

// Returns TRUE throughout, because the default button, the icon and the text are separate children
// and the walk has to reach them all.
BOOL CALLBACK readBoxPart(HWND child, LPARAM data) {
    auto& w = *reinterpret_cast<BoxWalk*>(data);
    // Button types are numbers, not flags: BS_DEFPUSHBUTTON is 1 and BS_AUTOCHECKBOX is 3, which
    // contains the same bit. The type is therefore masked out and compared whole.
    if (className(child) == L"Button" && (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        w.seen->defaultButton = GetDlgCtrlID(child);
    }
    if (className(child) != L"Static") {
        return TRUE;
    }
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        auto* icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        w.seen->icon = icon == w.exclamation ? L"exclamation" : icon == w.information ? L"information" : L"other";
    } else if (!windowText(child).empty()) {
        w.seen->text = windowText(child);
    }
    return TRUE;
}

}  // namespace

// EnumChildWindows also visits children of children, so a control nested in another one is found
// too.
HWND controlOf(HWND form, std::string_view name) {
    ChildSearch search{widen(name)};
    EnumChildWindows(form, &matchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND formWindow(std::string_view name) {
    ChildSearch search{widen(name)};
    EnumWindows(&matchForm, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A control's tool is identified by its parent window and by the control's own handle as the id.
// Both must match what the tool was registered with, or no text comes back.
std::wstring toolTipOf(HWND control) {
    TipSearch search;
    search.tool.cbSize = sizeof search.tool;
    search.tool.hwnd = GetParent(control);
    search.tool.uId = reinterpret_cast<UINT_PTR>(control);
    EnumWindows(&readTip, reinterpret_cast<LPARAM>(&search));
    return search.text;
}

std::optional<std::wstring> menuTipOf(HWND form) {
    MenuTipSearch search{form};
    EnumWindows(&matchMenuTip, reinterpret_cast<LPARAM>(&search));
    // The tooltip window can exist while hidden, so finding it is not enough: only a visible one
    // counts as a tip shown.
    if (search.found == nullptr || !IsWindowVisible(search.found)) {
        return std::nullopt;
    }
    std::vector<wchar_t> text(4096, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form;
    tool.lpszText = text.data();
    SendMessageW(search.found, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return std::wstring(text.data());
}

// CB_GETLBTEXTLEN leaves out the terminating null, hence the one added: an entry of 4 characters
// needs a buffer of 5.
std::vector<std::wstring> listEntries(HWND combo) {
    std::vector<std::wstring> entries;
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::vector<wchar_t> text(
            static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        entries.emplace_back(text.data());
    }
    return entries;
}

// Each poll starts a fresh search. When time runs out this records a test failure but does not end
// the test, so the caller still has to handle a null result.
HWND waitForWindow(const std::wstring& windowClass, const std::wstring& caption,
                   const std::function<bool(HWND)>& accept) {
    HWND found = nullptr;
    waitUntil([&] {
        WindowSearch search{&windowClass, &caption, &accept};
        EnumWindows(&matchWindow, reinterpret_cast<LPARAM>(&search));
        found = search.found;
        return found != nullptr;
    });
    if (found == nullptr) {
        ADD_FAILURE() << "no window \"" << narrow(caption) << "\" appeared";
    }
    return found;
}

// The condition is tested before the clock, so one that already holds returns without sleeping,
// and one that comes true during the last sleep still counts.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Takes messages for the calling thread only, so it must run on the window's thread. The pauses
// between the five rounds let timers and other threads queue more work, which the next round
// handles.
void settle() {
    for (int round = 0; round < 5; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(10ms);
    }
}

SeenBox readBox(HWND box) {
    SeenBox seen;
    seen.title = windowText(box);
    // messageOf compares the whole list, so this order is part of the contract: a Yes/No box must
    // give IDYES, then IDNO.
    for (const int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
        HWND button = GetDlgItem(box, id);
        if (button != nullptr && IsWindowVisible(button)) {
            seen.buttons.push_back(id);
        }
    }
    BoxWalk walk{&seen};
    EnumChildWindows(box, &readBoxPart, reinterpret_cast<LPARAM>(&walk));
    return seen;
}

// Turns each CR into CR LF, so "a\rb" becomes "a\r\nb"; messageOf undoes this.
std::wstring boxText(std::string_view text) {
    std::wstring wide;
    for (const wchar_t c : widen(text)) {
        wide += c == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, c);
    }
    return wide;
}

std::optional<Message> messageOf(const SeenBox& seen) {
    // The box's line breaks are the program's line joins.
    std::wstring joined;
    // CR LF and a lone LF both become one CR. In "a\r\nb" the CR at index 1 is skipped and the LF
    // at index 2 is written as CR, giving "a\rb".
    for (std::size_t i = 0; i < seen.text.size(); ++i) {
        if (seen.text[i] == L'\r' && i + 1 < seen.text.size() && seen.text[i + 1] == L'\n') {
            ++i;
        }
        joined += seen.text[i] == L'\n' ? L'\r' : seen.text[i];
    }
    const std::string title = narrow(seen.title);
    const std::string text = narrow(joined);
    const bool ok = seen.buttons == std::vector<int>{IDOK};
    const bool yesNo = seen.buttons == std::vector<int>{IDYES, IDNO};
    if (seen.icon == L"exclamation" && ok) {
        return Message::exclamation(title, text);
    }
    if (seen.icon == L"information" && ok) {
        return Message::information(title, text);
    }
    // The two Yes/No kinds differ in icon and default button, and both must agree: an information
    // box that defaults to No matches neither.
    if (seen.icon == L"information" && yesNo && seen.defaultButton == IDYES) {
        return Message::yesNo(title, text);
    }
    if (seen.icon == L"exclamation" && yesNo && seen.defaultButton == IDNO) {
        return Message::caution(title, text);
    }
    return std::nullopt;
}

bool isFileDialog(HWND dialog) {
    // Its list of file types.
    return GetDlgItem(dialog, cmb1) != nullptr;
}

void typeFileName(HWND dialog, const std::filesystem::path& file) {
    HWND name = GetDlgItem(dialog, cmb13);
    // The name box is a combo box (cmb13) in some dialogs and a plain edit box (edt1) in others. A
    // hidden combo box counts as absent.
    if (name == nullptr || !IsWindowVisible(name)) {
        name = GetDlgItem(dialog, edt1);
    }
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.wstring().c_str()));
}

// The name is sent and the click is posted, so the text is in place before the dialog handles the
// button.
void chooseInFileDialog(HWND dialog, const std::filesystem::path& file) {
    typeFileName(dialog, file);
    press(dialog, IDOK);
}

// Returns before the dialog acts on the click, so a handler running inside the dialog's own loop
// can finish first.
void press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

std::wstring menuEntry(HMENU menu, int position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return text;
}

// The index in the span serves as the position on the bar, which holds as long as the bar shows
// the menus in the same order.
int menuPosition(std::span<const Menu> menus, std::string_view menu) {
    for (std::size_t m = 0; m < menus.size(); ++m) {
        if (menus[m].name == menu) {
            return static_cast<int>(m);
        }
    }
    return -1;
}

// Two kinds of miss are told apart: a null popup when no menu has the item in its data, and a
// popup with position -1 when the item exists but its text isn't among the entries shown.
MenuPlace menuPlace(HWND form, std::span<const Menu> menus, std::string_view item) {
    for (std::size_t m = 0; m < menus.size(); ++m) {
        for (const MenuItem& entry : menus[m].items) {
            if (entry.name != item || entry.separator() || entry.isList()) {
                continue;
            }
            HMENU popup = GetSubMenu(GetMenu(form), static_cast<int>(m));
            const std::wstring text = widen(entry.text);
            for (int i = 0; i < GetMenuItemCount(popup); ++i) {
                const std::wstring shown = menuEntry(popup, i);
                // Compares only what precedes the tab, so "&Open\tCtrl+O" matches "&Open". Without
                // a tab, find gives npos and substr keeps the whole text.
                if (shown.substr(0, shown.find(L'\t')) == text) {
                    return {popup, i};
                }
            }
            return {popup, -1};
        }
    }
    return {};
}

// Derives the list's size from what is left over, which assumes one list per menu. With two fixed
// entries before the list, one after it and 7 entries in the popup, first is 2 and count is 7 - 3
// = 4.
ListPlace listPlace(HWND form, std::span<const Menu> menus, std::string_view list) {
    for (std::size_t m = 0; m < menus.size(); ++m) {
        int before = 0;
        int fixed = 0;
        bool found = false;
        for (const MenuItem& entry : menus[m].items) {
            if (entry.name == list && entry.isList()) {
                found = true;
            } else if (!entry.isList()) {
                ++fixed;
                before += found ? 0 : 1;
            }
        }
        if (found) {
            HMENU popup = GetSubMenu(GetMenu(form), static_cast<int>(m));
            return {popup, before, GetMenuItemCount(popup) - fixed};
        }
    }
    return {};
}

// Each name ends with a null and one more null ends the list: files "a" and "b" give 5 wide
// characters, or 10 bytes after the 20-byte header.
HDROP dropOf(const std::vector<std::filesystem::path>& files) {
    std::wstring names;
    for (const std::filesystem::path& file : files) {
        names += file.wstring();
        names.push_back(L'\0');
    }
    names.push_back(L'\0');
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // An offset from the start of the block, not a pointer, so it stays valid wherever the memory
    // is locked.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<std::uint8_t*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void typeInto(HWND combo, std::wstring_view text) {
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    GetComboBoxInfo(combo, &parts);
    // Selects everything in the combo's inner edit box, so that the first character typed replaces
    // the old text.
    SendMessageW(parts.hwndItem, EM_SETSEL, 0, -1);
    if (text.empty()) {
        // Backspace takes away what was selected.
        SendMessageW(parts.hwndItem, WM_CHAR, VK_BACK, 1);
    }
    for (const wchar_t c : text) {
        SendMessageW(parts.hwndItem, WM_CHAR, c, 1);
    }
}

bool pickEntry(HWND combo, std::wstring_view entry) {
    // The message needs a null-terminated string, which a string_view doesn't promise.
    const std::wstring wanted(entry);
    const auto index =
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted.c_str()));
    if (index == CB_ERR) {
        return false;
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL doesn't notify the parent, so the notification is sent by hand, after the
    // selection is set, for the parent to read the new entry.
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    return true;
}

// The innermost live watch; previous_ links each watch to the one it displaced.
ModalWatch* ModalWatch::watching_ = nullptr;

ModalWatch::ModalWatch(Handler handler) : handler_(std::move(handler)) {
    // Takes over before the timer starts, so the first tick already finds this watch.
    previous_ = watching_;
    watching_ = this;
    // A thread's timer: its ticks are handled in whichever loop the thread
    // runs, a message box's or a dialog's included.
    timer_ = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &ModalWatch::tick);
}

// Must run on the thread that created the watch, since the timer belongs to that thread.
ModalWatch::~ModalWatch() {
    KillTimer(nullptr, timer_);
    watching_ = previous_;
}

namespace {

struct ModalSearch {
    const std::vector<HWND>* handled;
    HWND found = nullptr;
};

BOOL CALLBACK matchModal(HWND hwnd, LPARAM data) {
    auto& s = *reinterpret_cast<ModalSearch*>(data);
    const std::wstring kind = className(hwnd);
    // Message boxes and common dialogs have the system class #32770. A form counts only when it
    // has an owner, which keeps an unowned main window out.
    const bool modal = kind == L"#32770" || (kind == kFormClass && GetWindow(hwnd, GW_OWNER) != nullptr);
    // A window that has opened another modal one is normally disabled meanwhile, so the enabled
    // test picks the one now waiting for the user.
    if (modal && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
        std::find(s.handled->begin(), s.handled->end(), hwnd) == s.handled->end()) {
        s.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// A timer callback carries no pointer of its own, so the watch comes from the static one. With
// nested watches the outer timer still ticks, but its ticks serve the innermost watch too.
void CALLBACK ModalWatch::tick(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
    ModalWatch* watch = watching_;
    if (watch == nullptr) {
        return;
    }
    // A window that is gone leaves the list: Windows may give its handle to
    // a new one.
    std::erase_if(watch->handled_, [](HWND hwnd) { return IsWindow(hwnd) == FALSE; });
    ModalSearch search{&watch->handled_};
    EnumThreadWindows(GetCurrentThreadId(), &matchModal, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return;
    }
    // Recorded before the handler runs: the handler may open another modal window, whose loop
    // calls tick again, and this window would otherwise be handed over a second time.
    watch->handled_.push_back(search.found);
    watch->handler_(search.found);
}

}  // namespace talvane::ui::win32::testing
