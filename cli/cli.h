// The command-line front: the window's three edits, the club list and a
// sample saved game, over the same core calls the window makes.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace talvane::cli {

// Exit statuses.
enum ExitStatus : int {
    kExitPatched = 0,
    kExitFileError = 1,
    kExitUsage = 2,
    kExitNotFound = 3,
    kExitNotManager = 4,
    kExitDeclined = 5,
    kExitEndOfFile = 6,
};

// Runs the command line given by args (without the program name; UTF-8
// text), reading answers from in. Returns the exit status.
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace talvane::cli
