// The completion script for zsh, made from the command table.
#include "cli/commands.h"
#include "common/text.h"
#include "generator_parts.h"

namespace talvane::cli {

using common::lowered;

namespace {

// Text for a zsh _arguments description in brackets, or a _describe entry:
// brackets, colons and backslashes escaped.
std::string zshEscaped(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') {
            result += '\\';
        }
        result += c;
    }
    // Spaces get no backslash above, so trimming them can't leave half an escape at the end.
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    return result;
}

// The zsh action that completes a value of kind.
std::string zshAction(ValueKind kind) {
    switch (kind) {
        case ValueKind::File: return "_files";
        // To _arguments a lone space means that a value is needed but there are no matches to
        // offer.
        case ValueKind::Text: return " ";
        case ValueKind::Club: return "_talvane_cli_clubs";
        case ValueKind::Division: return "_talvane_cli_divisions";
        case ValueKind::Command: return "_talvane_cli_commands";
        // These kinds leave the switch for the fixed word list below, such as "(a b)" for the
        // words a and b.
        case ValueKind::Shell:
        case ValueKind::Program: break;
    }
    std::string action = "(";
    for (const std::string& word : choicesOf(kind)) {
        action += (action.size() > 1 ? " " : "") + word;
    }
    return action + ")";
}

// An option as an _arguments spec, quoted for the shell.
std::string zshOptionSpec(const OptionSpec& option, std::string_view exclusive) {
    // An option --x with a required file value N becomes --x=[help]:n:_files; exclusive goes in
    // front, as the list of what may not follow the option.
    std::string spec = std::string(exclusive) + std::string(option.name);
    if (!option.valueName.empty()) {
        // "=-": the value only in the same word, after "=".
        spec += option.valueOptional ? "=-" : "=";
    }
    spec += "[" + zshEscaped(briefHelp(option)) + "]";
    if (!option.valueName.empty()) {
        spec += ":" + lowered(option.valueName) + ":" + zshAction(option.value);
    }
    // Quoting comes last, over the whole spec, since the shell would otherwise act on its
    // brackets, parentheses and spaces.
    return bashQuoted(spec);
}

}  // namespace

std::string zshCompletion() {
    // The #compdef line has to stay first: zsh's completion setup looks for it there.
    std::string script =
        "#compdef talvane-cli\n"
        "# zsh completion for talvane-cli. Made by 'talvane-cli --print-completion zsh'.\n\n";
    // The names of this helper and the next two must match what zshAction returns.
    script += "_talvane_cli_clubs() {\n    compadd --";
    for (std::string_view club : clubNames()) {
        script += " \\\n        " + bashQuoted(club);
    }
    script += "\n}\n\n";
    script += "_talvane_cli_divisions() {\n    compadd --";
    for (const std::string& division : choicesOf(ValueKind::Division)) {
        script += " " + bashQuoted(division);
    }
    script += "\n}\n\n";
    script += "_talvane_cli_commands() {\n    local -a commands\n    commands=(";
    for (const CommandSpec& command : commands()) {
        // The name's own colons are escaped, so the first bare colon is the one that parts name
        // from summary for _describe.
        script += "\n        " + bashQuoted(zshEscaped(command.name) + ":" + std::string(command.summary));
    }
    script += "\n    )\n    _describe -t commands command commands\n}\n\n";
    script +=
        "_talvane_cli() {\n"
        "    local curcontext=$curcontext state state_descr line\n"
        "    typeset -A opt_args\n"
        "    _arguments -C";
    for (const OptionSpec* option : shownProgramOptions()) {
        script += " \\\n        " + zshOptionSpec(*option, "(- :)");
    }
    // "*::" narrows words to the command and what follows it, so $words[1] picks the case branch
    // and the inner _arguments counts positions after the command.
    script +=
        " \\\n        '1: :_talvane_cli_commands' \\\n        '*:: :->argument'\n"
        "    [[ $state == argument ]] || return\n"
        "    curcontext=${curcontext%:*:*}:talvane-cli-$words[1]:\n"
        "    case $words[1] in\n";
    for (const CommandSpec& command : commands()) {
        script += "        " + std::string(command.name) + ")\n            _arguments";
        for (const OptionSpec* option : optionsOf(command)) {
            script += " \\\n                " + zshOptionSpec(*option, "");
        }
        for (std::size_t i = 0; i < command.arguments.size(); ++i) {
            const ArgumentSpec& argument = command.arguments[i];
            // zsh counts positions from 1, so index 0 becomes "1"; "*" takes all the remaining
            // words.
            const std::string position = argument.repeated ? "*" : std::to_string(i + 1);
            script += " \\\n                " +
                      bashQuoted(position + ":" + lowered(argument.name) + ":" + zshAction(argument.value));
        }
        script += "\n            ;;\n";
    }
    // When zsh autoloads the script, its body runs as the completion function, so it must end by
    // calling the function just defined, or the first completion would offer nothing.
    script += "    esac\n}\n\n_talvane_cli \"$@\"\n";
    return script;
}

}  // namespace talvane::cli
