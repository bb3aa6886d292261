// How the command line reports what stopped it: a CliResult holds either a
// value or the CliFailure that prevented it (the core's Result, with the
// command line's failure in place of a file's). Parsing, looking a name up
// and every command's handler answer this way; only run() says the failure
// and turns it into the exit status.
#pragma once

#include <string>

#include "common/exit_status.h"
#include "core/result.h"

namespace talvane::cli {

struct CommandSpec;

// What stopped a command line, and the exit status it ends with.
struct CliFailure {
    common::ExitStatus status = common::kExitFileError;
    // Said on standard error, each line after "talvane-cli: "; empty when
    // the command has said it already.
    std::string message;
    // A command line that cannot be run as typed is followed by the help
    // that tells more: the command's usage line and help, or with no
    // command the program's. Any other failure (a saved game that cannot
    // be read, a listing refused) is said alone.
    bool mistyped = false;
    const CommandSpec* command = nullptr;
};

// A command line typed wrongly: exit status 2, followed by the usage line of
// command (or the pointer to the program's help, for none).
CliFailure usageFailure(std::string message, const CommandSpec* command = nullptr);
// Anything else that stopped a command, with its exit status.
CliFailure failure(common::ExitStatus status, std::string message);

// A value of T, or the CliFailure that prevented it (see core/result.h).
template <typename T>
using CliResult = Result<T, CliFailure>;

}  // namespace talvane::cli
