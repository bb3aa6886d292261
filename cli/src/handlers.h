// What the command handlers share: where a command's output goes, and what a
// handler hands back: the exit status it ended with, or the CliFailure that
// stopped it. The table (commands.cpp) names each handler; a command's
// handler lives in a file of its own, cli/src/*.cpp.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/failure.h"
#include "core/edit_outcome.h"
#include "core/saved_game_file.h"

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
// Every stream that may write into one of those files is first silenced
// (the null device put in its place), so that not even the refusal's message
// reaches it.
std::optional<std::string> refusedStreams(const std::string& save, bool list, bool listToFile);

// What a command that would write save does when the game is running from
// save's game folder (it would write over the edit when it saves): refused
// with status 1 before anything is read, unless forced (then said, and the
// command goes on) or a dry run (only warned of). forceAlso tells what else
// --force does for this command, for the refusal's hint.
CliResult<bool> refuseWhileTheGameRuns(const std::string& save, bool force, bool dryRun, Context& context,
                                       std::string_view forceAlso = {});

// Silences every standard stream that may write into a file that one of args
// names (a word, or the value of --option=VALUE): for a command line that is
// refused before the edit's own guard has run (mistyped, say), whose saved
// game is not known yet.
void silenceStreamsOnFilesNamed(std::span<const std::string> args);

// The saved game opened for an edit or a revert (the opener of its
// EditOptions), refused, with that stream silenced, when standard output or
// error writes into the very file that was opened: a file renamed over the
// saved game after refusedStreams looked is caught here, before the first
// write.
Result<std::unique_ptr<FileBackend>> openUnlessAStandardStream(const std::filesystem::path& path, AccessMode mode);

}  // namespace talvane::cli
