// help, and the options that stand instead of a command: --help, --version,
// --print-completion and --print-man.
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "cli/commands.h"
#include "common/program.h"
#include "common/text.h"
#include "common/window_program.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

using common::shown;

}  // namespace

// Without a name the whole program's help is printed. With one, commandNamed looks it up, and its
// failure is handed back as it stands, before anything has been written to out.
Handled runHelp(const Invocation& args, Context& context) {
    if (args.positional.empty()) {
        context.out << programHelp();
        return kExitSuccess;
    }
    auto named = commandNamed(args.positional[0], args.command);
    if (!named) {
        return std::move(named).failure();
    }
    // The first star takes the value out of the result, the second follows it to the command
    // itself. Both rely on the check above.
    context.out << commandHelp(**named);
    return kExitSuccess;
}

Handled printProgramHelp(const Invocation& /*args*/, Context& context) {
    context.out << programHelp();
    return kExitSuccess;
}

Handled printVersion(const Invocation& /*args*/, Context& context) {
    context.out << common::kCommandLineProgram << ' ' << common::kVersion << '\n';
    return kExitSuccess;
}

// The shell's name is compared exactly, so "Bash" is refused although "bash" is served. The
// refusal quotes the name through shown and comes back as a usage failure, with nothing written to
// out.
Handled printCompletion(const Invocation& args, Context& context) {
    const std::string shell = args.programValue.value_or("");
    if (shell == "bash") {
        context.out << bashCompletion();
    } else if (shell == "zsh") {
        context.out << zshCompletion();
    } else if (shell == "fish") {
        context.out << fishCompletion();
    } else {
        return usageFailure("no completion for the shell '" + shown(shell) + "'; there is one for bash, zsh and fish");
    }
    return kExitSuccess;
}

// Without a value the page is the command-line program's own. Only the two exact program names are
// served, and both pages take the same version constant.
Handled printManPage(const Invocation& args, Context& context) {
    const std::string program = args.programValue.value_or(std::string(common::kCommandLineProgram));
    if (program == common::kCommandLineProgram) {
        context.out << manPage(common::kVersion);
    } else if (program == common::kWindowProgram) {
        context.out << common::windowManPage(common::kVersion);
    } else {
        return usageFailure("no manual page for '" + shown(program) + "'");
    }
    return kExitSuccess;
}

}  // namespace talvane::cli
