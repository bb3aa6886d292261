/*
 * Turns arbitrary bytes into text fit for printing, JSON or a hex listing. One strict UTF-8 step
 * measures the sequence at the front of a view, and the loops consume what it measured; at a bad
 * byte the validity check stops, while the replacing and escaping loops deal with that one byte
 * and go on. JSON quoting builds on the replaced text, whereas the hex listing and lowercasing
 * work byte by byte without decoding.
 */
#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>

namespace talvane::common {
namespace {

constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of text, or 0
// when it does not start with one.
std::size_t sequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // The text must not be empty, since its first byte is read without a size check.
    const std::uint8_t first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // These bounds are for the second byte alone; later ones take 0x80 to 0xBF. For E0 80 80, low
    // becomes 0xA0, so the second byte fails and the result is 0.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = first == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;   // no overlong forms
        high = first == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut off by the end of the text gives 0 before
    // byte(1) is read.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void appendHexEscape(std::string& out, std::uint8_t byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

bool isUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string utf8Replaced(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        if (length == 0) {
            result += kReplacement;
            // Dropping a single byte lets a valid character after a bad one survive: E2 82 41
            // gives two replacements, then A.
            text.remove_prefix(1);
        } else {
            result += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return result;
}

std::string shown(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        const auto first = static_cast<std::uint8_t>(text[0]);
        // U+0080 to U+009F are control characters too, encoded as C2 80 to C2 9F; testing the
        // length first guarantees that text[1] exists.
        const bool c1 = length == 2 && first == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0;
        if (length == 0 || first < 0x20 || first == 0x7F) {
            appendHexEscape(result, first);
            text.remove_prefix(1);
        } else if (c1) {
            appendHexEscape(result, first);
            appendHexEscape(result, static_cast<std::uint8_t>(text[1]));
            text.remove_prefix(2);
        } else {
            result += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return result;
}

std::string jsonString(std::string_view text) {
    std::string result = "\"";
    for (const char c : utf8Replaced(text)) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            result += "\\u00";
            result += kHex[byte >> 4];
            result += kHex[byte & 0xF];
        } else {
            result += c;
        }
    }
    return result + "\"";
}

std::string hexBytes(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        result += kHex[byte >> 4];
        result += kHex[byte & 0xF];
    }
    return result;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    // The unsigned char parameter matters: passing tolower a negative char is undefined behaviour.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace talvane::common
