// The completion script for bash: the fixed functions are the templates
// bash-head.in and bash-main.in, the words come from the command table.
#include "cli/commands.h"
#include "cli_templates.h"
#include "core/club_catalogue.h"
#include "generator_parts.h"

namespace talvane::cli {

namespace {

// Joins the words with single spaces and quotes nothing, so it suits only words the shell reads as
// they stand, such as command and option names; club and division names go through bashQuoted
// instead. An empty list gives an empty string.
std::string bashWords(const std::vector<std::string_view>& words) {
    std::string result;
    for (std::string_view word : words) {
        if (!result.empty()) {
            result += ' ';
        }
        result += word;
    }
    return result;
}

// The names returned here must match the functions that bashCompletion writes into the script, so
// renaming one means changing both places. A Text value gets ":", the shell's do-nothing command,
// which can be called like the others and offers no words.
std::string_view completionFunction(ValueKind kind) {
    switch (kind) {
        case ValueKind::File: return "_talvane_cli_files";
        case ValueKind::Club: return "_talvane_cli_clubs";
        case ValueKind::Division: return "_talvane_cli_divisions";
        case ValueKind::Command: return "_talvane_cli_commands";
        case ValueKind::Shell: return "_talvane_cli_shells";
        case ValueKind::Program: return "_talvane_cli_programs";
        case ValueKind::Text: break;
    }
    return ":";
}

}  // namespace

// Appends the script's pieces in order to one string. The lookup functions it generates are case
// statements that echo their answer, so the table's contents are fixed in the script when it is
// generated.
std::string bashCompletion() {
    std::string script(templates::kBashHead);
    script += "_talvane_cli_clubs() {\n    _talvane_cli_add \"$1\"";
    // Each club goes on its own continued line, which keeps the whole list a single command; the
    // newline after the last club has no backslash and so ends it.
    for (std::string_view club : clubNames()) {
        script += " \\\n        " + bashQuoted(club);
    }
    script += "\n}\n\n";
    // The numbers 1 to 4 are written out here while the names come from kDivisions, so a change to
    // the divisions touches both.
    script += "_talvane_cli_divisions() {\n    _talvane_cli_add \"$1\" 1 2 3 4";
    for (Division division : kDivisions) {
        script += " " + bashQuoted(divisionName(division));
    }
    script += "\n}\n\n";
    std::vector<std::string_view> names;
    for (const CommandSpec& command : commands()) {
        names.push_back(command.name);
    }
    script += "_talvane_cli_commands() { _talvane_cli_add \"$1\" " + bashWords(names) + "; }\n";
    script += "_talvane_cli_shells() { _talvane_cli_add \"$1\" " + bashWords(shells()) + "; }\n";
    script += "_talvane_cli_programs() { _talvane_cli_add \"$1\" talvane-cli talvane; }\n";
    // The options and positional arguments of each command.
    script += templates::kBashMain;

    // Options of a command ("" for the program's own).
    script += "_talvane_cli_options_of() {\n    case $1 in\n";
    {
        std::vector<std::string_view> options;
        for (const OptionSpec& option : programOptions()) {
            if (!option.hidden) {
                options.push_back(option.name);
            }
        }
        script += "        '') echo " + bashWords(options) + " ;;\n";
    }
    for (const CommandSpec& command : commands()) {
        std::vector<std::string_view> options;
        for (const OptionSpec* option : command.options) {
            options.push_back(option->name);
        }
        // The help option is added by hand because it comes from helpOption(), not from this loop
        // over the command's own options.
        options.push_back(helpOption().name);
        script += "        " + std::string(command.name) + ") echo " + bashWords(options) + " ;;\n";
    }
    script += "    esac\n}\n\n";

    // The completion function of the value an option takes, or nothing.
    script += "_talvane_cli_value_of() {\n    case $1:$2 in\n";
    for (const OptionSpec& option : programOptions()) {
        // The part before the colon is empty for a program option, so its pattern is matched when
        // $1 is empty. An option that fails this test gets no branch, and the function then prints
        // nothing for it.
        if (takesNextWord(option)) {
            script += "        :" + std::string(option.name) + ") echo " +
                      std::string(completionFunction(option.value)) + " ;;\n";
        }
    }
    for (const CommandSpec& command : commands()) {
        for (const OptionSpec* option : command.options) {
            if (takesNextWord(*option)) {
                script += "        " + std::string(command.name) + ":" + std::string(option->name) + ") echo " +
                          std::string(completionFunction(option->value)) + " ;;\n";
            }
        }
    }
    script += "    esac\n}\n\n";

    // The completion function of a command's positional argument.
    script += "_talvane_cli_argument_of() {\n    case $1:$2 in\n";
    for (const CommandSpec& command : commands()) {
        for (std::size_t i = 0; i < command.arguments.size(); ++i) {
            // Positions count from 0. A repeated argument becomes the unquoted pattern "*", which
            // matches any position; since case takes the first match, the fixed positions written
            // before it still win. One plain argument followed by a repeated one gives NAME:0,
            // then NAME:*.
            const std::string position = command.arguments[i].repeated ? "*" : std::to_string(i);
            script += "        " + std::string(command.name) + ":" + position + ") echo " +
                      std::string(completionFunction(command.arguments[i].value)) + " ;;\n";
        }
    }
    // The catch-all has to stay last, or it would hide the branches above; it answers ":" for a
    // position beyond a command's arguments.
    script += "        *) echo : ;;\n    esac\n}\n\n";
    script += "complete -F _talvane_cli talvane-cli\n";
    return script;
}

}  // namespace talvane::cli
