// The command line's arguments, parsed against the command table of
// commands.h: which command (or program option), its options and values, and
// its positional arguments. Parsing does nothing else: no file is opened.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/commands.h"

namespace talvane::cli {

// Why the arguments cannot be run; the text names what was wrong, shown as it
// is safe on a terminal.
struct UsageError {
    std::string message;
    // The command whose help tells more, if any.
    const CommandSpec* command = nullptr;
};

// One command line, parsed.
struct Invocation {
    // The command; nothing for an option that stands instead of one
    // (--help, --version, --print-completion ...).
    const CommandSpec* command = nullptr;
    // That option, and its value when one was given.
    const OptionSpec* programOption = nullptr;
    std::optional<std::string> programValue;
    // --help after a command.
    bool help = false;
    // The command's options without a value, and those with one, each given
    // once, in the order given.
    std::vector<std::string_view> flags;
    std::vector<std::pair<std::string_view, std::string>> values;
    std::vector<std::string> positional;

    [[nodiscard]] bool has(std::string_view option) const;
    [[nodiscard]] std::optional<std::string> value(std::string_view option) const;
};

// Parses the arguments (without the program name). An option's value follows
// it as the next argument or after "=" in the same one; "--" ends the
// options. An option given twice, a value given to an option that takes
// none, an unknown option or command and a wrong number of positional
// arguments are usage errors.
std::variant<Invocation, UsageError> parseArguments(std::span<const std::string> args);

// The command of that name, or the usage error that says there is none
// (with the nearest names).
std::variant<const CommandSpec*, UsageError> commandNamed(std::string_view name, const CommandSpec* context);

}  // namespace talvane::cli
