/*
 * Builds messages that own copies of their title and text, and fits their line breaks to what the
 * display needs. It also handles a control that no open form has: a debug build reports it and
 * aborts, while a build with NDEBUG carries on.
 */
#include "ui/front.h"

#include <cstdio>
#include <cstdlib>

namespace talvane::ui {

Message Message::exclamation(std::string_view title, std::string_view text) {
    return {Kind::Exclamation, std::string(title), std::string(text)};
}

Message Message::yesNo(std::string_view title, std::string_view text) {
    return {Kind::YesNo, std::string(title), std::string(text)};
}

Message Message::information(std::string_view title, std::string_view text) {
    return {Kind::Information, std::string(title), std::string(text)};
}

Message Message::caution(std::string_view title, std::string_view text) {
    return {Kind::Caution, std::string(title), std::string(text)};
}

// Works character by character, so a "\r\n" pair yields two breaks: "a\r\nb" with "|" becomes
// "a||b".
std::string Message::textWithBreaks(std::string_view lineBreak) const {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            shown += lineBreak;
        } else {
            shown += c;
        }
    }
    return shown;
}

void unknownControl([[maybe_unused]] ControlRef control) {
#ifndef NDEBUG
    // A string_view need not end in a null, so each name is printed with its length.
    std::fprintf(stderr, "talvane: no control %.*s on an open form %.*s\n", static_cast<int>(control.control.size()),
                 control.control.data(), static_cast<int>(control.form.size()), control.form.data());
    std::abort();
#endif
}

}  // namespace talvane::ui
