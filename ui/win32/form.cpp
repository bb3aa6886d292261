// Making and ending a form's window: the window with its menus, and a window
// for each control, drawn as the form's data describes it.
#include "ui/win32/form.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "ui/centre_on_screen.h"
#include "ui/win32/paint.h"
#include "ui/win32/pictures.h"
#include "ui/win32/text.h"
#include "ui/win32/win32_front.h"

namespace talvane::ui::win32 {
namespace {

struct WindowKind {
    const wchar_t* windowClass = L"STATIC";
    DWORD style = 0;
};

// The window class and styles of a control of this kind.
WindowKind windowKind(const Control& spec, bool& firstOption) {
    switch (spec.kind) {
        case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
        case ControlKind::OptionButton: {
            // WS_GROUP starts a run of controls within which one option button is checked and the
            // arrow keys move. Only the form's first option button carries it, so the later ones
            // join its run; the caller keeps firstOption across all controls of the form.
            const DWORD group = firstOption ? WS_GROUP : 0;
            firstOption = false;
            return {L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP | group};
        }
        case ControlKind::ComboBox:
            return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP};
        case ControlKind::Label:
            return {L"STATIC", static_cast<DWORD>(SS_NOPREFIX | SS_NOTIFY |
                                                  (spec.fit == LabelFit::WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP))};
        case ControlKind::Picture: return {kPictureClass, 0};
        case ControlKind::ProgressBar: return {PROGRESS_CLASSW, 0};
        case ControlKind::FileOpenDialog: break;
    }
    return {};
}

// A combo box's closed height follows its edit field's, which the font sets:
// the field is made as high as the form's height needs. The height a field is
// given and the one it reports may differ by its padding, so the request is
// corrected by what it gave.
void fitComboHeight(HWND combo, int wanted) {
    // Index -1 addresses the edit field rather than a list item. With wanted 21, a closed height
    // of 24 and a request of 18, the next request is 15. Three corrections at most, so a height
    // that never settles cannot loop for ever; an error answer of -1 skips the loop.
    auto request = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 3 && request > 0; ++attempt) {
        RECT outer;
        GetWindowRect(combo, &outer);
        const auto closed = static_cast<int>(outer.bottom - outer.top);
        if (closed == wanted) {
            break;
        }
        request += wanted - closed;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), request);
    }
}

// Makes a label the size of its text, its top-left corner kept.
void fitToText(HWND label, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(label);
    // A fresh device context holds the system font, so the label's own must be selected for the
    // measure to fit, and the old one put back before the release. DT_CALCRECT only measures, and
    // DT_NOPREFIX counts an ampersand as a drawn character, as the label's SS_NOPREFIX style does.
    const HGDIOBJ old = SelectObject(dc, font);
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    SetWindowPos(label, nullptr, 0, 0, needed.right, needed.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Item* OpenForm::item(std::string_view control) {
    for (Item& it : items) {
        if (it.spec->name == control) {
            return &it;
        }
    }
    return nullptr;
}

Item* OpenForm::itemOf(HWND window) {
    for (Item& candidate : items) {
        // A control that is not drawn has no window; skipping it keeps a null argument from
        // matching it.
        if (candidate.hwnd == nullptr) {
            continue;
        }
        bool match = candidate.hwnd == window;
        // The edit field and the drop-down list of a combo box are windows of their own, so a
        // handle to either leads back to the combo box's item.
        if (!match && candidate.spec->kind == ControlKind::ComboBox) {
            COMBOBOXINFO parts{};
            parts.cbSize = sizeof parts;
            GetComboBoxInfo(candidate.hwnd, &parts);
            match = parts.hwndItem == window || parts.hwndList == window;
        }
        if (match) {
            return &candidate;
        }
    }
    return nullptr;
}

UINT virtualKey(std::string_view shortcut, BYTE& flags) {
    flags = FVIRTKEY;
    std::string_view key = shortcut;
    if (key.starts_with("Ctrl+")) {
        flags |= FCONTROL;
        key.remove_prefix(5);
    }
    // The virtual-key codes of digits and capital letters equal their characters: "Ctrl+O" gives
    // 'O' (79) with FCONTROL set. A longer name such as "F5" leaves two characters and gives 0, no
    // key.
    return key.size() == 1 ? static_cast<UINT>(key[0]) : 0;
}

OpenForm& Win32Front::create(FormFlow& flow, HWND owner) {
    auto open = std::make_unique<OpenForm>();
    open->front = this;
    open->instance = instance_;
    open->flow = &flow;
    open->spec = &flow.form();
    open->name = flow.form().name;
    open->wideName = widen(open->name);
    open->owner = owner;
    OpenForm& form = forms_.push(std::move(open));

    const Form& spec = *form.spec;
    DWORD style = WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    if (spec.border == Border::FixedSingle && owner == nullptr) {
        style |= WS_OVERLAPPED;
    } else {
        style |= WS_POPUP;
    }
    if (spec.border == Border::FixedDialog) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    if (spec.minimizeButton) {
        style |= WS_MINIMIZEBOX;
    }
    if (spec.maximizeButton) {
        style |= WS_MAXIMIZEBOX;
    }
    if (spec.inTaskbar) {
        exStyle |= WS_EX_APPWINDOW;
    }
    if (spec.acceptsFiles) {
        // What DragAcceptFiles sets: files dropped on the window come as
        // WM_DROPFILES.
        exStyle |= WS_EX_ACCEPTFILES;
    }
    createMenus(form);
    // Made on the monitor it is shown on (its owner's, else the primary
    // one), so that it has that monitor's resolution from the start.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    form.hwnd = CreateWindowExW(exStyle, kFormClass, widen(spec.caption).c_str(), style, monitor.rcWork.left,
                                monitor.rcWork.top, 1, 1, owner, form.menu, instance_, &form);
    SetPropW(form.hwnd, kNameProperty, const_cast<wchar_t*>(form.wideName.c_str()));
    form.dpi = windowDpi(form.hwnd);

    form.items.resize(spec.controls.size());
    bool firstOption = true;
    for (std::size_t index = 0; index < spec.controls.size(); ++index) {
        Item& it = form.items[index];
        it.spec = &spec.controls[index];
        it.id = static_cast<UINT>(kFirstControlId + index);
        createControl(form, it, firstOption);
    }
    // The background picture lies behind everything.
    for (const Item& it : form.items) {
        if (it.spec->kind == ControlKind::Picture && it.hwnd != nullptr) {
            SetWindowPos(it.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    layOut(form);
    return form;
}

void Win32Front::layOut(OpenForm& form, const POINT* corner) {
    const Form& spec = *form.spec;
    const auto style = static_cast<DWORD>(GetWindowLongW(form.hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(form.hwnd, GWL_EXSTYLE));
    const int width = scaled(spec.clientSize.width, form.dpi);
    const int height = scaled(spec.clientSize.height, form.dpi);
    const RECT outer = outerRect(RECT{0, 0, width, height}, style, form.menu != nullptr, exStyle, form.dpi);
    RECT at;
    GetWindowRect(form.hwnd, &at);
    const POINT place = corner != nullptr ? *corner : POINT{at.left, at.top};
    SetWindowPos(form.hwnd, nullptr, place.x, place.y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes more than one line, and a frame may not be
    // the size reckoned for the resolution: the client area keeps its size
    // all the same.
    RECT client;
    GetClientRect(form.hwnd, &client);
    const int wider = width - client.right;
    const int higher = height - client.bottom;
    if (wider != 0 || higher != 0) {
        SetWindowPos(form.hwnd, nullptr, 0, 0, outer.right - outer.left + wider, outer.bottom - outer.top + higher,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (Item& it : form.items) {
        placeControl(form, it);
        // The program's own pictures are drawn again for this resolution; a
        // picture file is kept, and drawn at it.
        if (it.spec->kind == ControlKind::Picture && isOwnPicture(it.spec->picture) && it.pictureRead) {
            if (it.picture != nullptr) {
                DeleteObject(it.picture);
                it.picture = nullptr;
            }
            it.pictureRead = false;
        }
    }
    backgroundChanged(form);
    RedrawWindow(form.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32Front::placeControl(const OpenForm& form, Item& it) {
    const Control& spec = *it.spec;
    if (it.hwnd == nullptr) {
        return;  // not drawn
    }
    const Rect& r = spec.rect;
    const int dpi = form.dpi;
    it.at = {scaled(r.left, dpi), scaled(r.top, dpi), scaled(r.left + r.width, dpi), scaled(r.top + r.height, dpi)};
    const HFONT face = font(spec.font, dpi);
    SendMessageW(it.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(face), FALSE);
    // The height given to a combo box is that of its open list.
    const int height = spec.kind == ControlKind::ComboBox ? scaled(3000, dpi) : it.at.bottom - it.at.top;
    SetWindowPos(it.hwnd, nullptr, it.at.left, it.at.top, it.at.right - it.at.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (spec.kind == ControlKind::ComboBox) {
        fitComboHeight(it.hwnd, it.at.bottom - it.at.top);
    }
    if (spec.kind == ControlKind::Label && spec.fit == LabelFit::ToText) {
        fitToText(it.hwnd, face, labelText(spec.text));
    }
    if (it.toolTip != nullptr) {
        SendMessageW(it.toolTip, TTM_SETMAXTIPWIDTH, 0, scaled(kToolTipWidth, dpi));
    }
}

void Win32Front::dpiChanged(OpenForm& form, int dpi, const RECT& suggested) {
    if (dpi <= 0 || dpi == form.dpi) {
        return;
    }
    form.dpi = dpi;
    // Windows suggests where the window goes, at the size it reckons for
    // the new resolution: the corner is taken, and the size made so that
    // the client area is its twips at that resolution exactly.
    const POINT corner{suggested.left, suggested.top};
    layOut(form, &corner);
    if (IsWindowVisible(form.hwnd)) {
        setIcons(form);
    }
}

void Win32Front::setIcons(OpenForm& form) {
    // A dialog without an icon of its own shows none in its caption.
    const bool icon = form.spec->icon == PictureId::AppIcon;
    const Icons* made = nullptr;
    for (const Icons& icons : icons_) {
        if (icons.dpi == form.dpi) {
            made = &icons;
        }
    }
    if (icon && made == nullptr) {
        auto load = [this, &form](int width, int height) {
            return static_cast<HICON>(LoadImageW(instance_, L"IDI_ICON1", IMAGE_ICON, systemMetric(width, form.dpi),
                                                 systemMetric(height, form.dpi), 0));
        };
        made = &icons_.emplace_back(Icons{form.dpi, load(SM_CXICON, SM_CYICON), load(SM_CXSMICON, SM_CYSMICON)});
    }
    SendMessageW(form.hwnd, WM_SETICON, ICON_BIG, icon ? reinterpret_cast<LPARAM>(made->big) : 0);
    SendMessageW(form.hwnd, WM_SETICON, ICON_SMALL, icon ? reinterpret_cast<LPARAM>(made->small) : 0);
}

void Win32Front::createControl(OpenForm& form, Item& it, bool& firstOption) {
    const Control& spec = *it.spec;
    it.background = spec.background;
    it.foreground = spec.foreground;
    if (spec.kind == ControlKind::FileOpenDialog) {
        return;  // not drawn
    }
    const WindowKind kind = windowKind(spec, firstOption);
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (spec.visible ? WS_VISIBLE : 0) | kind.style;
    const std::wstring text = spec.kind == ControlKind::Label ? labelText(spec.text) : widen(spec.text);
    // Placed and sized by layOut.
    it.hwnd = CreateWindowExW(0, kind.windowClass, text.c_str(), style, 0, 0, 0, 0, form.hwnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it.id)), instance_, nullptr);
    it.name = widen(spec.name);
    SetPropW(it.hwnd, kNameProperty, const_cast<wchar_t*>(it.name.c_str()));
    if (spec.kind == ControlKind::ComboBox) {
        form.quiet = true;
        SetWindowTextW(it.hwnd, text.c_str());
        form.quiet = false;
    }
    if (spec.kind == ControlKind::OptionButton) {
        // Themed option buttons draw their text in the theme's colour; these
        // keep the form's colours.
        SetWindowTheme(it.hwnd, L"", L"");
    }
    if (it.background) {
        it.brush = CreateSolidBrush(rgb(*it.background));
    }
}

void Win32Front::createMenus(OpenForm& form) {
    if (form.spec->menus.empty()) {
        return;
    }
    form.menu = CreateMenu();
    std::vector<ACCEL> accelerators;
    std::vector<ACCEL> textAccelerators;
    for (const Menu& menu : form.spec->menus) {
        HMENU popup = CreatePopupMenu();
        form.popups.push_back({popup, menu.name});
        UINT position = 0;
        for (const MenuItem& entry : menu.items) {
            const auto id = static_cast<UINT>(kFirstMenuId + form.menuItems.size());
            if (entry.isList()) {
                // Empty until the flows fill it; its items' identifiers are
                // kept for them.
                form.menuLists.push_back({&entry, popup, position, id, 0, {}});
                form.menuItems.insert(form.menuItems.end(), entry.list.begin(), entry.list.end());
                continue;
            }
            ++position;
            form.menuItems.push_back(entry.name);
            if (entry.separator()) {
                AppendMenuW(popup, MF_SEPARATOR, id, nullptr);
                continue;
            }
            std::wstring text = widen(entry.text);
            if (!entry.shortcut.empty()) {
                text += L'\t';
                text += widen(entry.shortcut);
                BYTE flags = 0;
                if (const UINT key = virtualKey(entry.shortcut, flags); key != 0) {
                    const ACCEL accelerator{flags, static_cast<WORD>(key), static_cast<WORD>(id)};
                    accelerators.push_back(accelerator);
                    if (!entry.textBoxFirst) {
                        textAccelerators.push_back(accelerator);
                    }
                }
            }
            AppendMenuW(popup, MF_STRING | static_cast<UINT>(entry.enabled ? MF_ENABLED : MF_GRAYED), id, text.c_str());
        }
        AppendMenuW(form.menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), widen(menu.text).c_str());
    }
    if (!accelerators.empty()) {
        form.accelerators = CreateAcceleratorTableW(accelerators.data(), static_cast<int>(accelerators.size()));
    }
    if (!textAccelerators.empty()) {
        form.textAccelerators =
            CreateAcceleratorTableW(textAccelerators.data(), static_cast<int>(textAccelerators.size()));
    }
}

void Win32Front::centre(OpenForm& form) const {
    RECT outer;
    GetWindowRect(form.hwnd, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // A dialog is centred on its owner's monitor, which may differ from the one it was created on.
    // The whole monitor counts, taskbar included, and its left and top need not be 0 on a second
    // screen.
    GetMonitorInfoW(MonitorFromWindow(form.owner ? form.owner : form.hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    const Point at =
        centreOnScreen({static_cast<int>(screen.left), static_cast<int>(screen.top),
                        static_cast<int>(screen.right - screen.left), static_cast<int>(screen.bottom - screen.top)},
                       {static_cast<int>(outer.right - outer.left), static_cast<int>(outer.bottom - outer.top)});
    SetWindowPos(form.hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Front::destroy(OpenForm& form) {
    if (form.modal && form.owner != nullptr) {
        // The owner takes input again before the dialog goes, so that it is
        // the window activated next.
        EnableWindow(form.owner, TRUE);
    }
    for (Item& it : form.items) {
        if (it.brush != nullptr) {
            DeleteObject(it.brush);
        }
        if (it.picture != nullptr) {
            DeleteObject(it.picture);
        }
        if (it.hwnd != nullptr) {
            RemovePropW(it.hwnd, kNameProperty);
        }
    }
    if (form.hwnd != nullptr) {
        RemovePropW(form.hwnd, kNameProperty);
        SetWindowLongPtrW(form.hwnd, 0, 0);
        DestroyWindow(form.hwnd);
    }
    for (HACCEL table : {form.accelerators, form.textAccelerators}) {
        if (table != nullptr) {
            DestroyAcceleratorTable(table);
        }
    }
    if (form.background != nullptr) {
        DeleteObject(form.background);
        DeleteObject(form.backgroundBrush);
    }
    forms_.remove(form);
}

}  // namespace talvane::ui::win32
