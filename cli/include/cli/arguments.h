// The command line's arguments, parsed against the command table of
// commands.h: which command (or program option), its options and values, and
// its positional arguments. Parsing does nothing else: no file is opened.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/failure.h"

namespace talvane::cli {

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
    // Each an entry of the command's table.
    std::vector<const OptionSpec*> flags;
    std::vector<std::pair<const OptionSpec*, std::string>> values;
    std::vector<std::string> positional;

    // Whether the option was given, and its value: asked by the option's
    // entry in the table (option::kDryRun ...), never by a name.
    [[nodiscard]] bool has(const OptionSpec& option) const;
    [[nodiscard]] std::optional<std::string> value(const OptionSpec& option) const;
    bool has(const OptionSpec&& option) const = delete;
    std::optional<std::string> value(const OptionSpec&& option) const = delete;
};

// Parses the arguments (without the program name). An option's value follows
// it as the next argument or after "=" in the same one; "--" ends the
// options. An option given twice, a value given to an option that takes
// none, an unknown option or command and a wrong number of positional
// arguments are usage failures, whose text names what was wrong, shown as it
// is safe on a terminal.
CliResult<Invocation> parseArguments(std::span<const std::string> args);

// The command of that name, or the usage failure that says there is none
// (with the nearest names), pointing to the help of context.
CliResult<const CommandSpec*> commandNamed(std::string_view name, const CommandSpec* context);

}  // namespace talvane::cli
