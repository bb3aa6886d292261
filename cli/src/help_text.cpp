// The help: of the program, of each command, and the usage line a usage
// error points to.
#include <algorithm>
#include <cctype>

#include "cli/commands.h"
#include "common/exit_status.h"
#include "generator_parts.h"

namespace talvane::cli {

namespace {

// The longest label is found first, so that all help texts start in one column.
void appendOptionList(std::string& help, const std::vector<const OptionSpec*>& options) {
    std::size_t width = 0;
    for (const OptionSpec* option : options) {
        width = std::max(width, optionLabel(*option).size());
    }
    for (const OptionSpec* option : options) {
        const std::string label = optionLabel(*option);
        const std::string indent(2 + width + 2, ' ');
        // The two margin spaces, the label and its padding must add up to the indent's size,
        // because wrapped counts the first line from that column. With a longest label of 10, a
        // label of 6 gets 6 spaces, and 2 + 6 + 6 is the indent of 14.
        help += "  " + label + std::string(width - label.size() + 2, ' ') + wrapped(option->help, 78, indent) + '\n';
    }
}

}  // namespace

// Built from command.options and not from optionsOf, so --help is left out of the line. An option
// with an optional value nests its brackets, as in [--list[=FILE]], and an optional repeated
// argument reads [NAME...].
std::string usageLine(const CommandSpec& command) {
    std::string line = std::string(kProgram) + " " + std::string(command.name);
    for (const OptionSpec* option : command.options) {
        line += " [" + optionLabel(*option) + "]";
    }
    for (const ArgumentSpec& argument : command.arguments) {
        const std::string name = std::string(argument.name) + (argument.repeated ? "..." : "");
        line += argument.optional ? " [" + name + "]" : " " + name;
    }
    return line;
}

std::string commandHelp(const CommandSpec& command) {
    std::string help = "Usage: " + usageLine(command) + "\n\n";
    std::string summary(command.summary);
    // The table's summary serves as a sentence here, with a capital put on and a full stop added,
    // so it should not end in one itself. The cast to unsigned char is needed because toupper is
    // undefined for negative values other than EOF.
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    help += wrapped(summary + ".", 78, "") + "\n";
    // Each paragraph brings the blank line before it, so an empty description leaves no gap.
    for (std::string_view paragraph : paragraphs(command.description)) {
        help += '\n';
        help += wrapped(paragraph, 78, "");
        help += '\n';
    }
    help += "\nOptions:\n";
    appendOptionList(help, optionsOf(command));
    return help;
}

std::string programHelp() {
    std::string help = "Usage:\n";
    for (const CommandSpec& command : commands()) {
        help += "  " + usageLine(command) + "\n";
    }
    help += "  " + std::string(kProgram) + " --help | --version\n\n";
    help += "Edits a Dugstone '97 saved game in place for the club you manage.\n\nCommands:\n";
    // The same column layout as appendOptionList, with the command names as labels.
    std::size_t width = 0;
    for (const CommandSpec& command : commands()) {
        width = std::max(width, command.name.size());
    }
    for (const CommandSpec& command : commands()) {
        const std::string indent(2 + width + 2, ' ');
        help += "  " + std::string(command.name) + std::string(width - command.name.size() + 2, ' ') +
                wrapped(command.summary, 78, indent) + '\n';
    }
    help += "\nOptions:\n";
    appendOptionList(help, shownProgramOptions());
    help += "\n" +
            wrapped(
                "CLUB is the club's name exactly as 'talvane-cli clubs' lists it; cash and team without CLUB edit the "
                "club the saved game's manager runs. An option's value follows it or comes after '=' (--club=Wolves); "
                "each option is given at most once. 'talvane-cli COMMAND --help' tells more of each command.",
                78, "") +
            "\n";
    help += "\nExit status:\n";
    for (const common::ExitStatusMeaning& status : common::kExitStatuses) {
        // The indent of five spaces is two of margin, one digit and two of gap, so it lines up
        // only for statuses of one digit.
        help += "  " + std::to_string(status.status) + "  " + wrapped(status.meaning, 78, "     ") + "\n";
    }
    return help;
}

}  // namespace talvane::cli
