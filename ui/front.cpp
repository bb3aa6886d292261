#include "ui/front.h"

namespace talvane::ui {

Message Message::exclamation(std::string_view title, std::string_view text) {
    return {Kind::Exclamation, std::string(title), std::string(text)};
}

Message Message::yesNo(std::string_view title, std::string_view text) {
    return {Kind::YesNo, std::string(title), std::string(text)};
}

}  // namespace talvane::ui
