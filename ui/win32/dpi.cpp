/*
 * Looks up each resolution-aware call in user32.dll by name at run time, because a direct import
 * would keep the program from loading where it is missing. Without them, windowDpi falls back on
 * systemDpi, and outerRect and systemMetric on calls that take no resolution. declareDpiAwareness
 * has to run before windows are made or resolutions asked for, since the answers depend on it.
 */
#include "ui/win32/dpi.h"

namespace talvane::ui::win32 {
namespace {

// A function of user32.dll, which every window program has loaded; null on
// a Windows without it.
template <typename Function>
Function userFunction(const char* name) {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    if (user == nullptr) {
        return nullptr;
    }
    // Through void (*)(), which any function pointer may be cast from and to.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user, name)));
}

// The awareness contexts of Windows 10 (windef.h's DPI_AWARENESS_CONTEXT_...).
const auto kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
const auto kPerMonitor = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));

}  // namespace

void declareDpiAwareness() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    using SetAware = BOOL(WINAPI*)();
    if (const auto setContext = userFunction<SetContext>("SetProcessDpiAwarenessContext")) {
        // Refused when the manifest has set it, as it should have.
        if (setContext(kPerMonitorV2) == FALSE && GetLastError() != ERROR_ACCESS_DENIED) {
            // Access denied means the awareness is already fixed, so only other failures, such as
            // a Windows without V2, are worth a second try.
            setContext(kPerMonitor);
        }
    } else if (const auto setAware = userFunction<SetAware>("SetProcessDPIAware")) {
        setAware();
    }
}

int systemDpi() {
    using GetForSystem = UINT(WINAPI*)();
    // Looked up once; a null result is kept too.
    static const auto forSystem = userFunction<GetForSystem>("GetDpiForSystem");
    int dpi = 0;
    if (forSystem != nullptr) {
        dpi = static_cast<int>(forSystem());
    } else {
        HDC screen = GetDC(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    // A zero would make scaled() turn every measure into 0: (9000 * 0 + 720) / 1440 is 0.
    return dpi > 0 ? dpi : kDefaultDpi;
}

int windowDpi(HWND window) {
    using GetForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = userFunction<GetForWindow>("GetDpiForWindow");
    // GetDpiForWindow gives 0 for an invalid window, which ends in the system's resolution like a
    // null one.
    const int dpi = forWindow != nullptr && window != nullptr ? static_cast<int>(forWindow(window)) : 0;
    return dpi > 0 ? dpi : systemDpi();
}

RECT outerRect(const RECT& client, DWORD style, bool menu, DWORD exStyle, int dpi) {
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = userFunction<AdjustForDpi>("AdjustWindowRectExForDpi");
    RECT outer = client;
    if (adjustForDpi == nullptr || adjustForDpi(&outer, style, menu, exStyle, static_cast<UINT>(dpi)) == FALSE) {
        // Starts again from the client rectangle, as the failed call may have changed outer. This
        // frame ignores dpi; layOut measures the client area afterwards and corrects the
        // difference.
        outer = client;
        AdjustWindowRectEx(&outer, style, menu, exStyle);
    }
    return outer;
}

int systemMetric(int index, int dpi) {
    using MetricForDpi = int(WINAPI*)(int, UINT);
    static const auto metricForDpi = userFunction<MetricForDpi>("GetSystemMetricsForDpi");
    return metricForDpi != nullptr ? metricForDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

}  // namespace talvane::ui::win32
