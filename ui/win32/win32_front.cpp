/*
 * Carries the flows' requests to native windows and the user's acts back to the flows. Windows'
 * messages enter through formProc, which finds the OpenForm stored with the window; handle and
 * command sort them, and dispatch runs the flow's handler. The handlers in turn call the setters,
 * which look their control up by form and name in the shared form stack. Closing has two steps:
 * close marks and hides the form, and it is destroyed only when no handler of it is running, or by
 * its own loop when it is modal.
 */
#include "ui/win32/win32_front.h"

#include <commctrl.h>

#include <cwchar>
#include <filesystem>
#include <vector>

#include "ui/win32/file_open_dialog.h"
#include "ui/win32/message_box.h"
#include "ui/win32/paint.h"
#include "ui/win32/pictures.h"
#include "ui/win32/system_library.h"
#include "ui/win32/text.h"

namespace talvane::ui::win32 {
namespace {

// Wakes a modal loop after a form was asked to close.
constexpr UINT kWake = WM_APP + 1;

// The entry of the combo box that the user picked, or empty.
std::wstring pickedEntry(HWND combo) {
    const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Nothing is picked, as when the typed text matches no entry.
    if (index == CB_ERR) {
        return {};
    }
    // The length leaves out the closing null, so one more is added: an entry of 3 characters needs
    // a buffer of 4.
    std::vector<wchar_t> buffer(
        static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)) + 1);
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    // The string is built up to the first null, so the terminator does not become part of it.
    return buffer.data();
}

// Whether the window is a text box (a combo box's included).
bool isTextBox(HWND window) {
    wchar_t name[16] = {};
    return window != nullptr && GetClassNameW(window, name, 16) > 0 && _wcsicmp(name, L"Edit") == 0;
}

}  // namespace

// Without an instance given, the module of the running program is used, as the window classes and
// resources need one.
Win32Front::Win32Front(HINSTANCE instance) : instance_(instance ? instance : GetModuleHandleW(nullptr)) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    declareDpiAwareness();

    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = &Win32Front::formProc;
    // Room for one pointer in each window: formProc keeps the OpenForm there at offset 0, and the
    // picture windows read it from their parent. Windows clears it at first, so null means not yet
    // attached.
    form.cbWndExtra = sizeof(void*);
    form.hInstance = instance_;
    form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    // No icon for the class: a dialog shows none in its caption, and the
    // main window is given its own.
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);
    registerPictureClass(instance_);
}

Win32Front::~Win32Front() {
    // Newest first, so that a dialog goes before the window that owns it. The loop ends only
    // because destroy takes the form off the stack.
    while (!forms_.empty()) {
        destroy(forms_.newest());
    }
    // Fonts go after the forms, since the controls use them as long as their windows exist.
    for (const MadeFont& made : fonts_) {
        DeleteObject(made.handle);
    }
    for (const Icons& icons : icons_) {
        for (HICON icon : {icons.big, icons.small}) {
            if (icon != nullptr) {
                DestroyIcon(icon);
            }
        }
    }
}

// The handle belongs to fonts_ until the front is destroyed; callers select it but must not delete
// it. Each pair of font and resolution is made once.
HFONT Win32Front::font(Font f, int dpi) const {
    for (const MadeFont& made : fonts_) {
        if (made.font == f && made.dpi == dpi) {
            return made.handle;
        }
    }
    LOGFONTW face{};
    // 720 is 72 points to the inch times ten. A size of 90 decipoints gives 90 * 96 / 720 = 12
    // pixels at 96 dots per inch and 18 at 144. The minus sign asks for the height of the
    // characters rather than of the line cell.
    face.lfHeight = -MulDiv(decipoints(f.size), dpi, 720);
    face.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfQuality = DEFAULT_QUALITY;
    const std::wstring name = widen(kFontFace);
    // At most LF_FACESIZE - 1 characters are copied: the last stays zero from the initialisation
    // and ends the name.
    wcsncpy(face.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    return fonts_.emplace_back(MadeFont{f, dpi, CreateFontIndirectW(&face)}).handle;
}

int Win32Front::textWidth(Font f, std::string_view text) const {
    // Measured at the resolution of the form on top, where it is shown.
    const OpenForm* above = top();
    const int dpi = above != nullptr ? above->dpi : systemDpi();
    const std::wstring wide = widen(text);
    HDC dc = GetDC(nullptr);
    // The former font is put back before the context is released, as a font still selected could
    // not be deleted later.
    const HGDIOBJ old = SelectObject(dc, font(f, dpi));
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Back to the forms' units of 96 to the inch: 150 pixels measured at 144 dots per inch give
    // 100.
    return MulDiv(size.cx, kDefaultDpi, dpi);
}

int Win32Front::linesHeight(Font f, int lines) const {
    // Measured as a static control draws its text, in the form's pixels as
    // textWidth; rounded up, as a fraction of a pixel more still needs it.
    const OpenForm* above = top();
    const int dpi = above != nullptr ? above->dpi : systemDpi();
    // Three lines become X, X and X with CR LF between them, so the spacing of the lines is
    // measured too.
    std::wstring text;
    for (int i = 0; i < lines; ++i) {
        text += i == 0 ? L"X" : L"\r\nX";
    }
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font(f, dpi));
    RECT needed{0, 0, 0, 0};
    // DT_CALCRECT only grows the rectangle to fit the text; nothing is drawn on the screen.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Adding dpi - 1 before the division rounds up: 41 pixels at 144 dots per inch are 27.33
    // units, and (3936 + 143) / 144 gives 28.
    return (static_cast<int>(needed.bottom - needed.top) * kDefaultDpi + dpi - 1) / dpi;
}

// Also the test of whether a form still exists: the handle is only compared, so it may be that of
// a window already destroyed.
OpenForm* Win32Front::find(HWND hwnd) const {
    return forms_.newestWhere([hwnd](const OpenForm& form) { return form.hwnd == hwnd; });
}

// Null for an unknown form or control, which is also reported, so callers check the result before
// they use it.
Item* Win32Front::item(ControlRef ref) const {
    OpenForm* form = forms_.find(ref.form);
    Item* found = form != nullptr ? form->item(ref.control) : nullptr;
    if (found == nullptr) {
        unknownControl(ref);
    }
    return found;
}

HWND Win32Front::topWindow() const {
    const OpenForm* above = top();
    return above != nullptr ? above->hwnd : nullptr;
}

// The flow loads before the window is centred and shown, so the form first appears already filled
// in. Messages are handled only once run is called.
HWND Win32Front::openMainWindow(FormFlow& flow, int show) {
    OpenForm& form = create(flow, nullptr);
    flow.load();
    centre(form);
    ShowWindow(form.hwnd, show);
    // Once shown: the system's work on the icons does not hold the window
    // back.
    setIcons(form);
    UpdateWindow(form.hwnd);
    return form.hwnd;
}

// True when the message has been used up and must not be dispatched again. Both message loops pass
// through here, and only the form on top is served, so a shortcut cannot reach the window under a
// dialog.
bool Win32Front::preTranslate(MSG& message) const {
    OpenForm* form = top();
    if (form == nullptr) {
        return false;
    }
    // A text box that has the keyboard keeps some shortcuts for itself.
    HACCEL accelerators = isTextBox(message.hwnd) ? form->textAccelerators : form->accelerators;
    // Only for messages to this form or its children, and only while it is enabled. A shortcut
    // arrives as WM_COMMAND with no control handle, so command treats it like the menu item of the
    // same id.
    if (accelerators != nullptr && IsWindowEnabled(form->hwnd) &&
        (message.hwnd == form->hwnd || IsChild(form->hwnd, message.hwnd)) &&
        TranslateAcceleratorW(form->hwnd, accelerators, &message)) {
        return true;
    }
    // Tab, the arrow keys, Enter and Escape move between the controls.
    return IsDialogMessageW(form->hwnd, &message) != FALSE;
}

int Win32Front::run() {
    running_ = true;
    MSG message;
    while (!forms_.empty()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // 0 is the quit message and -1 an error; either ends the loop, as does the last form
        // leaving the stack.
        if (got == 0 || got == -1) {
            break;
        }
        if (!preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return quitCode_;
}

// Returns only once the form is closed: it runs a message loop of its own inside the handler that
// called it. The owner is disabled meanwhile, and its handler count stays above zero, so it is not
// destroyed underneath.
void Win32Front::showModal(FormFlow& flow) {
    HWND owner = topWindow();
    OpenForm& form = create(flow, owner);
    // Set before the flow loads: if the flow closes the form while loading, closeAsked leaves it
    // alone and it is destroyed at the end of this method.
    form.modal = true;
    // Kept apart from the form, whose reference is no longer valid once the form has been
    // destroyed.
    HWND hwnd = form.hwnd;
    flow.load();
    centre(form);
    // Remembered so that an owner already disabled before this form opened is not enabled by its
    // closing.
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner) != FALSE;
    if (owner != nullptr) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(hwnd, SW_SHOW);
    setIcons(form);
    SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);
    // The first control that takes the keyboard has it.
    if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE)) {
        SetFocus(first);
    }

    MSG message;
    // The order matters: form.closing may be read only after find has shown that the form still
    // exists.
    while (find(hwnd) != nullptr && !form.closing) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The program is ending: the quit message goes to the outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            // The form is still open here, so the code after the loop enables the owner and
            // destroys it.
            break;
        }
        if (!preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (find(hwnd) != nullptr) {
        if (owner != nullptr) {
            // Before the form is destroyed: with its owner still disabled, Windows would activate
            // some other window, perhaps another program's.
            EnableWindow(owner, ownerWasEnabled);
        }
        form.modal = false;
        destroy(form);
    }
    if (owner != nullptr && IsWindowEnabled(owner)) {
        SetActiveWindow(owner);
    }
}

// Safe to call from within the form's own handlers: the OpenForm stays until they have returned. A
// second call for the same form, or one for a form not open, does nothing.
void Win32Front::close(std::string_view name) {
    OpenForm* form = forms_.find(name);
    if (form == nullptr || form->closing) {
        return;
    }
    form->closing = true;
    // Gone from the screen at once; destroyed once its handler returns.
    if (form->modal && form->owner != nullptr) {
        // The owner is enabled before the form is hidden, so that it can become the active window.
        EnableWindow(form->owner, TRUE);
    }
    ShowWindow(form->hwnd, SW_HIDE);
    // A modal loop waits in GetMessageW and looks at closing only when a message arrives; this one
    // makes sure that it does.
    PostMessageW(form->hwnd, kWake, 0, 0);
    // No handler is running, as when the close box was used, so there is no dispatch to finish the
    // close later. The form may be gone after this call.
    if (form->handlers == 0) {
        closeAsked(*form);
    }
}

// May destroy the form, so callers must not touch it afterwards.
void Win32Front::closeAsked(OpenForm& form) {
    if (!form.closing || form.modal) {
        return;  // a modal form's loop destroys it
    }
    // Read before destroy, after which the form can no longer be asked.
    const bool main = form.owner == nullptr;
    destroy(form);
    // Only when run is active: a quit message posted without it would wait in the queue and end
    // the next loop to start.
    if (main && running_) {
        PostQuitMessage(quitCode_);
    }
}

// The count covers nesting: a handler that shows a dialog keeps its form at 1, and a message
// handled for that form meanwhile raises it to 2. A close waits until it is back at 0.
void Win32Front::dispatch(OpenForm& form, const std::function<void(FormFlow&)>& handler) {
    ++form.handlers;
    HWND hwnd = form.hwnd;
    handler(*form.flow);
    // Looked up again by handle, since the form may no longer exist after the handler.
    if (OpenForm* still = find(hwnd)) {
        --still->handlers;
        if (still->handlers == 0) {
            closeAsked(*still);
        }
    }
}

LRESULT CALLBACK Win32Front::formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message to carry the pointer given at creation. It is stored at once, together
    // with the handle, so that messages sent while the window is still being created already find
    // a complete form.
    if (message == WM_NCCREATE) {
        auto* form = static_cast<OpenForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<OpenForm*>(GetWindowLongPtrW(hwnd, 0));
    // Messages sent before WM_NCCREATE have no form yet and get the default treatment.
    if (form == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return form->front->handle(*form, message, wParam, lParam);
}

// Cases that return have dealt with the message; those that break still pass it to DefWindowProcW
// at the end.
LRESULT Win32Front::handle(OpenForm& form, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = form.hwnd;
    switch (message) {
        // The 1 tells Windows that the background is done; the class has no brush that could do
        // it.
        case WM_ERASEBKGND: eraseBackground(form, reinterpret_cast<HDC>(wParam)); return 1;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            // No brush means that the control keeps the system's colours, by way of the default
            // procedure.
            if (const auto brush =
                    controlBrush(form, message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
                return reinterpret_cast<LRESULT>(*brush);
            }
            break;
        case WM_COMMAND:
            if (command(form, LOWORD(wParam), HIWORD(wParam), lParam)) {
                return 0;
            }
            break;
        case WM_INITMENUPOPUP:
            // Sent just before the menu drops down, so the flow can still change its entries.
            for (const OpenForm::Popup& popup : form.popups) {
                if (popup.popup == reinterpret_cast<HMENU>(wParam)) {
                    const std::string_view name = popup.name;
                    dispatch(form, [name](FormFlow& flow) { flow.menuOpening(name); });
                    return 0;
                }
            }
            break;
        case WM_ACTIVATE:
            // Windows does not remember which control had the keyboard when the user goes to
            // another window, so it is noted on leaving. On return a nonzero high word means the
            // window is minimised, and nothing is restored; otherwise the default procedure would
            // give the keyboard to the form itself.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (HWND focus = GetFocus(); focus != nullptr && IsChild(hwnd, focus)) {
                    form.focus = focus;
                }
            } else if (HIWORD(wParam) == 0 && restoreFocus(form)) {
                return 0;
            }
            break;
        case WM_DROPFILES:
            if (form.spec->acceptsFiles) {
                filesDropped(form, reinterpret_cast<HDROP>(wParam));
                return 0;
            }
            break;
        case WM_MENUSELECT: menuSelected(form, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)); break;
        case WM_EXITMENULOOP: hideMenuTip(form); break;
        case WM_CLOSE:
            // The close box: the form closes, showing nothing.
            if (IsWindowEnabled(hwnd)) {
                // Reached only while the form is enabled, so a window under an open dialog cannot
                // be closed.
                close(form.spec->name);
            }
            // Never passed on: the default procedure would destroy the window at once, even with a
            // handler running.
            return 0;
        case WM_DPICHANGED: dpiChanged(form, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
        // Nothing to do: its arrival alone has woken the loop.
        case kWake: return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Win32Front::command(OpenForm& form, UINT id, UINT code, LPARAM control) {
    // The id less kFirstMenuId is the index of the name: kFirstMenuId + 2 is menuItems[2]. A zero
    // handle marks a menu or a shortcut rather than a control.
    if (control == 0 && id >= kFirstMenuId && id < kFirstMenuId + form.menuItems.size()) {
        const std::string_view name = form.menuItems[id - kFirstMenuId];
        dispatch(form, [name](FormFlow& flow) { flow.click(name); });
        return true;
    }
    if (id >= kFirstControlId && id < kFirstControlId + form.items.size()) {
        // Controls are numbered in the same way, by their place in form.items.
        const Item& it = form.items[id - kFirstControlId];
        const ControlKind kind = it.spec->kind;
        const std::string_view name = it.spec->name;
        if ((kind == ControlKind::Button || kind == ControlKind::OptionButton) && code == BN_CLICKED) {
            dispatch(form, [name](FormFlow& flow) { flow.click(name); });
            return true;
        }
        // Quiet while setItems refills the list, so the flow hears only of changes made by the
        // user.
        if (kind == ControlKind::ComboBox && !form.quiet && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
            // On a pick the text box takes the entry only after this.
            const std::string text = narrow(code == CBN_EDITCHANGE ? windowText(it.hwnd) : pickedEntry(it.hwnd));
            dispatch(form, [name, &text](FormFlow& flow) { flow.textChanged(name, text); });
            return true;
        }
    }
    // Enter presses the button that has the keyboard.
    if (id == IDOK && control == 0) {
        HWND focus = GetFocus();
        for (const Item& it : form.items) {
            if (it.hwnd == focus && it.spec->kind == ControlKind::Button && IsWindowEnabled(focus)) {
                const std::string_view name = it.spec->name;
                dispatch(form, [name](FormFlow& flow) { flow.click(name); });
                return true;
            }
        }
        // Enter anywhere else is used up without effect.
        return true;
    }
    // Escape in a dialog is its close box.
    if (id == IDCANCEL && control == 0 && form.owner != nullptr) {
        // Posted rather than closed here, so that it takes the same path as the close box, with
        // its check that the form is enabled. The main window has no owner, so Escape does not
        // close it.
        PostMessageW(form.hwnd, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

// The control may have been destroyed, hidden or disabled since its handle was noted, so each is
// checked first.
bool Win32Front::restoreFocus(OpenForm& form) {
    HWND focus = form.focus;
    if (focus == nullptr || IsWindow(focus) == FALSE || IsChild(form.hwnd, focus) == FALSE ||
        IsWindowVisible(focus) == FALSE || IsWindowEnabled(focus) == FALSE) {
        return false;
    }
    SetFocus(focus);
    return true;
}

void Win32Front::filesDropped(OpenForm& form, HDROP drop) {
    using QueryFile = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
    using FinishDrop = void(WINAPI*)(HDROP);
    // Looked up at the first drop and kept for later ones.
    static const QueryFile queryFile = systemFunction<QueryFile>(L"shell32.dll", "DragQueryFileW");
    static const FinishDrop finishDrop = systemFunction<FinishDrop>(L"shell32.dll", "DragFinish");
    std::vector<std::filesystem::path> files;
    if (queryFile != nullptr) {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = queryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The first query gives the length without the null. A name of 8 characters gets a
            // buffer of 9, and the resize to the 8 copied drops the null again.
            std::wstring name(static_cast<std::size_t>(queryFile(drop, i, nullptr, 0)) + 1, L'\0');
            name.resize(queryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
            files.emplace_back(name);
        }
    }
    if (finishDrop != nullptr) {
        // The names are copied by now, so the drop is ended before the flow runs, which may take
        // long or show a dialog.
        finishDrop(drop);
    }
    if (!files.empty()) {
        dispatch(form, [&files](FormFlow& flow) { flow.filesDropped(files); });
    }
}

void Win32Front::menuSelected(OpenForm& form, UINT id, UINT flags, HMENU menu) {
    const OpenForm::MenuList* selected = nullptr;
    for (const OpenForm::MenuList& list : form.menuLists) {
        // Ids alone do not suffice: the item must lie in this list's popup and among the entries
        // now shown, firstId up to firstId + shown - 1.
        if (list.popup == menu && id >= list.firstId && id < list.firstId + list.shown) {
            selected = &list;
        }
    }
    // Flags of 0xFFFF mean that the menu has closed; with MF_POPUP the id is the position of a
    // submenu, not an item's id.
    const bool item = flags != 0xFFFF && (flags & MF_POPUP) == 0;
    const std::size_t index = selected != nullptr ? id - selected->firstId : 0;
    if (!item || selected == nullptr || index >= selected->tips.size() || selected->tips[index].empty()) {
        hideMenuTip(form);
        return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tip is shown and placed by messages, at the exact point given, instead of by the mouse
    // resting on a tool.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = form.hwnd;
    // The window and this id together name the tool; hideMenuTip must use the same pair.
    tool.uId = 0;
    std::wstring text = selected->tips[index];
    tool.lpszText = text.data();
    // One tip serves all the form's menus: it is made at the first need, and later only its text
    // changes.
    if (form.menuTip == nullptr) {
        form.menuTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form.hwnd, nullptr,
                                       instance_, nullptr);
        SendMessageW(form.menuTip, TTM_SETMAXTIPWIDTH, 0, scaled(9000, form.dpi));
        SendMessageW(form.menuTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(form.menuTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Beside the item, right of the menu.
    RECT at{};
    // The list may start below fixed items: with position 4, index 2 is item 6 of the popup. If
    // the rectangle cannot be had, the tip goes to the mouse pointer.
    if (GetMenuItemRect(form.hwnd, menu, selected->position + static_cast<UINT>(index), &at) == FALSE) {
        POINT cursor{};
        GetCursorPos(&cursor);
        at = {cursor.x, cursor.y, cursor.x, cursor.y};
    }
    SendMessageW(form.menuTip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.right + 2, at.top));
    SendMessageW(form.menuTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Win32Front::hideMenuTip(OpenForm& form) {
    if (form.menuTip == nullptr) {
        return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form.hwnd;
    tool.uId = 0;
    SendMessageW(form.menuTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

bool Win32Front::showMessage(const Message& message) {
    return showMessageBox(topWindow(), message);
}

std::optional<std::filesystem::path> Win32Front::askOpenFile(const FileRequest& request) {
    return askOpenFileName(topWindow(), request);
}

void Win32Front::setText(ControlRef ref, std::string_view text) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        const bool label = it->spec->kind == ControlKind::Label;
        SetWindowTextW(it->hwnd, (label ? labelText(text) : widen(text)).c_str());
        // A transparent label does not erase its old text itself, so the form is told to redraw
        // the area beneath it, converted from screen to form coordinates.
        if (label && it->spec->transparent) {
            RECT at;
            GetWindowRect(it->hwnd, &at);
            MapWindowPoints(nullptr, GetParent(it->hwnd), reinterpret_cast<POINT*>(&at), 2);
            InvalidateRect(GetParent(it->hwnd), &at, TRUE);
        }
    }
}

// An empty text removes the tip and its window; any other makes the tip or changes its text.
void Win32Front::setToolTip(ControlRef ref, std::string_view text) {
    Item* it = item(ref);
    if (it == nullptr || it->hwnd == nullptr) {
        return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is the control's own window, named by uId, and the tip watches that window's mouse
    // messages without help from the form.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(it->hwnd);
    tool.uId = reinterpret_cast<UINT_PTR>(it->hwnd);
    if (text.empty()) {
        if (it->toolTip != nullptr) {
            SendMessageW(it->toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            DestroyWindow(it->toolTip);
            it->toolTip = nullptr;
        }
        return;
    }
    std::wstring wide = widen(text);
    tool.lpszText = wide.data();
    if (it->toolTip == nullptr) {
        it->toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(it->hwnd),
                                      nullptr, instance_, nullptr);
        // A long path: the tip breaks it over lines of at most this width.
        const OpenForm* form = forms_.find(ref.form);
        SendMessageW(it->toolTip, TTM_SETMAXTIPWIDTH, 0,
                     scaled(kToolTipWidth, form != nullptr ? form->dpi : systemDpi()));
        SendMessageW(it->toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(it->toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32Front::setVisible(ControlRef ref, bool visible) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        // SW_SHOWNA shows the control without activating it.
        ShowWindow(it->hwnd, visible ? SW_SHOWNA : SW_HIDE);
    }
}

void Win32Front::setChecked(ControlRef ref, bool checked) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        SendMessageW(it->hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void Win32Front::setEnabled(ControlRef ref, bool enabled) {
    // Menu items have no window, so their names are tried first; a name not among them is then
    // taken as a control's.
    if (OpenForm* form = forms_.find(ref.form); form != nullptr && form->menu != nullptr) {
        // A menu item.
        for (std::size_t i = 0; i < form->menuItems.size(); ++i) {
            if (form->menuItems[i] == ref.control) {
                EnableMenuItem(form->menu, static_cast<UINT>(kFirstMenuId + i),
                               MF_BYCOMMAND | static_cast<UINT>(enabled ? MF_ENABLED : MF_GRAYED));
                return;
            }
        }
    }
    Item* it = item(ref);
    if (it == nullptr || it->hwnd == nullptr) {
        return;
    }
    EnableWindow(it->hwnd, enabled);
    // A control that had the focus loses it as it is disabled; the form
    // takes it, so that its keys (Escape, the close box) still reach it.
    if (const OpenForm* form = forms_.find(ref.form);
        !enabled && form != nullptr && GetFocus() == nullptr && GetActiveWindow() == form->hwnd) {
        SetFocus(form->hwnd);
    }
}

void Win32Front::setColours(ControlRef ref, Colour background, Colour text) {
    if (Item* it = item(ref); it != nullptr) {
        it->background = background;
        it->foreground = text;
        // The item owns its brush, so the former one is deleted before it is replaced. Having a
        // brush is also what tells controlBrush that the control has a background colour of its
        // own.
        if (it->brush != nullptr) {
            DeleteObject(it->brush);
        }
        it->brush = CreateSolidBrush(rgb(background));
        if (it->hwnd != nullptr) {
            InvalidateRect(it->hwnd, nullptr, TRUE);
        }
    }
}

void Win32Front::setTextColour(ControlRef ref, Colour text) {
    if (Item* it = item(ref); it != nullptr) {
        it->foreground = text;
        if (it->hwnd != nullptr) {
            InvalidateRect(it->hwnd, nullptr, TRUE);
        }
    }
}

void Win32Front::setFormColour(std::string_view name, Colour background) {
    if (OpenForm* form = forms_.find(name)) {
        form->colour = background;
        // The composed background holds the old colour and must be made anew.
        backgroundChanged(*form);
    }
}

void Win32Front::setItems(ControlRef ref, std::span<const std::string_view> entries) {
    Item* it = item(ref);
    OpenForm* form = forms_.find(ref.form);
    if (it == nullptr || it->hwnd == nullptr || form == nullptr) {
        return;
    }
    // Emptying the text can send change notices, which command ignores while this is set.
    form->quiet = true;
    SendMessageW(it->hwnd, CB_RESETCONTENT, 0, 0);
    for (const std::string_view entry : entries) {
        const std::wstring wide = widen(entry);
        SendMessageW(it->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    // No entry is picked and the text is empty afterwards, whatever they were before.
    SendMessageW(it->hwnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextW(it->hwnd, L"");
    form->quiet = false;
}

void Win32Front::setMenuList(ControlRef ref, std::span<const MenuEntry> entries) {
    OpenForm* form = forms_.find(ref.form);
    if (form == nullptr) {
        unknownControl(ref);
        return;
    }
    OpenForm::MenuList* found = nullptr;
    for (OpenForm::MenuList& list : form->menuLists) {
        if (list.spec->name == ref.control) {
            found = &list;
        }
    }
    if (found == nullptr) {
        unknownControl(ref);
        return;
    }
    {
        OpenForm::MenuList& list = *found;
        // Each deletion moves the next entry up, so the same position is deleted every time: with
        // position 3 and two entries shown, position 3 twice.
        for (; list.shown > 0; --list.shown) {
            DeleteMenu(list.popup, list.position, MF_BYPOSITION);
        }
        list.tips.clear();
        // Entries beyond the size of the list in the form's data are left out.
        for (std::size_t i = 0; i < entries.size() && i < list.spec->list.size(); ++i) {
            const std::wstring text = widen(entries[i].text);
            InsertMenuW(list.popup, list.position + list.shown,
                        MF_BYPOSITION | MF_STRING | static_cast<UINT>(entries[i].enabled ? MF_ENABLED : MF_GRAYED),
                        list.firstId + static_cast<UINT>(i), text.c_str());
            // One tip for each entry, even an empty one, so that menuSelected can use the same
            // index for both.
            list.tips.push_back(widen(entries[i].tip));
            ++list.shown;
        }
    }
}

void Win32Front::setRange(ControlRef ref, int minimum, int maximum) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        // This message takes whole 32-bit limits, where the older one has only 16 bits for each.
        SendMessageW(it->hwnd, PBM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
    }
}

void Win32Front::setValue(ControlRef ref, int value) {
    Item* it = item(ref);
    if (it == nullptr || it->hwnd == nullptr) {
        return;
    }
    // The edit holds the thread, and the flow paces its values: each is
    // painted now.
    SendMessageW(it->hwnd, PBM_SETPOS, static_cast<WPARAM>(value), 0);
    // Paints directly, without waiting for the message loop, which does not run while the flow
    // works.
    UpdateWindow(it->hwnd);
}

void Win32Front::progressFinished(ControlRef ref) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        UpdateWindow(it->hwnd);
    }
}

bool Win32Front::loadPicture(ControlRef ref, std::string_view windowsPath) {
    Item* it = item(ref);
    OpenForm* form = forms_.find(ref.form);
    if (it == nullptr || form == nullptr) {
        return false;
    }
    HBITMAP picture = loadPictureFile(windowsPath);
    // The new file is read before the old picture is given up, so a failure leaves the old one in
    // place.
    if (picture == nullptr) {
        return false;
    }
    if (it->picture != nullptr) {
        DeleteObject(it->picture);
    }
    it->picture = picture;
    // Keeps composedBackground from loading an embedded picture over this one.
    it->pictureRead = true;
    // The old picture is part of the composed background, so that is dropped and drawn again.
    backgroundChanged(*form);
    return true;
}

}  // namespace talvane::ui::win32
