// Identifiers of the native window's own resources (ui/win32/talvane_win32.rc).
#pragma once

// The pictures at 96 dots per inch, as bitmaps.
#define IDB_TALVANE_LOGO 201
#define IDB_TALVANE_TITLE 202
#define IDB_TALVANE_SMALL 203
#define IDB_TALVANE_ABOUT 204
// The same pictures at twice their size, as PNG files (RCDATA): the ones the
// Qt window shows on screens of pixel ratio 2.
#define IDR_TALVANE_LOGO_2X 211
#define IDR_TALVANE_TITLE_2X 212
#define IDR_TALVANE_SMALL_2X 213
#define IDR_TALVANE_ABOUT_2X 214
