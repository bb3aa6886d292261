// The window's program's own arguments, --help and --version, answered
// without opening the window; and its manual page.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace talvane::common {

// The window's program's help.
std::string windowHelp();
// Its manual page.
std::string windowManPage(std::string_view version);

// Answers --help and --version. Returns the exit status when the program
// should end without opening its window.
std::optional<int> runWindowArguments(std::span<const std::string> args, std::ostream& out, std::ostream& err);
// The same for main's arguments, printing to the standard streams.
std::optional<int> windowArguments(int argc, char** argv);

}  // namespace talvane::common
