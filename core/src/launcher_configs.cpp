/*
 * Pulls folder paths and other strings out of launcher settings in three text formats: Valve's
 * key-value text, YAML and JSON. Each public function scans its text once from front to back and
 * returns the values in the order found, repeats included. These are narrow readers, not full
 * parsers: the YAML one looks at single lines and the JSON one at strings and the colons after
 * them, so neither knows how deep a key is nested. Broken key-value text or a broken JSON string
 * gives an empty list, while a YAML line that can't be used is just passed over.
 */
#include "core/launcher_configs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace talvane::launchers {
namespace {

// A fixed list, so the answer depends neither on the locale nor on the sign of char, as
// std::isspace would.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool sameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts are needed because std::tolower is undefined for negative values other than
        // EOF, which bytes above 127 can be where char is signed.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool allDigits(std::string_view text) {
    // all_of is true for empty text, so that case is ruled out first.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The tokens of Valve's key-value text: quoted or bare strings and braces.
class VdfTokens {
public:
    // Bad means a quoted string that runs to the end of the text. The string passed to next holds
    // a complete token only after Text.
    enum class Kind { Text, Open, Close, End, Bad };

    explicit VdfTokens(std::string_view text) : text_(text) {}

    Kind next(std::string& value) {
        skipSpaceAndComments();
        if (at_ >= text_.size()) {
            return Kind::End;
        }
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return c == '{' ? Kind::Open : Kind::Close;
        }
        // Cleared only once a string begins, so braces and the end of the text leave the caller's
        // value as it was.
        value.clear();
        if (c != '"') {
            // The first character is already known to be no space, brace or quote, so at least one
            // is consumed and the scan moves on. A "//" inside a bare string belongs to it, since
            // comments are looked for only between tokens.
            while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != '{' && text_[at_] != '}' &&
                   text_[at_] != '"') {
                value.push_back(text_[at_++]);
            }
            return Kind::Text;
        }
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            char ch = text_[at_++];
            if (ch == '\\' && at_ < text_.size()) {
                const char escaped = text_[at_++];
                // An escaped character other than n or t stands for itself, so "C:\\Games" in the
                // text is read as C:\Games.
                ch = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
            value.push_back(ch);
        }
        if (at_ >= text_.size()) {
            return Kind::Bad;  // a string never closed
        }
        ++at_;
        return Kind::Text;
    }

private:
    void skipSpaceAndComments() {
        while (at_ < text_.size()) {
            if (isSpace(text_[at_])) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                const std::size_t end = text_.find('\n', at_);
                // Stops on the line break itself, which the next round skips as space. A comment
                // on the last line may have none and then runs to the end.
                at_ = end == std::string_view::npos ? text_.size() : end;
            } else {
                return;
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A YAML scalar written in the plain form or in quotes, as a value; nothing
// for the other forms.
std::optional<std::string> yamlScalar(std::string_view text) {
    // Also removes the carriage return that a Windows line ending leaves on the line.
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const char quote = text.front();
    if (quote == '\'' || quote == '"') {
        std::string value;
        std::size_t at = 1;
        // Leaves at on the closing quote, or at the end when there is none. What follows the
        // closing quote, such as a comment, is ignored.
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (c == quote) {
                // '' stands for one ' in single quotes.
                if (quote == '\'' && at + 1 < text.size() && text[at + 1] == '\'') {
                    value.push_back('\'');
                    ++at;
                    continue;
                }
                break;
            }
            if (quote == '"' && c == '\\' && at + 1 < text.size()) {
                const char escaped = text[++at];
                value.push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped);
                continue;
            }
            value.push_back(c);
        }
        if (at >= text.size()) {
            return std::nullopt;  // never closed
        }
        return value.empty() ? std::nullopt : std::optional<std::string>(value);
    }
    // These characters start lists, maps, block text, anchors, aliases, tags or comments, or may
    // not begin a plain value.
    if (std::string_view("[{|>&*!%@`#").find(quote) != std::string_view::npos) {
        return std::nullopt;
    }
    // A comment ends a plain value where " #" begins.
    if (const std::size_t comment = text.find(" #"); comment != std::string_view::npos) {
        // For example, "/games # main" becomes "/games". A # with no space before it stays part of
        // the value.
        text = text.substr(0, comment);
        while (!text.empty() && isSpace(text.back())) {
            text.remove_suffix(1);
        }
    }
    // YAML's ways to write no value. Quoted text returned earlier, so "null" in quotes remains a
    // string.
    if (text == "~" || sameText(text, "null")) {
        return std::nullopt;
    }
    return std::string(text);
}

// Appends the code point to out as UTF-8.
void appendUtf8(std::uint32_t point, std::string& out) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        // The lead byte takes the top bits and each further byte the next six: 0xE9 becomes 0xC3
        // 0xA9.
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

// Reads the first four characters as a hexadecimal number and ignores what follows: "00e9" gives
// 233. Fewer than four characters, or one that is no hex digit, gives nothing.
std::optional<std::uint32_t> hexQuad(std::string_view text) {
    if (text.size() < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text.substr(0, 4)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The JSON string that starts after the quote at text[at]; at is left after
// its closing quote. Nothing when it is never closed or holds a bad escape.
std::optional<std::string> jsonString(std::string_view text, std::size_t& at) {
    std::string value;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '"') {
            return value;
        }
        if (c != '\\') {
            value.push_back(c);
            continue;
        }
        if (at >= text.size()) {
            return std::nullopt;
        }
        const char escaped = text[at++];
        switch (escaped) {
            case 'b': value.push_back('\b'); break;
            case 'f': value.push_back('\f'); break;
            case 'n': value.push_back('\n'); break;
            case 'r': value.push_back('\r'); break;
            case 't': value.push_back('\t'); break;
            case 'u': {
                auto point = hexQuad(text.substr(at));
                if (!point) {
                    return std::nullopt;
                }
                // Passes the four digits; the backslash and the u are behind already.
                at += 4;
                // A surrogate pair stands for one code point beyond the first plane.
                if (*point >= 0xD800 && *point < 0xDC00 && text.substr(at, 2) == "\\u") {
                    const auto low = hexQuad(text.substr(at + 2));
                    if (low && *low >= 0xDC00 && *low < 0xE000) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600. The 6 then passes the second half's backslash, u and digits.
                        point = 0x10000 + ((*point - 0xD800) << 10) + (*low - 0xDC00);
                        at += 6;
                    }
                }
                appendUtf8(*point, value);
                break;
            }
            // Covers the quote, the backslash and the slash, which stand for themselves.
            default: value.push_back(escaped); break;
        }
    }
    return std::nullopt;
}

}  // namespace

// Reads the text as pairs of a key and either a string or a block. depth counts the open blocks: 1
// inside the outermost one, 2 inside a library's. Block names are not checked. Broken text gives
// an empty list even when folders were found before the break.
std::vector<std::string> steamLibraryFolders(std::string_view vdf) {
    std::vector<std::string> folders;
    VdfTokens tokens(vdf);
    int depth = 0;
    std::string key;
    std::string value;
    for (;;) {
        switch (tokens.next(key)) {
            // Text that ends inside an open block counts as cut off, and its folders are dropped.
            case VdfTokens::Kind::End: return depth == 0 ? folders : std::vector<std::string>();
            case VdfTokens::Kind::Bad:
            case VdfTokens::Kind::Open:  // a block with no name
                return {};
            case VdfTokens::Kind::Close:
                if (--depth < 0) {
                    return {};
                }
                // A closing brace has no value after it, so this goes on with the next key instead
                // of reading one.
                continue;
            case VdfTokens::Kind::Text: break;
        }
        switch (tokens.next(value)) {
            case VdfTokens::Kind::Open: ++depth; break;
            case VdfTokens::Kind::Text:
                // "path" inside a numbered library's block, or a numbered
                // library given by its path alone (the older form).
                if (!value.empty() && ((depth == 2 && sameText(key, "path")) || (depth == 1 && allDigits(key)))) {
                    folders.push_back(value);
                }
                break;
            // A key followed by a closing brace, the end of the text or an unclosed string has no
            // value.
            default: return {};
        }
    }
}

// Takes a key wherever it stands at the start of a line, whatever its indentation. Keys must match
// exactly, case included.
std::vector<std::string> yamlValues(std::string_view yaml, const std::vector<std::string_view>& keys) {
    std::vector<std::string> values;
    std::size_t start = 0;
    while (start < yaml.size()) {
        std::size_t end = yaml.find('\n', start);
        if (end == std::string_view::npos) {
            end = yaml.size();
        }
        std::string_view line = yaml.substr(start, end - start);
        // Moved on before the checks below, because each continue relies on it to reach the next
        // line.
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        // A list item may hold a map: "- prefix: ...".
        if (line.starts_with("- ")) {
            line.remove_prefix(2);
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon + 1 >= line.size() || !isSpace(line[colon + 1])) {
            continue;
        }
        std::string_view key = line.substr(0, colon);
        // A quoted key loses its quotes but its escapes are not decoded. The length test keeps a
        // lone quote from matching itself as both ends.
        if (key.size() >= 2 && (key.front() == '"' || key.front() == '\'') && key.back() == key.front()) {
            key = key.substr(1, key.size() - 2);
        }
        if (std::ranges::find(keys, key) == keys.end()) {
            continue;
        }
        std::string_view rest = line.substr(colon + 1);
        while (!rest.empty() && isSpace(rest.front())) {
            rest.remove_prefix(1);
        }
        if (auto value = yamlScalar(rest)) {
            values.push_back(std::move(*value));
        }
    }
    return values;
}

// Goes from string to string and treats one followed by a colon as a member's name. Reading
// strings whole keeps quotes and colons inside them from being mistaken for structure.
std::vector<std::string> jsonStringValues(std::string_view json, std::string_view key) {
    std::vector<std::string> values;
    std::size_t at = 0;
    while ((at = json.find('"', at)) != std::string_view::npos) {
        ++at;
        const auto name = jsonString(json, at);
        if (!name) {
            return {};
        }
        std::size_t next = at;
        while (next < json.size() && isSpace(json[next])) {
            ++next;
        }
        if (next >= json.size() || json[next] != ':' || *name != key) {
            continue;  // a value, or another member's name
        }
        ++next;
        while (next < json.size() && isSpace(json[next])) {
            ++next;
        }
        // When the value is no string, at still stands just after the name, so members inside an
        // object or array given there are searched too.
        if (next < json.size() && json[next] == '"') {
            // Continues after the value, so its text is not looked at again as a possible name.
            at = next + 1;
            auto value = jsonString(json, at);
            if (!value) {
                return {};
            }
            if (!value->empty()) {
                values.push_back(std::move(*value));
            }
        }
    }
    return values;
}

}  // namespace talvane::launchers
