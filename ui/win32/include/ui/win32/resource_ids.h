// Identifiers of the native window's own resources (ui/win32/talvane_win32.rc).
#pragma once

#define IDB_TALVANE_LOGO 201
#define IDB_TALVANE_TITLE 202
#define IDB_TALVANE_SMALL 203
#define IDB_TALVANE_ABOUT 204
