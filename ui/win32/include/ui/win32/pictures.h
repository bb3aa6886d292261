// The forms' pictures: the program's own, embedded as resources, and picture
// files; and the window class of a picture control.
#pragma once

#include <windows.h>

#include <string_view>

#include "ui/forms.h"

namespace talvane::ui::win32 {

// A picture control paints the part of its form's composed background (see
// paint.h) that it covers; the bitmap is the window's user data.
inline constexpr wchar_t kPictureClass[] = L"TalvanePicture";
void registerPictureClass(HINSTANCE instance);

// One of the program's own pictures at this size in pixels, as a 32-bit
// bitmap with its alpha multiplied in: the embedded bitmap where that is its
// size (at 96 dots per inch), else drawn from the picture of twice that size
// (the one for 192 dots per inch), so that it stays sharp at any resolution.
// Where the larger picture cannot be read (a Windows without its imaging
// component), the embedded bitmap, which is then drawn scaled. None for the
// other pictures.
HBITMAP loadOwnPicture(HINSTANCE instance, PictureId picture, SIZE pixels);

// A picture file named by a Windows path ("\..." on the current drive, or
// "C:\..."); none when there is none or it cannot be read.
HBITMAP loadPictureFile(std::string_view windowsPath);

}  // namespace talvane::ui::win32
