// What the command handlers share: where a command's output goes, and the
// handlers themselves, which the command table names. A handler returns the
// exit status it ended with, or the CliFailure that stopped it.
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

// The commands.
Handled listClubs(const Invocation& args, Context& context);
Handled runInspect(const Invocation& args, Context& context);
Handled runSaves(const Invocation& args, Context& context);
Handled runManager(const Invocation& args, Context& context);
Handled runCash(const Invocation& args, Context& context);
Handled runTeam(const Invocation& args, Context& context);
Handled runRevert(const Invocation& args, Context& context);
Handled runSample(const Invocation& args, Context& context);
Handled runHelp(const Invocation& args, Context& context);

// The options that stand instead of a command.
Handled printProgramHelp(const Invocation& args, Context& context);
Handled printVersion(const Invocation& args, Context& context);
Handled printCompletion(const Invocation& args, Context& context);
Handled printManPage(const Invocation& args, Context& context);

}  // namespace talvane::cli
