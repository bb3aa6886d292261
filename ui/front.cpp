#include "ui/front.h"

namespace talvane::ui {

Message Message::exclamation(std::string_view title, std::string_view text) {
    return {Kind::Exclamation, std::string(title), std::string(text)};
}

Message Message::yesNo(std::string_view title, std::string_view text) {
    return {Kind::YesNo, std::string(title), std::string(text)};
}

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

}  // namespace talvane::ui
