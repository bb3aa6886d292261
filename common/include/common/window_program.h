// The window's program's own arguments: --help and --version, answered
// without opening the window, and the saved game to open in it; and its
// manual page.
#pragma once

#include <filesystem>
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

// What the window opens with: the saved game named on its command line, or a
// usage error already reported.
struct WindowStart {
    std::optional<std::filesystem::path> savedGame;
    // Set after a usage error: the program ends with this status.
    std::optional<int> exitStatus;
};

// Reads the arguments that follow the program's name, once the window's
// toolkit has taken its own: at most one saved game (UTF-8 text on Windows,
// the system's bytes elsewhere), "--" before a name that begins with "-".
// An option, or a second name, is a usage error, reported on err.
WindowStart windowStart(std::span<const std::string> args, std::ostream& err);

}  // namespace talvane::common
