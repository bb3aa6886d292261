// The pieces of a manual page (roff, man(7)) that both programs' pages share.
#pragma once

#include <string>
#include <string_view>

namespace talvane::common {

// The text escaped for a roff line: backslashes, hyphens of options, and a
// leading dot or quote that roff would take for a request.
std::string roff(std::string_view text);

// The opening of a page: the note that it is made, its title and its NAME
// section.
std::string manHeader(std::string_view name, std::string_view version, std::string_view summary);

}  // namespace talvane::common
