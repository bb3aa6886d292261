// The completion script for fish: its fixed function is the template
// fish-at.in, the words come from the command table.
#include "cli/commands.h"
#include "cli_templates.h"
#include "generator_parts.h"

namespace talvane::cli {

namespace {

// A word for a fish single-quoted string.
std::string fishQuoted(std::string_view text) {
    // Only the quote and the backslash are escaped, as these are what a backslash can escape
    // inside fish's single quotes; a dollar sign or a parenthesis stays literal there. For
    // example, it's becomes 'it\'s'.
    std::string result = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') {
            result += '\\';
        }
        result += c;
    }
    return result + "'";
}

// The fish arguments that complete a value of kind: files, or the words it
// may be.
std::string fishValues(ValueKind kind) {
    // Here -F offers files, and -x offers none and makes a value required. Clubs come from the
    // script's own function, which prints one a line, so a name with spaces stays one candidate.
    switch (kind) {
        case ValueKind::File: return "-F";
        case ValueKind::Text: return "-x";
        case ValueKind::Club: return "-x -a '(__talvane_cli_clubs)'";
        default: break;
    }
    std::string words;
    for (const std::string& word : choicesOf(kind)) {
        // Fish splits the -a list at spaces, so a word that holds one gets quotes of its own,
        // which fishQuoted then escapes for the outer string: the words a and b c give 'a \'b
        // c\''.
        words += (words.empty() ? "" : " ") + (word.find(' ') == std::string::npos ? word : "'" + word + "'");
    }
    return "-x -a " + fishQuoted(words);
}

}  // namespace

std::string fishCompletion() {
    std::string script =
        "# fish completion for talvane-cli. Made by 'talvane-cli --print-completion fish'.\n\n"
        "# The clubs, one a line.\n"
        "function __talvane_cli_clubs\n    printf '%s\\n'";
    for (std::string_view club : clubNames()) {
        // The backslash and line break carry the printf command on, so that all clubs are
        // arguments of one call, which repeats its format for each.
        script += " \\\n        " + fishQuoted(club);
    }
    script += "\nend\n\n";
    std::string valueOptions;
    for (const CommandSpec& command : commands()) {
        for (const OptionSpec* option : command.options) {
            // A name already collected is not added again, as commands can share an option. The
            // names end each __talvane_cli_at condition below.
            if (takesNextWord(*option) && valueOptions.find(option->name) == std::string::npos) {
                valueOptions += " " + std::string(option->name);
            }
        }
    }
    script += templates::kFishAt;
    for (const CommandSpec& command : commands()) {
        script += "complete -c talvane-cli -n __fish_use_subcommand -a " + std::string(command.name) + " -d " +
                  fishQuoted(command.summary) + "\n";
    }
    const auto optionLine = [](std::string_view condition, const OptionSpec& option) {
        // Fish's -l takes a long option without its dashes, so the first two characters are cut
        // off: --club gives -l club.
        std::string line = "complete -c talvane-cli -n " + fishQuoted(condition) + " -l " +
                           std::string(option.name.substr(2)) + " -d " + fishQuoted(briefHelp(option));
        if (takesNextWord(option)) {
            // For an option, -F alone would not say that a value must follow, so -r is added; the
            // other kinds have it within -x. An option whose value may be left out gets neither.
            line += option.value == ValueKind::File ? " -r -F" : " " + fishValues(option.value);
        }
        return line + "\n";
    };
    for (const OptionSpec* option : shownProgramOptions()) {
        script += optionLine("__fish_use_subcommand", *option);
    }
    for (const CommandSpec& command : commands()) {
        script += "\n# " + std::string(command.name) + "\n";
        const std::string seen = "__fish_seen_subcommand_from " + std::string(command.name);
        for (const OptionSpec* option : optionsOf(command)) {
            script += optionLine(seen, *option);
        }
        for (std::size_t i = 0; i < command.arguments.size(); ++i) {
            const ArgumentSpec& argument = command.arguments[i];
            // Free text has no candidates to offer. The argument still counts in i, so those after
            // it keep their true positions.
            if (argument.value == ValueKind::Text) {
                continue;
            }
            // Positions count from 1, and a plus sign marks an argument that may be repeated: a
            // repeated second argument gives 2+.
            const std::string position = std::to_string(i + 1) + (argument.repeated ? "+" : "");
            script += "complete -c talvane-cli -n " +
                      fishQuoted("__talvane_cli_at " + std::string(command.name) + " " + position + valueOptions) +
                      " " + fishValues(argument.value) + "\n";
        }
    }
    return script;
}

}  // namespace talvane::cli
