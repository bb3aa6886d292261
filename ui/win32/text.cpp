/*
 * Converts between the program's UTF-8 strings and the UTF-16 that the Windows calls take, and
 * reads a window's text.
 */
#include "ui/win32/text.h"

namespace talvane::ui::win32 {

std::wstring widen(std::string_view text) {
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    // The first call only measures, the second fills. With an explicit length no terminator is
    // counted: the two bytes of "é" give a length of 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Line feeds become CR LF and existing carriage returns are dropped, so "a\nb" and "a\r\nb" both
// give "a\r\nb".
std::wstring labelText(std::string_view text) {
    std::wstring wide;
    for (const wchar_t c : widen(text)) {
        if (c == L'\n') {
            wide += L"\r\n";
        } else if (c != L'\r') {
            wide += c;
        }
    }
    return wide;
}

std::wstring windowText(HWND hwnd) {
    // One more for the terminator that GetWindowTextW writes; the resize then cuts the string to
    // the characters really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace talvane::ui::win32
