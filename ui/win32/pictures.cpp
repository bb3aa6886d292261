/*
 * Loads bitmaps from the program's resources or from a file, and provides the window class for
 * picture controls. A picture window draws no bitmap of its own: it copies the part of its
 * parent's composed background that lies beneath it, so overlapping pictures blend as they do on
 * the form.
 */
#include "ui/win32/pictures.h"

#include "ui/win32/paint.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

namespace talvane::ui::win32 {
namespace {

// Zero means that the picture has no embedded bitmap; loadOwnPicture then returns null without
// asking the system.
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

LRESULT CALLBACK pictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Claims the erase as done: WM_PAINT covers the whole area, and erasing first would flicker.
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // The part of the form's composed background that it covers.
        HWND parent = GetParent(hwnd);
        // The parent keeps its OpenForm pointer at offset 0 of its extra window bytes, where
        // Win32Front::formProc stores it.
        if (auto* form = reinterpret_cast<OpenForm*>(GetWindowLongPtrW(parent, 0))) {
            RECT client;
            GetClientRect(hwnd, &client);
            POINT origin{0, 0};
            MapWindowPoints(hwnd, parent, &origin, 1);
            copyBitmap(dc, composedBackground(*form), client, origin);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_NCHITTEST) {
        // Lets the mouse through to the window beneath, so the picture never takes a click.
        return HTTRANSPARENT;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void registerPictureClass(HINSTANCE instance) {
    WNDCLASSEXW picture{};
    picture.cbSize = sizeof picture;
    picture.lpfnWndProc = &pictureProc;
    picture.hInstance = instance;
    picture.lpszClassName = kPictureClass;
    RegisterClassExW(&picture);
}

// The caller owns the bitmap and frees it with DeleteObject.
HBITMAP loadOwnPicture(HINSTANCE instance, PictureId picture) {
    const int id = resourceOf(picture);
    if (id == 0) {
        return nullptr;
    }
    // 32 bits a pixel with alpha already multiplied in.
    return static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

// Null when the file cannot be loaded as a bitmap; otherwise the caller owns the result.
HBITMAP loadPictureFile(std::string_view windowsPath) {
    // A path that begins with a backslash lies on the current drive.
    return static_cast<HBITMAP>(
        LoadImageW(nullptr, widen(windowsPath).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

}  // namespace talvane::ui::win32
