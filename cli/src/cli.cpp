#include "cli/cli.h"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/failure.h"
#include "common/standard_output.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

// Says what stopped the command line on standard error, each line after the
// program's name; a command line typed wrongly is followed by the help that
// tells more.
void say(const CliFailure& failure, std::ostream& err) {
    std::string_view text = failure.message;
    while (!text.empty()) {
        const auto end = text.find('\n');
        err << "talvane-cli: " << text.substr(0, end) << '\n';
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    if (!failure.mistyped) {
        return;
    }
    if (failure.command != nullptr) {
        err << "Usage: " << usageLine(*failure.command) << "\n(see 'talvane-cli " << failure.command->name
            << " --help')\n";
    } else {
        err << "(see 'talvane-cli --help')\n";
    }
}

// Whether what the command printed is its result (a listing, help, a dry
// run), so that output lost is the command failed, or tells what it did to a
// file, whose status then still stands.
bool outputIsResult(const Invocation& invocation) {
    return invocation.command == nullptr || invocation.help || !invocation.command->writes ||
           invocation.has(option::kDryRun);
}

Handled dispatch(const Invocation& invocation, Context& context) {
    if (invocation.programOption != nullptr) {
        return invocation.programOption->run(invocation, context);
    }
    if (invocation.help) {
        // Asked of an edit before its guard has run: not into a saved game
        // named beside --help (`team --help GAME1.001 >> GAME1.001`).
        if (invocation.command->writes) {
            silenceStreamsOnFilesNamed(invocation.positional);
        }
        context.out << commandHelp(*invocation.command);
        return kExitSuccess;
    }
    return invocation.command->run(invocation, context);
}

}  // namespace

CliFailure usageFailure(std::string message, const CommandSpec* command) {
    return CliFailure{kExitUsage, std::move(message), true, command};
}

CliFailure failure(ExitStatus status, std::string message) {
    return CliFailure{status, std::move(message)};
}

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal) {
    if (args.empty()) {
        err << programHelp();
        return kExitUsage;
    }
    const CliResult<Invocation> parsed = parseArguments(args);
    if (!parsed) {
        // Not even this refusal goes into a saved game named on the command
        // line (`2>> GAME1.001`).
        silenceStreamsOnFilesNamed(args);
        say(parsed.failure(), err);
        return parsed.failure().status;
    }
    Context context{in, out, err, inputIsTerminal};
    const Handled handled = dispatch(*parsed, context);
    ExitStatus status = kExitSuccess;
    if (handled) {
        status = *handled;
    } else {
        say(handled.failure(), err);
        status = handled.failure().status;
    }
    const auto lost = common::flushFailure(out);
    // A file failure says all: an edit whose listing could not be written
    // has said so already.
    if (!lost || (!handled && status == kExitFileError)) {
        return status;
    }
    err << "talvane-cli: cannot write to standard output: " << *lost << '\n';
    return outputIsResult(*parsed) ? kExitFileError : status;
}

}  // namespace talvane::cli
