// Texts between the flows (UTF-8) and Windows (UTF-16).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace talvane::ui::win32 {

std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// A label's text as Windows draws it: line feeds become CR LF.
std::wstring labelText(std::string_view text);

// The text of a window (a control's, a caption).
std::wstring windowText(HWND hwnd);

}  // namespace talvane::ui::win32
