// The display's resolution for each window. The program is aware of each
// monitor's resolution (Per-Monitor V2 where Windows has it, see
// talvane.manifest): each form is laid out at the dots per inch of the
// monitor it is on, and again when Windows says that this has changed. The
// functions of newer Windows are looked up when first needed; without them
// every window has the system's resolution, as on Windows Vista.
#pragma once

#include <windows.h>

namespace talvane::ui::win32 {

inline constexpr int kDefaultDpi = 96;

// The pixels of a twips measure at this resolution (15 twips a pixel at 96
// dots per inch).
constexpr int scaled(int twips, int dpi) {
    return static_cast<int>((static_cast<long long>(twips) * dpi + 720) / 1440);
}

// Asks for awareness of each monitor's resolution, for a program started
// without the manifest's word for it; does nothing where the manifest has
// set it already or Windows knows none.
void declareDpiAwareness();

// The system's resolution: the one every window has without per-monitor
// awareness.
int systemDpi();
// The resolution of the monitor the window is on, as Windows scales it.
int windowDpi(HWND window);

// The window rectangle around a client rectangle at this resolution.
RECT outerRect(const RECT& client, DWORD style, bool menu, DWORD exStyle, int dpi);
// A system metric (SM_CXICON ...) at this resolution.
int systemMetric(int index, int dpi);

}  // namespace talvane::ui::win32
