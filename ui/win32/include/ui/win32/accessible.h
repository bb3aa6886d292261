// What a screen reader hears a control as: its name and role from the form's
// data, in place of what Windows makes of its window (a combo box named by its
// text, a picture as a bare window).
#pragma once

#include <windows.h>

#include <string_view>

#include "ui/forms.h"

namespace talvane::ui::win32 {

// Has a screen reader hear the control's window by its name and role in the
// form's data (a combo box's text box by the combo box's name): its
// WM_GETOBJECT is answered with Windows' own accessible object for it, but
// for the name and role. A control with no name of its own is left as it is.
void nameForScreenReader(HWND window, const Control& control);

// Makes the window of a named group of the form's controls (Control::group):
// a group box around them, above them and ahead of them in the window order
// (where a screen reader looks for the group of a control), that draws
// nothing, takes no click and no keyboard, and is heard as a group of that
// name. Placed by the caller.
HWND makeGroupWindow(HWND form, HINSTANCE instance, const Control& first);

}  // namespace talvane::ui::win32
