// Text the programs write about names they were given: for a terminal, and
// for JSON. A file name is bytes, not always UTF-8, and may hold control
// characters that a terminal would obey.
#pragma once

#include <string>
#include <string_view>

namespace talvane::common {

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool isUtf8(std::string_view text);

// The text with each byte that is not part of well-formed UTF-8 replaced by
// U+FFFD.
std::string utf8Replaced(std::string_view text);

// The text as it is safe to show on a terminal: control characters (C0, DEL
// and the C1 range) and bytes that are not UTF-8 are shown as \xNN, so that
// nothing in a name can move the cursor or recolour the terminal. Everything
// else, a Windows path's backslashes included, is shown as it is; the JSON
// output gives a name exactly.
std::string shown(std::string_view text);

// A JSON string, quotes included, that is always valid UTF-8: control
// characters escaped, bytes that are not UTF-8 replaced by U+FFFD.
std::string jsonString(std::string_view text);

// The bytes as lower-case hexadecimal, two digits each.
std::string hexBytes(std::string_view bytes);

// The text in lower case, byte by byte (its ASCII letters in the C locale).
std::string lowered(std::string_view text);

}  // namespace talvane::common
