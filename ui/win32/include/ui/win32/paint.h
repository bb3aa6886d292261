// The colours and pictures of the native front's forms. A form draws its
// colour and every picture of it into one bitmap of its client area, its
// composed background; transparent labels and the picture controls paint the
// part of it that they cover.
#pragma once

#include <windows.h>

#include <optional>

#include "ui/forms.h"
#include "ui/win32/form.h"

namespace talvane::ui::win32 {

COLORREF rgb(Colour colour);

// Copies the part of the bitmap from origin on into the rectangle.
void copyBitmap(HDC target, HBITMAP bitmap, const RECT& to, POINT origin);

// Drops the form's composed background after a change of its colour or
// pictures, and has the form painted again: the next paint composes it anew.
// Composing waits for the first paint, so that a window shows sooner.
void backgroundChanged(OpenForm& form);
// The form's composed background: its colour and every picture drawn into
// one bitmap of the client area, made now if it is not yet.
HBITMAP composedBackground(OpenForm& form);
// Paints the form's client area from its composed background.
void eraseBackground(OpenForm& form, HDC dc);
// The brush and colours a control of the form is drawn with (answering the
// WM_CTLCOLOR... message); none to leave it to Windows.
std::optional<HBRUSH> controlBrush(OpenForm& form, UINT message, HDC dc, HWND child);

}  // namespace talvane::ui::win32
