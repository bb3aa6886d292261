// What the command handlers share: where a command's output goes, and what a
// handler hands back: the exit status it ended with, or the CliFailure that
// stopped it. The table (commands.cpp) names each handler; a command's
// handler lives in a file of its own, cli/src/*.cpp.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/failure.h"
#include "core/edit_outcome.h"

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

// What an edit prints, instead of its outcome, when the saved game holds
// every value it writes already.
inline constexpr std::string_view kAlreadyEdited = "Already edited, nothing changed";

// The first line an edit (or its dry run) prints of its outcome, which inspect
// gives for each edit too: "Patched", "Patched 16" (with countRecords, the
// player records), "NotFound" ..., or kAlreadyEdited for an edit whose every
// byte holds its value already (EditOutcome::changesNothing).
std::string outcomeLine(EditOutcome::Kind kind, bool alreadyEdited, bool countRecords, std::uint32_t records);

// Why the standard streams forbid an edit of save (or a revert): standard
// output or error is the saved game itself or one of its backup copies, or
// list (to standard output, unless listToFile) has nowhere to go. Nothing
// when the edit may go on.
std::optional<std::string> refusedStreams(const std::string& save, bool list, bool listToFile);

// What a command that would write save does when the game is running from
// save's game folder (it would write over the edit when it saves): refused
// with status 1 before anything is read, unless forced (then said, and the
// command goes on) or a dry run (only warned of). forceAlso tells what else
// --force does for this command, for the refusal's hint.
CliResult<bool> refuseWhileTheGameRuns(const std::string& save, bool force, bool dryRun, Context& context,
                                       std::string_view forceAlso = {});

}  // namespace talvane::cli
