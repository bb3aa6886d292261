#include "cli/cli.h"

#include <istream>
#include <ostream>
#include <string>
#include <variant>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "common/standard_output.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

// Output lost is the command failed when the output is its result; after a
// real edit, whose status tells what happened to the file, it is said on
// standard error.
int finish(int status, Context& context) {
    const auto failure = common::flushFailure(context.out);
    if (!failure || context.listingFailure) {  // the listing's failure is said already
        return status;
    }
    context.err << "talvane-cli: cannot write to standard output: " << *failure << '\n';
    return context.outputIsResult ? kExitFileError : status;
}

}  // namespace

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal) {
    Context context{in, out, err, inputIsTerminal};
    if (args.empty()) {
        err << programHelp();
        return kExitUsage;
    }
    const auto usage = [&err](const UsageError& error) {
        err << "talvane-cli: " << error.message << '\n';
        if (error.command != nullptr) {
            err << "Usage: " << usageLine(*error.command) << "\n(see 'talvane-cli " << error.command->name
                << " --help')\n";
        } else {
            err << "(see 'talvane-cli --help')\n";
        }
        return kExitUsage;
    };
    auto parsed = parseArguments(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        return usage(*error);
    }
    const Invocation& invocation = std::get<Invocation>(parsed);
    try {
        if (invocation.programOption != nullptr) {
            return finish(invocation.programOption->run(invocation, context), context);
        }
        if (invocation.help) {
            out << commandHelp(*invocation.command);
            return finish(kExitSuccess, context);
        }
        return finish(invocation.command->run(invocation, context), context);
    } catch (const UsageFailure& failure) {
        return usage(failure.error);
    }
}

}  // namespace talvane::cli
