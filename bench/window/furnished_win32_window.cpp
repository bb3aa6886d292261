// Talvane's main window without Talvane: a window of the main form's client
// size with a menu bar and the kinds of control the form holds, at about
// their places (four option buttons, a drop-down combo box, five labels,
// three buttons), in the system's font, with the same application manifest
// as talvane.exe (so the same common controls) and no pictures.
// scripts/window-bench times its start beside the bare window's, to tell the
// cost of a furnished form in this toolkit from Talvane's own.
#include <windows.h>

#include <commctrl.h>

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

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

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&common);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TalvaneFurnishedWindow";
    RegisterClassW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 421, 260};  // 6315 x 3900 twips
    AdjustWindowRect(&frame, style, TRUE);
    HWND window =
        CreateWindowW(L"TalvaneFurnishedWindow", L"Talvane furnished window", style, CW_USEDEFAULT, CW_USEDEFAULT,
                      frame.right - frame.left, frame.bottom - frame.top, nullptr, menuBar(), instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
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
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
