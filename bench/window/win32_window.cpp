// The least a Windows program can do to show a window like Talvane's, built
// twice for scripts/window-bench:
//   - talvane-bare-window: a window of the main form's client size titled
//     "Talvane bare window" and, on a click into it, the system's message box;
//   - talvane-furnished-window (TALVANE_FURNISHED): the same window titled
//     "Talvane furnished window", with a menu bar and the kinds of control the
//     main form holds, at about their places (four option buttons, a
//     drop-down combo box, five labels, three buttons), in the system's font,
//     with talvane.exe's application manifest (so the same common controls)
//     and no pictures.
// Timed against Talvane's native window, they tell what the toolkit costs
// from what Talvane's own work does.
#include <windows.h>

#ifdef TALVANE_FURNISHED
#include <commctrl.h>
#endif

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONUP:
            MessageBoxW(window, L"File edit is successful.", L"Talvane", MB_OK | MB_ICONINFORMATION);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

#ifdef TALVANE_FURNISHED
constexpr const wchar_t* kCaption = L"Talvane furnished window";

// A control at a place on the form, in twips (15 to a pixel).
void place(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int left, int top, int width,
           int height) {
    HWND control = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, left / 15, top / 15, width / 15,
                                   height / 15, parent, nullptr, nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

HMENU menuBar() {
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 1, L"&Open...\tCtrl+O");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, 2, L"E&xit");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 3, L"&About");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
    return bar;
}

void furnish(HWND window) {
    place(window, L"STATIC", L"Choose the division", 0, 1200, 240, 5145, 330);
    place(window, L"BUTTON", L"Premier", BS_AUTORADIOBUTTON, 2640, 720, 1695, 255);
    place(window, L"BUTTON", L"Division 1", BS_AUTORADIOBUTTON, 2640, 960, 1695, 255);
    place(window, L"BUTTON", L"Division 2", BS_AUTORADIOBUTTON, 4320, 720, 1695, 255);
    place(window, L"BUTTON", L"Division 3", BS_AUTORADIOBUTTON, 4320, 960, 1695, 255);
    place(window, L"COMBOBOX", L"", CBS_DROPDOWN | WS_VSCROLL, 2640, 1320, 2415, 3000);
    place(window, L"STATIC", L"No saved game chosen", 0, 120, 1800, 6135, 375);
    place(window, L"BUTTON", L"Unlimited Cash", BS_PUSHBUTTON, 120, 2160, 1455, 375);
    place(window, L"STATIC", L"Gives the club unlimited cash", 0, 1680, 2160, 4455, 375);
    place(window, L"BUTTON", L"Super Team", BS_PUSHBUTTON, 120, 2640, 1455, 375);
    place(window, L"STATIC", L"Makes every player of the club a super player", 0, 1680, 2640, 4335, 495);
    place(window, L"BUTTON", L"Edit Manager", BS_PUSHBUTTON, 120, 3120, 1455, 375);
    place(window, L"STATIC", L"Gives the manager top ratings", 0, 1680, 3120, 4455, 495);
}
#else
constexpr const wchar_t* kCaption = L"Talvane bare window";
#endif

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
#ifdef TALVANE_FURNISHED
    INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&common);
    HMENU menu = menuBar();
#else
    HMENU menu = nullptr;
#endif
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TalvaneBenchWindow";
    RegisterClassW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 421, 260};  // 6315 x 3900 twips
    AdjustWindowRect(&frame, style, menu != nullptr);
    HWND window = CreateWindowW(L"TalvaneBenchWindow", kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, menu, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
#ifdef TALVANE_FURNISHED
    furnish(window);
#endif
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
