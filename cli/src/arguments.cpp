/*
 * Turns the words of a command line into an Invocation, or into a usage failure. parseArguments
 * looks at the first word: one that starts with "-" goes to parseProgramOption, and any other must
 * name a command, whose remaining words parseCommand sorts into flags, values and positional
 * arguments. Options are recorded as pointers to their specs in the command tables, so has() and
 * value() find them by address and a caller must ask with the same spec object.
 */
#include "cli/arguments.h"

#include <algorithm>

#include "common/text.h"

namespace talvane::cli {
namespace {

using common::shown;

// Hidden options still parse, but they are kept out of the names suggested for a mistyped one.
// This overload reads the program's options, the next one a command's list of pointers.
std::vector<std::string_view> optionNames(std::span<const OptionSpec> options) {
    std::vector<std::string_view> names;
    for (const OptionSpec& option : options) {
        if (!option.hidden) {
            names.push_back(option.name);
        }
    }
    return names;
}

std::vector<std::string_view> optionNames(std::span<const OptionSpec* const> options) {
    std::vector<std::string_view> names;
    for (const OptionSpec* option : options) {
        if (!option->hidden) {
            names.push_back(option->name);
        }
    }
    return names;
}

template <typename Options>
std::string unknownOption(std::string_view arg, const Options& options, bool withHelp) {
    std::vector<std::string_view> names = optionNames(options);
    // A command's list does not hold --help, so it is added as a candidate here; the program's own
    // list has it already.
    if (withHelp) {
        names.push_back(helpOption().name);
    }
    const std::string hint = didYouMean(nearest(arg, names), '\'');
    return "unknown option '" + shown(arg) + "'" + (hint.empty() ? "" : "; " + hint);
}

bool isHelp(std::string_view name) {
    return name == "--help" || name == "-h";
}

// An option's name and, after "=", its value.
std::pair<std::string_view, std::optional<std::string>> split(const std::string& arg) {
    // The first "=" cuts, so "--list=a=b" has the value "a=b", and "--list=" has an empty value
    // rather than none. The name is a view into arg, which must outlive it.
    const auto equals = arg.find('=');
    if (equals == std::string::npos) {
        return {arg, std::nullopt};
    }
    return {std::string_view(arg).substr(0, equals), arg.substr(equals + 1)};
}

CliResult<Invocation> parseProgramOption(std::span<const std::string> args) {
    const auto [name, attached] = split(args.front());
    const OptionSpec* option = findOption(programOptions(), name);
    if (option == nullptr) {
        return usageFailure(unknownOption(name, programOptions(), false));
    }
    Invocation parsed;
    parsed.programOption = option;
    std::size_t used = 1;
    if (option->valueName.empty()) {
        if (attached) {
            return usageFailure(std::string(option->name) + " takes no value");
        }
    } else if (attached) {
        parsed.programValue = *attached;
    } else if (args.size() > 1) {
        // The next word is taken even where the value may be left out, so "--print-man talvane"
        // works; parseCommand wants "=" for such a value.
        parsed.programValue = args[1];
        used = 2;
    } else if (!option->valueOptional) {
        return usageFailure(std::string(option->name) + " needs " + std::string(option->valueName));
    }
    if (args.size() > used) {
        return usageFailure("unexpected argument '" + shown(args[used]) + "'");
    }
    return parsed;
}

CliResult<Invocation> parseCommand(const CommandSpec& command, std::span<const std::string> args) {
    Invocation parsed;
    parsed.command = &command;
    bool optionsEnded = false;
    const auto given = [&parsed](const OptionSpec& option) {
        // Looking in both flags and values makes "--list --list=FILE" a repeat. Help is kept apart
        // as a bool, so it is told by its address.
        return parsed.has(option) || parsed.value(option).has_value() || (&option == &helpOption() && parsed.help);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" counts as positional, which lets revert take it for standard input.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto [name, attached] = split(arg);
        const OptionSpec* option = isHelp(name) ? &helpOption() : findOption(command.options, name);
        if (option == nullptr) {
            return usageFailure(unknownOption(name, command.options, true), &command);
        }
        if (given(*option)) {
            return usageFailure(std::string(option->name) + " is given more than once", &command);
        }
        if (option->valueName.empty()) {
            if (attached) {
                return usageFailure(std::string(name) + " takes no value", &command);
            }
            if (option == &helpOption()) {
                parsed.help = true;
            } else {
                parsed.flags.push_back(option);
            }
        } else if (attached) {
            parsed.values.emplace_back(option, *attached);
        } else if (option->valueOptional) {
            // The next word is left alone: in "--list GAME1.001" the file name stays a positional
            // argument.
            parsed.flags.push_back(option);
        } else if (i + 1 < args.size()) {
            // The next word is the value even if it starts with "-", and the index steps past it.
            parsed.values.emplace_back(option, args[++i]);
        } else {
            return usageFailure(std::string(name) + " needs " + std::string(option->valueName), &command);
        }
    }
    // Help is settled before the arguments are counted, so "cash --help" needs no SAVE.
    if (parsed.help) {
        return parsed;
    }
    std::size_t required = 0;
    for (const ArgumentSpec& argument : command.arguments) {
        required += argument.optional ? 0 : 1;
    }
    if (parsed.positional.size() < required) {
        // The count given is the index of the first argument lacking, which holds as long as
        // required arguments stand before optional ones. With no words, cash reports SAVE.
        return usageFailure("missing " + std::string(command.arguments[parsed.positional.size()].name), &command);
    }
    const bool repeated = !command.arguments.empty() && command.arguments.back().repeated;
    if (parsed.positional.size() > command.arguments.size() && !repeated) {
        return usageFailure("unexpected argument '" + shown(parsed.positional[command.arguments.size()]) + "'",
                            &command);
    }
    return parsed;
}

}  // namespace

bool Invocation::has(const OptionSpec& option) const {
    return std::ranges::find(flags, &option) != flags.end();
}

std::optional<std::string> Invocation::value(const OptionSpec& option) const {
    // Empty also when the option was given without a value, since it then stands in flags.
    const auto found = std::ranges::find(values, &option, &std::pair<const OptionSpec*, std::string>::first);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

CliResult<const CommandSpec*> commandNamed(std::string_view name, const CommandSpec* context) {
    if (const CommandSpec* command = findCommand(name)) {
        return command;
    }
    std::vector<std::string_view> names;
    for (const CommandSpec& command : commands()) {
        names.push_back(command.name);
    }
    const std::string hint = didYouMean(nearest(name, names), '\'');
    return usageFailure("unknown command '" + shown(name) + "'" + (hint.empty() ? "" : "; " + hint), context);
}

CliResult<Invocation> parseArguments(std::span<const std::string> args) {
    if (args.empty()) {
        return usageFailure("no command given");
    }
    const std::string& first = args.front();
    if (first.size() > 1 && first[0] == '-') {
        return parseProgramOption(args);
    }
    auto named = commandNamed(first, nullptr);
    if (!named) {
        return std::move(named).failure();
    }
    return parseCommand(**named, args.subspan(1));
}

}  // namespace talvane::cli
