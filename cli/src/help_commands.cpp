// help, and the options that stand instead of a command: --help, --version,
// --print-completion and --print-man.
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

#include "cli/commands.h"
#include "common/program.h"
#include "common/text.h"
#include "common/window_program.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

using common::shown;

}  // namespace

int runHelp(const Invocation& args, Context& context) {
    if (args.positional.empty()) {
        context.out << programHelp();
        return kExitSuccess;
    }
    auto named = commandNamed(args.positional[0], args.command);
    if (auto* error = std::get_if<UsageError>(&named)) {
        throw UsageFailure{std::move(*error)};
    }
    context.out << commandHelp(*std::get<const CommandSpec*>(named));
    return kExitSuccess;
}

int printProgramHelp(const Invocation& /*args*/, Context& context) {
    context.out << programHelp();
    return kExitSuccess;
}

int printVersion(const Invocation& /*args*/, Context& context) {
    context.out << common::kCommandLineProgram << ' ' << common::kVersion << '\n';
    return kExitSuccess;
}

int printCompletion(const Invocation& args, Context& context) {
    if (args.programValue != "bash") {
        throw UsageFailure{UsageError{"no completion for the shell '" + shown(args.programValue.value_or("")) +
                                      "'; there is one for bash"}};
    }
    context.out << bashCompletion();
    return kExitSuccess;
}

int printManPage(const Invocation& args, Context& context) {
    const std::string program = args.programValue.value_or(std::string(common::kCommandLineProgram));
    if (program == common::kCommandLineProgram) {
        context.out << manPage(common::kVersion);
    } else if (program == common::kWindowProgram) {
        context.out << common::windowManPage(common::kVersion);
    } else {
        throw UsageFailure{UsageError{"no manual page for '" + shown(program) + "'"}};
    }
    return kExitSuccess;
}

}  // namespace talvane::cli
