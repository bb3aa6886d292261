// talvane-cli's manual page, made from the command table.
#include "cli/commands.h"
#include "common/exit_status.h"
#include "common/manual_page.h"
#include "generator_parts.h"

namespace talvane::cli {

using common::manHeader;
using common::roff;

namespace {

// " \fIFILE\fR", or "[=\fIFILE\fR]" for a value given only after "=", or
// nothing: the value of an option in the manual page.
std::string roffValue(const OptionSpec& option) {
    // An option that takes no value gives an empty string, so callers can append the result
    // without a test of their own.
    if (option.valueName.empty()) {
        return {};
    }
    const std::string value = "\\fI" + std::string(option.valueName) + "\\fR";
    // The optional form has no space before its bracket, because the value has to be joined to the
    // name by "="; a required value named FILE gives " \fIFILE\fR", set apart as the next
    // argument.
    return option.valueOptional ? "[=" + value + "]" : " " + value;
}

// Builds one usage line in roff, without a line end: the synopsis and the command's own section
// both call this and add their own.
std::string roffUsage(const CommandSpec& command) {
    std::string line = "\\fB" + std::string(kProgram) + " " + std::string(command.name) + "\\fR";
    for (const OptionSpec* option : command.options) {
        line += " [\\fB" + roff(option->name) + "\\fR" + roffValue(*option) + "]";
    }
    for (const ArgumentSpec& argument : command.arguments) {
        // The dots belong to the name and so stand inside the italics: an optional, repeated DIR
        // comes out as " [\fIDIR...\fR]".
        const std::string name = std::string(argument.name) + (argument.repeated ? "..." : "");
        line += argument.optional ? " [\\fI" + name + "\\fR]" : " \\fI" + name + "\\fR";
    }
    return line;
}

}  // namespace

// Puts the page together from top to bottom. Commands, options and exit statuses come from the
// tables, so a new entry appears by itself; the description, the examples and the notes on options
// are fixed text that has to be changed by hand. That fixed text doesn't pass through roff(), so
// its hyphens are written as "\\-" here.
std::string manPage(std::string_view version) {
    std::string page = manHeader(kProgram, version, "edit Dugstone '97 saved games from the command line");
    page += ".SH SYNOPSIS\n";
    for (const CommandSpec& command : commands()) {
        // roff would run the usage lines together into one paragraph; .br starts each on a line of
        // its own, and has to stand at the start of an input line to count as a request.
        page += ".br\n" + roffUsage(command) + "\n";
    }
    page += ".br\n\\fBtalvane\\-cli\\fR \\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n";
    page +=
        ".SH DESCRIPTION\n"
        "\\fBtalvane\\-cli\\fR runs the edits of \\fBtalvane\\fR(1) on a Dugstone '97 saved game, in place: "
        "unlimited cash and a super team for the club you manage, and top manager ratings. "
        "The first line of standard output is the outcome of an edit: "
        "\\fBPatched\\fR (for \\fBteam\\fR, with the number of player records patched), \\fBNotFound\\fR, "
        "\\fBNotManager\\fR, \\fBDeclined\\fR or \\fBEndOfFile\\fR; the message the window would show follows. "
        "Errors go to standard error.\n"
        ".PP\n"
        "A saved game is your only copy of the game: \\fBinspect\\fR it first, and edit with \\fB\\-\\-backup\\fR "
        "or \\fB\\-\\-list\\fR to be able to go back.\n";
    page += ".SH COMMANDS\n";
    for (const CommandSpec& command : commands()) {
        page += ".SS " + roff(command.name) + "\n" + roffUsage(command) + "\n";
        for (std::string_view paragraph : paragraphs(command.description)) {
            page += ".PP\n" + roff(paragraph) + "\n";
        }
        for (std::string_view paragraph : paragraphs(command.details)) {
            page += ".PP\n" + roff(paragraph) + "\n";
        }
        for (const OptionSpec* option : command.options) {
            // .TP takes the next line as the tag and what follows as the indented text, so name
            // and value must stay on one line and the help must start on another.
            page += ".TP\n\\fB" + roff(option->name) + "\\fR" + roffValue(*option) + '\n';
            page += roff(option->help);
            page += '\n';
        }
    }
    page +=
        ".SH OPTIONS\nEvery command takes \\fB\\-\\-help\\fR. An option's value follows it as the next argument "
        "or after \\fB=\\fR (\\fB\\-\\-club=Wolves\\fR); each option is given at most once, and \\fB\\-\\-\\fR "
        "ends the options. Instead of a command:\n";
    for (const OptionSpec& option : programOptions()) {
        // Only program options are tested for being hidden; the loop over a command's options
        // prints each one.
        if (option.hidden) {
            continue;
        }
        page += ".TP\n\\fB" + roff(option.name) + "\\fR" + roffValue(option) + "\n" + roff(option.help) + "\n";
    }
    page += ".SH EXIT STATUS\n";
    for (const common::ExitStatusMeaning& status : common::kExitStatuses) {
        page += ".TP\n.B " + std::to_string(status.status) + "\n" + roff(status.meaning) + "\n";
    }
    // .nf turns filling off, so that each example keeps its own line, until .fi turns it on again.
    page +=
        ".SH EXAMPLES\n"
        ".nf\n"
        "talvane\\-cli saves\n"
        "talvane\\-cli inspect GAME1.001\n"
        "talvane\\-cli team \\-\\-backup \\-\\-list GAME1.001 > undo.txt\n"
        "talvane\\-cli revert GAME1.001 undo.txt\n"
        "talvane\\-cli cash \\-\\-yes GAME1.001 \"Aston Villa\"\n"
        ".fi\n"
        ".SH SEE ALSO\n\\fBtalvane\\fR(1)\n";
    return page;
}

}  // namespace talvane::cli
