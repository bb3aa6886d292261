#include "ui/win32/paint.h"

#include <algorithm>

#include "ui/win32/dpi.h"
#include "ui/win32/pictures.h"

namespace talvane::ui::win32 {
namespace {

// Draws a bitmap into the rectangle: the embedded pictures scaled to it with
// their transparency (made at its size, so scaled only where the larger
// picture could not be read), a picture file at its own size at 96 dots per
// inch, scaled by the form's resolution and clipped.
void drawBitmap(HDC target, HBITMAP bitmap, const RECT& to, bool own, int dpi) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HDC source = CreateCompatibleDC(target);
    const HGDIOBJ old = SelectObject(source, bitmap);
    SetStretchBltMode(target, HALFTONE);
    SetBrushOrgEx(target, 0, 0, nullptr);
    if (info.bmBitsPixel == 32 && own) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(target, to.left, to.top, to.right - to.left, to.bottom - to.top, source, 0, 0, info.bmWidth,
                      info.bmHeight, blend);
    } else {
        const int wide = MulDiv(info.bmWidth, dpi, kDefaultDpi);
        const int high = MulDiv(info.bmHeight, dpi, kDefaultDpi);
        const int width = std::min<int>(wide, to.right - to.left);
        const int height = std::min<int>(high, to.bottom - to.top);
        if (wide == info.bmWidth && high == info.bmHeight) {
            BitBlt(target, to.left, to.top, width, height, source, 0, 0, SRCCOPY);
        } else {
            // The part of the picture that the clipped rectangle shows.
            StretchBlt(target, to.left, to.top, width, height, source, 0, 0, MulDiv(width, info.bmWidth, wide),
                       MulDiv(height, info.bmHeight, high), SRCCOPY);
        }
    }
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

COLORREF rgb(Colour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// The origin is the point of the bitmap that lands on the rectangle's top left corner; nothing is
// scaled.
void copyBitmap(HDC target, HBITMAP bitmap, const RECT& to, POINT origin) {
    HDC source = CreateCompatibleDC(target);
    const HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(target, to.left, to.top, to.right - to.left, to.bottom - to.top, source, origin.x, origin.y, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void backgroundChanged(OpenForm& form) {
    // Bitmap and brush are made and dropped together, so testing one is enough.
    if (form.background != nullptr) {
        DeleteObject(form.background);
        DeleteObject(form.backgroundBrush);
        form.background = nullptr;
        form.backgroundBrush = nullptr;
    }
    InvalidateRect(form.hwnd, nullptr, TRUE);
    for (const Item& it : form.items) {
        if (it.spec->kind == ControlKind::Picture && it.hwnd != nullptr) {
            // Picture windows show a copy of the composed background, so they are stale too. They
            // cover their whole area when painting and need no erase.
            InvalidateRect(it.hwnd, nullptr, FALSE);
        }
    }
}

HBITMAP composedBackground(OpenForm& form) {
    if (form.background != nullptr) {
        return form.background;
    }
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
    // Pictures in the forms' order: the background first. The embedded ones
    // are read now, the first time they are drawn.
    for (Item& it : form.items) {
        if (it.spec->kind == ControlKind::Picture && !it.pictureRead) {
            it.picture = loadOwnPicture(form.instance, it.spec->picture,
                                        SIZE{it.at.right - it.at.left, it.at.bottom - it.at.top});
            it.pictureRead = true;
        }
        if (it.spec->kind == ControlKind::Picture && it.picture != nullptr) {
            drawBitmap(dc, it.picture, it.at, it.spec->picture != PictureId::Background, form.dpi);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    form.background = composed;
    form.backgroundBrush = CreatePatternBrush(composed);
    return composed;
}

void eraseBackground(OpenForm& form, HDC dc) {
    RECT client;
    GetClientRect(form.hwnd, &client);
    copyBitmap(dc, composedBackground(form), client, POINT{0, 0});
}

// An empty result leaves the colours to the default window procedure. An item's own brush comes
// first, then the form's background for transparent items, statics and buttons.
std::optional<HBRUSH> controlBrush(OpenForm& form, UINT message, HDC dc, HWND child) {
    const Item* it = form.itemOf(child);
    if (it == nullptr) {
        return std::nullopt;
    }
    if (it->foreground) {
        SetTextColor(dc, rgb(*it->foreground));
    }
    if (it->brush != nullptr) {
        SetBkColor(dc, rgb(*it->background));
        return it->brush;
    }
    if (it->spec->transparent || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
        // The form's own background, picture included, as if the control had
        // none.
        SetBkMode(dc, TRANSPARENT);
        RECT at;
        GetWindowRect(it->hwnd, &at);
        MapWindowPoints(nullptr, form.hwnd, reinterpret_cast<POINT*>(&at), 2);
        // Shifts the pattern so that it continues the form's: for a control at 40, 25 the origin
        // becomes -40, -25, and the brush pixel 40, 25 falls on its top left corner.
        SetBrushOrgEx(dc, -at.left, -at.top, nullptr);
        // Called for its effect: it makes sure that backgroundBrush exists.
        composedBackground(form);
        return form.backgroundBrush;
    }
    return std::nullopt;
}

}  // namespace talvane::ui::win32
