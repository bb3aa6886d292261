// The command-line front: the window's three edits, the club list, a look
// into a saved game, undo and a sample saved game, over the same core calls
// the window makes.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "common/exit_status.h"

namespace talvane::cli {

// Exit statuses: those of every Talvane program.
using common::ExitStatus;
using enum common::ExitStatus;

// Runs the command line given by args (without the program name; UTF-8
// text), reading answers from in. inputIsTerminal tells whether someone may
// be typing them. Returns the exit status.
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal = false);

}  // namespace talvane::cli
