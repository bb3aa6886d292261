/*
 * Converts a null-terminated Windows wide string to UTF-8 in two calls, one to measure and one to
 * fill, giving nullopt for invalid UTF-16 instead of substituting characters.
 */
#include "common/utf16.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>

namespace talvane::common {

std::optional<std::string> utf8FromUtf16(const wchar_t* wide) {
    const int wideLength = static_cast<int>(std::wcslen(wide));
    // The API fails on a zero length, so an empty string is answered here.
    if (wideLength == 0) {
        return std::string();
    }
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, utf8.data(), size, nullptr, nullptr) !=
        size) {
        return std::nullopt;
    }
    return utf8;
}

}  // namespace talvane::common
#endif
