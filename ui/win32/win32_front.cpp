#include "ui/win32/win32_front.h"

#include <commctrl.h>
#include <commdlg.h>
#include <uxtheme.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwchar>

#include "ui/centre_on_screen.h"
#include "ui/win32/resource_ids.h"

namespace talvane::ui::win32 {

std::wstring widen(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

namespace {

constexpr wchar_t kFormClass[] = L"TalvaneForm";
constexpr wchar_t kPictureClass[] = L"TalvanePicture";
constexpr UINT kFirstControlId = 100;
constexpr UINT kFirstMenuId = 1000;
// Wakes a modal loop after a form was asked to close.
constexpr UINT kWake = WM_APP + 1;

COLORREF rgb(Colour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// A label's text as Windows draws it: line feeds become CR LF.
std::wstring labelText(std::string_view text) {
    std::wstring wide;
    for (const wchar_t c : widen(text)) {
        if (c == L'\n') {
            wide += L"\r\n";
        } else if (c != L'\r') {
            wide += c;
        }
    }
    return wide;
}

std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A bitmap resource of 32 bits a pixel with alpha already multiplied in.
HBITMAP loadResourceBitmap(HINSTANCE instance, int id) {
    return static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

int resourceOf(PictureId picture) {
    switch (picture) {
        case PictureId::Logo: return IDB_TALVANE_LOGO;
        case PictureId::Title: return IDB_TALVANE_TITLE;
        case PictureId::Small: return IDB_TALVANE_SMALL;
        case PictureId::About: return IDB_TALVANE_ABOUT;
        case PictureId::None:
        case PictureId::Background:
        case PictureId::AppIcon: break;
    }
    return 0;
}

// Draws a bitmap into the rectangle: the embedded pictures scaled to it with
// their transparency, a picture file at its own size, clipped.
void drawBitmap(HDC target, HBITMAP bitmap, const RECT& to, bool scale) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HDC source = CreateCompatibleDC(target);
    const HGDIOBJ old = SelectObject(source, bitmap);
    if (info.bmBitsPixel == 32 && scale) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        SetStretchBltMode(target, HALFTONE);
        AlphaBlend(target, to.left, to.top, to.right - to.left, to.bottom - to.top, source, 0, 0, info.bmWidth,
                   info.bmHeight, blend);
    } else {
        const int width = std::min<int>(info.bmWidth, to.right - to.left);
        const int height = std::min<int>(info.bmHeight, to.bottom - to.top);
        BitBlt(target, to.left, to.top, width, height, source, 0, 0, SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
}

LRESULT CALLBACK pictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A picture paints the part of its form's background picture that
    // it covers: the form has drawn every picture into it.
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (auto* composed = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            RECT client;
            GetClientRect(hwnd, &client);
            POINT origin{0, 0};
            MapWindowPoints(hwnd, GetParent(hwnd), &origin, 1);
            HDC source = CreateCompatibleDC(dc);
            const HGDIOBJ old = SelectObject(source, composed);
            BitBlt(dc, 0, 0, client.right, client.bottom, source, origin.x, origin.y, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_NCHITTEST) {
        return HTTRANSPARENT;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

UINT virtualKey(std::string_view shortcut, BYTE& flags) {
    flags = FVIRTKEY;
    std::string_view key = shortcut;
    if (key.starts_with("Ctrl+")) {
        flags |= FCONTROL;
        key.remove_prefix(5);
    }
    return key.size() == 1 ? static_cast<UINT>(key[0]) : 0;
}

}  // namespace

// One control of an open form.
struct Win32Front::Item {
    const Control* spec = nullptr;
    HWND hwnd = nullptr;
    UINT id = 0;
    std::optional<Colour> background;
    std::optional<Colour> foreground;
    HBRUSH brush = nullptr;     // background, when it has one of its own
    HBITMAP picture = nullptr;  // pictures
    HWND toolTip = nullptr;
};

struct Win32Front::OpenForm {
    Win32Front* front = nullptr;
    FormFlow* flow = nullptr;
    const Form* spec = nullptr;
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    std::vector<Item> items;
    // Menu commands by their identifier.
    std::vector<std::string_view> menuItems;
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    std::optional<Colour> colour;
    // The form's background and pictures, as one picture of the client area;
    // transparent labels paint from it.
    HBITMAP background = nullptr;
    HBRUSH backgroundBrush = nullptr;
    bool closing = false;
    bool modal = false;
    // Changing a list's items is not the user's typing.
    bool quiet = false;
    int handlers = 0;  // handlers of this form running
};

Win32Front::Win32Front(HINSTANCE instance) : instance_(instance ? instance : GetModuleHandleW(nullptr)) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi_ <= 0) {
        dpi_ = 96;
    }

    bigIcon_ = static_cast<HICON>(
        LoadImageW(instance_, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance_, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));

    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = &Win32Front::formProc;
    form.cbWndExtra = sizeof(void*);
    form.hInstance = instance_;
    form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    // No icon for the class: a dialog shows none in its caption, and the
    // main window is given its own.
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);

    WNDCLASSEXW picture{};
    picture.cbSize = sizeof picture;
    picture.lpfnWndProc = &pictureProc;
    picture.hInstance = instance_;
    picture.lpszClassName = kPictureClass;
    RegisterClassExW(&picture);
}

Win32Front::~Win32Front() {
    while (!forms_.empty()) {
        destroy(*forms_.back());
    }
    for (auto& sizes : fonts_) {
        for (HFONT& f : sizes) {
            if (f != nullptr) {
                DeleteObject(f);
            }
        }
    }
    for (HICON icon : {bigIcon_, smallIcon_}) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

int Win32Front::scaled(int twips) const {
    return MulDiv(twips, dpi_, 1440);
}

HFONT Win32Front::font(Font f) const {
    const std::size_t size = f.size == FontSize::Small ? 0 : 1;
    HFONT& slot = fonts_[size][f.bold ? 1 : 0];
    if (slot == nullptr) {
        LOGFONTW face{};
        face.lfHeight = -MulDiv(decipoints(f.size), dpi_, 720);
        face.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
        face.lfCharSet = DEFAULT_CHARSET;
        face.lfQuality = DEFAULT_QUALITY;
        const std::wstring name = widen(kFontFace);
        wcsncpy(face.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        slot = CreateFontIndirectW(&face);
    }
    return slot;
}

int Win32Front::textWidth(Font f, std::string_view text) const {
    const std::wstring wide = widen(text);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font(f));
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return MulDiv(size.cx, 96, dpi_);
}

Win32Front::OpenForm* Win32Front::top() const {
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        if (!(*it)->closing) {
            return it->get();
        }
    }
    return nullptr;
}

Win32Front::OpenForm* Win32Front::find(std::string_view form) const {
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        if ((*it)->spec->name == form) {
            return it->get();
        }
    }
    return nullptr;
}

Win32Front::OpenForm* Win32Front::find(HWND hwnd) const {
    for (const auto& form : forms_) {
        if (form->hwnd == hwnd) {
            return form.get();
        }
    }
    return nullptr;
}

Win32Front::Item* Win32Front::item(ControlRef ref) const {
    OpenForm* form = find(ref.form);
    if (form == nullptr) {
        return nullptr;
    }
    for (Item& i : form->items) {
        if (i.spec->name == ref.control) {
            return &i;
        }
    }
    return nullptr;
}

HWND Win32Front::window(std::string_view form) const {
    const OpenForm* open = find(form);
    return open != nullptr ? open->hwnd : nullptr;
}

HWND Win32Front::control(ControlRef ref) const {
    const Item* i = item(ref);
    return i != nullptr ? i->hwnd : nullptr;
}

bool Win32Front::hasPicture(ControlRef ref) const {
    const Item* i = item(ref);
    return i != nullptr && i->picture != nullptr;
}

std::wstring Win32Front::toolTip(ControlRef ref) const {
    const Item* i = item(ref);
    if (i == nullptr || i->toolTip == nullptr) {
        return {};
    }
    std::wstring text(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(i->hwnd);
    tool.uId = reinterpret_cast<UINT_PTR>(i->hwnd);
    tool.lpszText = text.data();
    SendMessageW(i->toolTip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    text.resize(wcslen(text.c_str()));
    return text;
}

Win32Front::OpenForm& Win32Front::create(FormFlow& flow, HWND owner) {
    auto open = std::make_unique<OpenForm>();
    OpenForm& form = *open;
    form.front = this;
    form.flow = &flow;
    form.spec = &flow.form();
    form.owner = owner;
    forms_.push_back(std::move(open));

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
    createMenus(form);
    RECT outer{0, 0, scaled(spec.clientSize.width), scaled(spec.clientSize.height)};
    AdjustWindowRectEx(&outer, style, form.menu != nullptr, exStyle);
    form.hwnd = CreateWindowExW(exStyle, kFormClass, widen(spec.caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.right - outer.left, outer.bottom - outer.top, owner, form.menu, instance_, &form);
    // A menu bar that wraps takes more than one line: the client area keeps
    // its size all the same.
    RECT client;
    GetClientRect(form.hwnd, &client);
    const int missing = scaled(spec.clientSize.height) - client.bottom;
    if (missing != 0) {
        SetWindowPos(form.hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + missing,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (spec.icon == PictureId::AppIcon) {
        SendMessageW(form.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
        SendMessageW(form.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    } else {
        // A dialog without an icon of its own shows none in its caption.
        SendMessageW(form.hwnd, WM_SETICON, ICON_BIG, 0);
        SendMessageW(form.hwnd, WM_SETICON, ICON_SMALL, 0);
    }
    createControls(form);
    composeBackground(form);
    return form;
}

void Win32Front::createMenus(OpenForm& form) {
    if (form.spec->menus.empty()) {
        return;
    }
    form.menu = CreateMenu();
    std::vector<ACCEL> accelerators;
    for (const Menu& menu : form.spec->menus) {
        HMENU popup = CreatePopupMenu();
        for (const MenuItem& entry : menu.items) {
            const auto id = static_cast<UINT>(kFirstMenuId + form.menuItems.size());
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
                    accelerators.push_back(ACCEL{flags, static_cast<WORD>(key), static_cast<WORD>(id)});
                }
            }
            AppendMenuW(popup, MF_STRING, id, text.c_str());
        }
        AppendMenuW(form.menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), widen(menu.text).c_str());
    }
    if (!accelerators.empty()) {
        form.accelerators = CreateAcceleratorTableW(accelerators.data(), static_cast<int>(accelerators.size()));
    }
}

void Win32Front::createControls(OpenForm& form) {
    const std::span<const Control> controls = form.spec->controls;
    form.items.resize(controls.size());
    bool firstOption = true;
    for (std::size_t index = 0; index < controls.size(); ++index) {
        const Control& spec = controls[index];
        Item& it = form.items[index];
        it.spec = &spec;
        it.id = static_cast<UINT>(kFirstControlId + index);
        it.background = spec.background;
        it.foreground = spec.foreground;
        if (spec.kind == ControlKind::FileOpenDialog) {
            continue;  // not drawn
        }
        const int left = scaled(spec.rect.left);
        const int topEdge = scaled(spec.rect.top);
        const int width = scaled(spec.rect.width);
        int height = scaled(spec.rect.height);
        const wchar_t* windowClass = L"STATIC";
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (spec.visible ? WS_VISIBLE : 0);
        std::wstring text = widen(spec.text);
        switch (spec.kind) {
            case ControlKind::Button:
                windowClass = L"BUTTON";
                style |= BS_PUSHBUTTON | WS_TABSTOP;
                break;
            case ControlKind::OptionButton:
                windowClass = L"BUTTON";
                style |= BS_AUTORADIOBUTTON | WS_TABSTOP | (firstOption ? WS_GROUP : 0);
                firstOption = false;
                break;
            case ControlKind::ComboBox:
                windowClass = L"COMBOBOX";
                style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
                // The height given to a combo box is that of its open list.
                height = scaled(3000);
                break;
            case ControlKind::Label:
                style |= SS_NOPREFIX | SS_NOTIFY | (spec.fit == LabelFit::WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
                text = labelText(spec.text);
                break;
            case ControlKind::Picture: windowClass = kPictureClass; break;
            case ControlKind::ProgressBar: windowClass = PROGRESS_CLASSW; break;
            case ControlKind::FileOpenDialog: break;
        }
        it.hwnd = CreateWindowExW(0, windowClass, text.c_str(), style, left, topEdge, width, height, form.hwnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it.id)), instance_, nullptr);
        SendMessageW(it.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(spec.font)), FALSE);
        if (spec.kind == ControlKind::ComboBox) {
            // Its closed height follows its edit field's, which the font
            // sets: the field is made as high as the form's height needs.
            // The height a field is given and the one it reports may differ
            // by its padding, so the request is corrected by what it gave.
            const int wanted = scaled(spec.rect.height);
            auto request = static_cast<int>(SendMessageW(it.hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
            for (int attempt = 0; attempt < 3 && request > 0; ++attempt) {
                RECT outer;
                GetWindowRect(it.hwnd, &outer);
                const auto closed = static_cast<int>(outer.bottom - outer.top);
                if (closed == wanted) {
                    break;
                }
                request += wanted - closed;
                SendMessageW(it.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), request);
            }
            form.quiet = true;
            SetWindowTextW(it.hwnd, text.c_str());
            form.quiet = false;
        }
        if (spec.kind == ControlKind::OptionButton) {
            // Themed option buttons draw their text in the theme's colour;
            // these keep the form's colours.
            SetWindowTheme(it.hwnd, L"", L"");
        }
        if (spec.kind == ControlKind::Label && spec.fit == LabelFit::ToText) {
            HDC dc = GetDC(it.hwnd);
            const HGDIOBJ old = SelectObject(dc, font(spec.font));
            RECT needed{0, 0, 0, 0};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_NOPREFIX);
            SelectObject(dc, old);
            ReleaseDC(it.hwnd, dc);
            SetWindowPos(it.hwnd, nullptr, 0, 0, needed.right, needed.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (spec.kind == ControlKind::Picture && spec.picture != PictureId::Background) {
            if (const int id = resourceOf(spec.picture); id != 0) {
                it.picture = loadResourceBitmap(instance_, id);
            }
        }
        if (it.background) {
            it.brush = CreateSolidBrush(rgb(*it.background));
        }
    }
    // The background picture lies behind everything.
    for (const Item& it : form.items) {
        if (it.spec->kind == ControlKind::Picture && it.hwnd != nullptr) {
            SetWindowPos(it.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

void Win32Front::composeBackground(OpenForm& form) {
    RECT client;
    GetClientRect(form.hwnd, &client);
    HDC screen = GetDC(form.hwnd);
    HBITMAP composed =
        CreateCompatibleBitmap(screen, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(form.hwnd, screen);
    const HGDIOBJ old = SelectObject(dc, composed);
    HBRUSH fill = form.colour ? CreateSolidBrush(rgb(*form.colour)) : GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, fill);
    if (form.colour) {
        DeleteObject(fill);
    }
    // Pictures in the forms' order: the background first.
    for (const Item& it : form.items) {
        if (it.spec->kind != ControlKind::Picture || it.picture == nullptr) {
            continue;
        }
        const RECT to{scaled(it.spec->rect.left), scaled(it.spec->rect.top),
                      scaled(it.spec->rect.left + it.spec->rect.width),
                      scaled(it.spec->rect.top + it.spec->rect.height)};
        drawBitmap(dc, it.picture, to, it.spec->picture != PictureId::Background);
    }
    SelectObject(dc, old);
    DeleteDC(dc);

    if (form.background != nullptr) {
        DeleteObject(form.background);
        DeleteObject(form.backgroundBrush);
    }
    form.background = composed;
    form.backgroundBrush = CreatePatternBrush(composed);
    for (const Item& it : form.items) {
        if (it.spec->kind == ControlKind::Picture && it.hwnd != nullptr) {
            SetWindowLongPtrW(it.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(composed));
        }
    }
    InvalidateRect(form.hwnd, nullptr, TRUE);
}

void Win32Front::centre(OpenForm& form) const {
    RECT outer;
    GetWindowRect(form.hwnd, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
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
    }
    if (form.hwnd != nullptr) {
        SetWindowLongPtrW(form.hwnd, 0, 0);
        DestroyWindow(form.hwnd);
    }
    if (form.accelerators != nullptr) {
        DestroyAcceleratorTable(form.accelerators);
    }
    if (form.background != nullptr) {
        DeleteObject(form.background);
        DeleteObject(form.backgroundBrush);
    }
    std::erase_if(forms_, [&](const auto& open) { return open.get() == &form; });
}

HWND Win32Front::openMainWindow(FormFlow& flow, int show) {
    OpenForm& form = create(flow, nullptr);
    flow.load();
    centre(form);
    ShowWindow(form.hwnd, show);
    UpdateWindow(form.hwnd);
    return form.hwnd;
}

bool Win32Front::preTranslate(MSG& message) const {
    OpenForm* form = top();
    if (form == nullptr) {
        return false;
    }
    if (form->accelerators != nullptr && IsWindowEnabled(form->hwnd) &&
        (message.hwnd == form->hwnd || IsChild(form->hwnd, message.hwnd)) &&
        TranslateAcceleratorW(form->hwnd, form->accelerators, &message)) {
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

void Win32Front::showModal(FormFlow& flow) {
    OpenForm* above = top();
    HWND owner = above != nullptr ? above->hwnd : nullptr;
    OpenForm& form = create(flow, owner);
    form.modal = true;
    HWND hwnd = form.hwnd;
    flow.load();
    centre(form);
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner) != FALSE;
    if (owner != nullptr) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);
    // The first control that takes the keyboard has it.
    if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE)) {
        SetFocus(first);
    }

    MSG message;
    while (find(hwnd) != nullptr && !form.closing) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The program is ending: the quit message goes to the outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (find(hwnd) != nullptr) {
        if (owner != nullptr) {
            EnableWindow(owner, ownerWasEnabled);
        }
        form.modal = false;
        destroy(form);
    }
    if (owner != nullptr && IsWindowEnabled(owner)) {
        SetActiveWindow(owner);
    }
}

void Win32Front::close(std::string_view name) {
    OpenForm* form = find(name);
    if (form == nullptr || form->closing) {
        return;
    }
    form->closing = true;
    // Gone from the screen at once; destroyed once its handler returns.
    if (form->modal && form->owner != nullptr) {
        EnableWindow(form->owner, TRUE);
    }
    ShowWindow(form->hwnd, SW_HIDE);
    PostMessageW(form->hwnd, kWake, 0, 0);
    if (form->handlers == 0) {
        closeAsked(*form);
    }
}

void Win32Front::closeAsked(OpenForm& form) {
    if (!form.closing || form.modal) {
        return;  // a modal form's loop destroys it
    }
    const bool main = form.owner == nullptr;
    destroy(form);
    if (main && running_) {
        PostQuitMessage(quitCode_);
    }
}

void Win32Front::dispatch(OpenForm& form, std::string_view control) {
    ++form.handlers;
    HWND hwnd = form.hwnd;
    form.flow->click(control);
    if (OpenForm* still = find(hwnd)) {
        --still->handlers;
        if (still->handlers == 0) {
            closeAsked(*still);
        }
    }
}

void Win32Front::dispatchText(OpenForm& form, std::string_view control, std::string_view text) {
    ++form.handlers;
    HWND hwnd = form.hwnd;
    form.flow->textChanged(control, text);
    if (OpenForm* still = find(hwnd)) {
        --still->handlers;
        if (still->handlers == 0) {
            closeAsked(*still);
        }
    }
}

LRESULT CALLBACK Win32Front::formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<OpenForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<OpenForm*>(GetWindowLongPtrW(hwnd, 0));
    if (form == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return form->front->handle(*form, message, wParam, lParam);
}

LRESULT Win32Front::handle(OpenForm& form, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = form.hwnd;
    switch (message) {
        case WM_ERASEBKGND: {
            if (form.background == nullptr) {
                break;
            }
            auto* dc = reinterpret_cast<HDC>(wParam);
            RECT client;
            GetClientRect(hwnd, &client);
            HDC source = CreateCompatibleDC(dc);
            const HGDIOBJ old = SelectObject(source, form.background);
            BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            auto* dc = reinterpret_cast<HDC>(wParam);
            auto* child = reinterpret_cast<HWND>(lParam);
            Item* it = nullptr;
            for (Item& candidate : form.items) {
                if (candidate.hwnd == nullptr) {
                    continue;
                }
                bool match = candidate.hwnd == child;
                if (!match && candidate.spec->kind == ControlKind::ComboBox) {
                    COMBOBOXINFO parts{};
                    parts.cbSize = sizeof parts;
                    GetComboBoxInfo(candidate.hwnd, &parts);
                    match = parts.hwndItem == child || parts.hwndList == child;
                }
                if (match) {
                    it = &candidate;
                    break;
                }
            }
            if (it == nullptr) {
                break;
            }
            if (it->foreground) {
                SetTextColor(dc, rgb(*it->foreground));
            }
            if (it->brush != nullptr) {
                SetBkColor(dc, rgb(*it->background));
                return reinterpret_cast<LRESULT>(it->brush);
            }
            if (it->spec->transparent || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
                // The form's own background, picture included, as if the
                // control had none.
                SetBkMode(dc, TRANSPARENT);
                RECT at;
                GetWindowRect(it->hwnd, &at);
                MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&at), 2);
                SetBrushOrgEx(dc, -at.left, -at.top, nullptr);
                return reinterpret_cast<LRESULT>(form.backgroundBrush);
            }
            break;
        }
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            const UINT code = HIWORD(wParam);
            if (lParam == 0 && id >= kFirstMenuId && id < kFirstMenuId + form.menuItems.size()) {
                dispatch(form, form.menuItems[id - kFirstMenuId]);
                return 0;
            }
            if (id >= kFirstControlId && id < kFirstControlId + form.items.size()) {
                Item& it = form.items[id - kFirstControlId];
                const ControlKind kind = it.spec->kind;
                if ((kind == ControlKind::Button || kind == ControlKind::OptionButton) && code == BN_CLICKED) {
                    dispatch(form, it.spec->name);
                    return 0;
                }
                if (kind == ControlKind::ComboBox && !form.quiet) {
                    if (code == CBN_EDITCHANGE) {
                        dispatchText(form, it.spec->name, narrow(windowText(it.hwnd)));
                        return 0;
                    }
                    if (code == CBN_SELCHANGE) {
                        // The text box takes the picked entry only after this.
                        const auto index = SendMessageW(it.hwnd, CB_GETCURSEL, 0, 0);
                        std::wstring text;
                        if (index != CB_ERR) {
                            std::vector<wchar_t> buffer(static_cast<std::size_t>(SendMessageW(
                                                            it.hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)) +
                                                        1);
                            SendMessageW(it.hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(buffer.data()));
                            text = buffer.data();
                        }
                        dispatchText(form, it.spec->name, narrow(text));
                        return 0;
                    }
                }
            }
            // Enter presses the button that has the keyboard.
            if (id == IDOK && lParam == 0) {
                HWND focus = GetFocus();
                for (const Item& it : form.items) {
                    if (it.hwnd == focus && it.spec->kind == ControlKind::Button && IsWindowEnabled(focus)) {
                        dispatch(form, it.spec->name);
                        return 0;
                    }
                }
                return 0;
            }
            // Escape in a dialog is its close box.
            if (id == IDCANCEL && lParam == 0 && form.owner != nullptr) {
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
                return 0;
            }
            break;
        }
        case WM_CLOSE:
            // The close box: the form closes, showing nothing.
            if (IsWindowEnabled(hwnd)) {
                close(form.spec->name);
            }
            return 0;
        case kWake: return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Win32Front::showMessage(const Message& message) {
    OpenForm* above = top();
    const bool yesNo = message.kind == Message::Kind::YesNo;
    // A message box breaks lines at CR LF.
    const std::wstring text = widen(message.textWithBreaks("\r\n"));
    const int answer = MessageBoxW(above != nullptr ? above->hwnd : nullptr, text.c_str(), widen(message.title).c_str(),
                                   (yesNo ? MB_YESNO | MB_ICONINFORMATION : MB_OK | MB_ICONEXCLAMATION) |
                                       (above != nullptr ? MB_APPLMODAL : MB_TASKMODAL));
    return answer == IDOK || answer == IDYES;
}

std::wstring dialogStartFolder(std::string_view windowsFolder, const FinderEnvironment& environment) {
    const std::wstring fixed = widen(windowsFolder);
    const auto start = SavedGameFinder::dialogStartFolder(std::filesystem::path(fixed), environment);
    return start ? start->wstring() : fixed;
}

std::optional<std::filesystem::path> Win32Front::askOpenFile(const FileRequest& request) {
    // The file types as the dialog takes them: "label\0pattern\0...\0\0".
    std::wstring filter;
    for (const FileFilter& type : request.filters) {
        filter += widen(type.label);
        filter.push_back(L'\0');
        filter += widen(type.pattern);
        filter.push_back(L'\0');
    }
    filter.push_back(L'\0');
    const std::wstring folder = dialogStartFolder(request.initialFolder, FinderEnvironment::ofThisProcess());
    std::wstring file(32768, L'\0');

    OpenForm* above = top();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = above != nullptr ? above->hwnd : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    file.resize(wcslen(file.c_str()));
    return std::filesystem::path(file);
}

void Win32Front::setText(ControlRef ref, std::string_view text) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        const bool label = it->spec->kind == ControlKind::Label;
        SetWindowTextW(it->hwnd, (label ? labelText(text) : widen(text)).c_str());
        if (label && it->spec->transparent) {
            RECT at;
            GetWindowRect(it->hwnd, &at);
            MapWindowPoints(nullptr, GetParent(it->hwnd), reinterpret_cast<POINT*>(&at), 2);
            InvalidateRect(GetParent(it->hwnd), &at, TRUE);
        }
    }
}

void Win32Front::setToolTip(ControlRef ref, std::string_view text) {
    Item* it = item(ref);
    if (it == nullptr || it->hwnd == nullptr) {
        return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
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
        SendMessageW(it->toolTip, TTM_SETMAXTIPWIDTH, 0, scaled(9000));
        SendMessageW(it->toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(it->toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32Front::setVisible(ControlRef ref, bool visible) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        ShowWindow(it->hwnd, visible ? SW_SHOWNA : SW_HIDE);
    }
}

void Win32Front::setEnabled(ControlRef ref, bool enabled) {
    Item* it = item(ref);
    if (it == nullptr || it->hwnd == nullptr) {
        return;
    }
    EnableWindow(it->hwnd, enabled);
    // A control that had the focus loses it as it is disabled; the form
    // takes it, so that its keys (Escape, the close box) still reach it.
    if (const OpenForm* form = find(ref.form);
        !enabled && form != nullptr && GetFocus() == nullptr && GetActiveWindow() == form->hwnd) {
        SetFocus(form->hwnd);
    }
}

void Win32Front::setColours(ControlRef ref, Colour background, Colour text) {
    if (Item* it = item(ref); it != nullptr) {
        it->background = background;
        it->foreground = text;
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
    if (OpenForm* form = find(name)) {
        form->colour = background;
        composeBackground(*form);
    }
}

void Win32Front::setItems(ControlRef ref, std::span<const std::string_view> entries) {
    Item* it = item(ref);
    OpenForm* form = find(ref.form);
    if (it == nullptr || it->hwnd == nullptr || form == nullptr) {
        return;
    }
    form->quiet = true;
    SendMessageW(it->hwnd, CB_RESETCONTENT, 0, 0);
    for (const std::string_view entry : entries) {
        const std::wstring wide = widen(entry);
        SendMessageW(it->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    SendMessageW(it->hwnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextW(it->hwnd, L"");
    form->quiet = false;
}

void Win32Front::setRange(ControlRef ref, int minimum, int maximum) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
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
    UpdateWindow(it->hwnd);
}

void Win32Front::progressFinished(ControlRef ref) {
    if (Item* it = item(ref); it != nullptr && it->hwnd != nullptr) {
        UpdateWindow(it->hwnd);
    }
}

bool Win32Front::loadPicture(ControlRef ref, std::string_view windowsPath) {
    Item* it = item(ref);
    OpenForm* form = find(ref.form);
    if (it == nullptr || form == nullptr) {
        return false;
    }
    // A path that begins with a backslash lies on the current drive.
    auto* picture = static_cast<HBITMAP>(
        LoadImageW(nullptr, widen(windowsPath).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (picture == nullptr) {
        return false;
    }
    if (it->picture != nullptr) {
        DeleteObject(it->picture);
    }
    it->picture = picture;
    composeBackground(*form);
    return true;
}

}  // namespace talvane::ui::win32
