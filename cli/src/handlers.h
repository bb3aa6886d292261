// What the command handlers share: where a command's output goes, and what a
// handler hands back: the exit status it ended with, or the CliFailure that
// stopped it. The table (commands.cpp) names each handler; a command's
// handler lives in a file of its own, cli/src/*.cpp.
#pragma once

#include <istream>
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/failure.h"

namespace talvane::cli {

// Where a command's output goes, and whether someone may be typing answers.
struct Context {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inputIsTerminal;
};

// What a handler hands back.
using Handled = CliResult<ExitStatus>;

}  // namespace talvane::cli
