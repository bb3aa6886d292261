/*
 * Builds roff source: roff escapes one piece of text, and manHeader puts such pieces together into
 * the lines that open a page.
 */
#include "common/manual_page.h"

#include <algorithm>
#include <cctype>

namespace talvane::common {

std::string roff(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '\\') {
            result += "\\e";
        } else if (c == '-') {
            result += "\\-";
        } else {
            result += c;
        }
    }
    // Only the first character is looked at, so text should be a single line. The "\&" prints
    // nothing but keeps the dot from starting the line.
    if (!result.empty() && (result[0] == '.' || result[0] == '\'')) {
        result.insert(0, "\\&");
    }
    return result;
}

std::string manHeader(std::string_view name, std::string_view version, std::string_view summary) {
    std::string page = ".\\\" Made by talvane-cli --print-man; edit the program's command table instead.\n";
    std::string upper(name);
    // Taken as unsigned char because toupper is undefined for negative values.
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    page += ".TH " + roff(upper) + " 1 \"\" \"Talvane " + std::string(version) + "\" \"User Commands\"\n";
    page += ".SH NAME\n" + roff(name) + " \\- " + roff(summary) + "\n";
    return page;
}

}  // namespace talvane::common
