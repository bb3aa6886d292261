// The flows' message boxes as Windows message boxes.
#pragma once

#include <windows.h>

#include "ui/front.h"

namespace talvane::ui::win32 {

// Shows the message modally over owner (none: over every window of the
// program); true when it was answered with OK or Yes.
bool showMessageBox(HWND owner, const Message& message);

}  // namespace talvane::ui::win32
