// What the command handlers share: where a command's output goes, the usage
// error one may find while it runs, and the handlers themselves, which the
// command table names.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"

namespace talvane::cli {

// A usage error found while a command runs (a division that names none,
// say); caught by run.
struct UsageFailure {
    UsageError error;
};

// Where a command's output goes, and what it is.
struct Context {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inputIsTerminal;
    // True when what the command prints is its result (a listing, help, a
    // dry run), so that output lost is the command failed; false when the
    // command's result is what it did to a file.
    bool outputIsResult = true;
    // Set when --backup could not make its copy.
    bool backupFailed = false;
    // Set when --list could not write its listing ahead of the edit: why.
    std::optional<std::string> listingFailure = std::nullopt;
    // Set when the outcome line and the listing were written ahead of the
    // edit's writes.
    bool listedAhead = false;
    // Set when the listing was written to a file of its own (--list=FILE).
    bool listedToFile = false;
};

// What an edit prints, instead of its outcome, when the saved game holds
// every value it writes already.
inline constexpr std::string_view kAlreadyEdited = "Already edited, nothing changed";

// Why the standard streams forbid an edit of save (or a revert): standard
// output or error is the saved game itself or one of its backup copies, or
// list (to standard output, unless listToFile) has nowhere to go. Nothing
// when the edit may go on.
std::optional<std::string> refusedStreams(const std::string& save, bool list, bool listToFile);

// The commands.
int listClubs(const Invocation& args, Context& context);
int runInspect(const Invocation& args, Context& context);
int runSaves(const Invocation& args, Context& context);
int runManager(const Invocation& args, Context& context);
int runCash(const Invocation& args, Context& context);
int runTeam(const Invocation& args, Context& context);
int runRevert(const Invocation& args, Context& context);
int runSample(const Invocation& args, Context& context);
int runHelp(const Invocation& args, Context& context);

// The options that stand instead of a command.
int printProgramHelp(const Invocation& args, Context& context);
int printVersion(const Invocation& args, Context& context);
int printCompletion(const Invocation& args, Context& context);
int printManPage(const Invocation& args, Context& context);

}  // namespace talvane::cli
