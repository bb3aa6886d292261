// The forms' pictures: the program's own, embedded as bitmap resources, and
// picture files; and the window class of a picture control.
#pragma once

#include <windows.h>

#include <string_view>

#include "ui/forms.h"

namespace talvane::ui::win32 {

// A picture control paints the part of its form's composed background (see
// paint.h) that it covers; the bitmap is the window's user data.
inline constexpr wchar_t kPictureClass[] = L"TalvanePicture";
void registerPictureClass(HINSTANCE instance);

// One of the program's own pictures, from the module's resources; none for
// the others.
HBITMAP loadOwnPicture(HINSTANCE instance, PictureId picture);

// A picture file named by a Windows path ("\..." on the current drive, or
// "C:\..."); none when there is none or it cannot be read.
HBITMAP loadPictureFile(std::string_view windowsPath);

}  // namespace talvane::ui::win32
