// Windows hands a program its arguments as UTF-16; Talvane's programs go on
// with them as UTF-8 text.
#pragma once

#ifdef _WIN32
#include <optional>
#include <string>

namespace talvane::common {

// The UTF-8 form of a UTF-16 text, or nothing when it is not valid UTF-16 (a
// lone surrogate), which no UTF-8 text can stand for.
std::optional<std::string> utf8FromUtf16(const wchar_t* wide);

}  // namespace talvane::common
#endif
