/*
 * Describes the commands and options of talvane-cli in constant tables and makes from them the
 * help, the completion scripts for bash, zsh and fish, the manual page and the Markdown sections.
 * Each generator walks the same rows in the same order and returns one string, built with small
 * helpers that label, wrap and escape text for its target. The lookups hand out pointers and spans
 * into the tables, which are const and never resized, so these stay valid for the whole run. No
 * generator changes any state, so they can be called in any order once static initialization is
 * over. The suggestions work apart from the tables, on whatever words the caller passes.
 */
#include "cli/commands.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <optional>
#include <sstream>

#include "common/manual_page.h"
#include "common/program.h"
#include "common/text.h"
#include "core/club_catalogue.h"
#include "handlers.h"

namespace talvane::cli {

// The handlers, each in its command's file: what each command does, and each
// option that stands instead of a command.
Handled listClubs(const Invocation& args, Context& context);
// Declared here because the tables below store the addresses of these functions; each signature
// must match its definition exactly, or the program won't link.
Handled runInspect(const Invocation& args, Context& context);
Handled runSaves(const Invocation& args, Context& context);
Handled runManager(const Invocation& args, Context& context);
Handled runCash(const Invocation& args, Context& context);
Handled runTeam(const Invocation& args, Context& context);
Handled runRevert(const Invocation& args, Context& context);
Handled runSample(const Invocation& args, Context& context);
Handled runBackup(const Invocation& args, Context& context);
Handled runHelp(const Invocation& args, Context& context);
Handled printProgramHelp(const Invocation& args, Context& context);
Handled printVersion(const Invocation& args, Context& context);
Handled printCompletion(const Invocation& args, Context& context);
Handled printManPage(const Invocation& args, Context& context);

namespace option {

// The values are given by position: name, value name, value kind, help, hidden, handler, value
// optional, brief. To reach the brief, the three before it must be filled in with their neutral
// values (false, nullptr, false). A field inserted in the middle of OptionSpec would shift every
// value after it.
const OptionSpec kDryRun{"--dry-run",
                         {},
                         ValueKind::Text,
                         "read only: list each byte the edit would write as 'write POSITION VALUE (was OLD)', "
                         "then 'Writes listed: N', and change nothing",
                         false,
                         nullptr,
                         false,
                         "list the bytes the edit would write, and write nothing"};
// The true before the brief is valueOptional. It makes optionLabel give "--list[=FILE]" and
// takesNextWord give false, so the completion scripts treat the word after "--list" as an argument
// of the command, not as FILE.
const OptionSpec kList{"--list",
                       "FILE",
                       ValueKind::File,
                       "before the first write, print and flush the outcome and each byte to be written as 'write "
                       "POSITION VALUE (was OLD)', then 'Writes listed: N': the listing that 'talvane-cli revert' "
                       "undoes; if it cannot be written, nothing is edited. --list=FILE writes it to a new file "
                       "instead (FILE.1, FILE.2 ... when FILE exists), never replacing one; a FILE named like a "
                       "backup copy (*.bak*), one that is no ordinary file (/dev/stdout, a folder) or the file "
                       "standard output goes to is refused",
                       false,
                       nullptr,
                       true,
                       "write the listing that revert undoes before the first write"};
const OptionSpec kBackup{"--backup",
                         {},
                         ValueKind::Text,
                         "before the first write, copy the saved game beside itself to SAVE.bak (or SAVE.bak.1, "
                         "SAVE.bak.2 ... when that exists)",
                         false,
                         nullptr,
                         false,
                         "copy the saved game to SAVE.bak before the first write"};
// The fields after the help are left at their defaults. With no brief, briefHelp falls back on the
// help itself.
const OptionSpec kYes{"--yes", {}, ValueKind::Text, "answer Yes to the reminder without asking"};
const OptionSpec kClub{"--club", "CLUB", ValueKind::Club, "the club the sample is made for (default \"Arsenal\")"};
const OptionSpec kInspectJson{"--json", {}, ValueKind::Text, "print the same as one JSON object"};
// Shares its name with kForceRunning below but belongs to revert alone. No command lists both, so
// a lookup by name within one command's options stays unambiguous.
const OptionSpec kForce{"--force",
                        {},
                        ValueKind::Text,
                        "revert even while the game is running from the saved game's folder, and even a file of "
                        "another name or state than the listing names",
                        false,
                        nullptr,
                        false,
                        "revert even while the game runs, or a file not as the listing left it"};
const OptionSpec kForceRunning{"--force",
                               {},
                               ValueKind::Text,
                               "edit even while the game is running from the saved game's folder (when it saves, it "
                               "writes over the edit)",
                               false,
                               nullptr,
                               false,
                               "edit even while the game is running"};
const OptionSpec kSavesJson{"--json", {}, ValueKind::Text, "print one JSON array with an object for each saved game"};

}  // namespace option

namespace {

using common::lowered;
using common::manHeader;
using common::roff;

// Used wherever the text is put together from the rows. The fixed parts of the completion scripts
// and of the manual page spell out the program's name themselves, so a new name has to be changed
// there too.
constexpr std::string_view kProgram = common::kCommandLineProgram;

// Not stored in any row. Each generator that lists a command's options has to add it, through
// optionsOf or by hand; usageLine and roffUsage leave it out on purpose of brevity, as every
// command takes it.
const OptionSpec kHelp{"--help", {}, ValueKind::Text, "print this command's help and exit"};

// Generators meant for readers skip the hidden rows, here "-h" and "--print-man". Hidden rows
// remain in the table, so a lookup by name still finds them.
const std::vector<OptionSpec> kProgramOptions{
    {"--help", {}, ValueKind::Text, "print this help and exit (also -h)", false, printProgramHelp},
    {"-h", {}, ValueKind::Text, "print this help and exit", true, printProgramHelp},
    {"--version", {}, ValueKind::Text, "print the version and exit", false, printVersion},
    {"--print-completion", "SHELL", ValueKind::Shell,
     "print the completion script for SHELL (bash, zsh or fish) and exit", false, printCompletion},
    // PROGRAM may be left out: talvane-cli's page.
    {"--print-man", "PROGRAM", ValueKind::Program, "print the manual page of talvane-cli or talvane and exit", true,
     printManPage, true},
};

// How cash and team find the club when CLUB is not given.
#define TALVANE_WITHOUT_CLUB                                                                                     \
    "Without CLUB it edits the club the saved game's manager runs, found as \"inspect\" finds it, and names it " \
    "on the first line of standard error. When the saved game names no club's manager it writes nothing (exit "  \
    "status 4); when it names several, it lists them and asks for one (exit status 2)."

// What the edits do while the game runs.
#define TALVANE_WHILE_THE_GAME_RUNS                                                                             \
    "Before it reads the saved game it checks whether the game is running from the saved game's folder (the "   \
    "folder that holds its Tactics folder), natively or under Wine or Proton: when the game saves, it writes "  \
    "over the edit. While the game runs it refuses with exit status 1, naming the game's process, and changes " \
    "nothing; --force edits all the same, and --dry-run only warns."

// By position, a row is name, summary, description, arguments, options, handler, writes, details.
// A command without options still needs the empty braces before its handler, as clubs shows. In an
// argument, the two flags are optional and repeated, so DIR of saves is both. The macros join with
// the neighbouring literals into one string, and the "\n\n" around them is what makes them
// paragraphs of their own. Summaries start in lower case and have no full stop, as the help adds
// both.
const std::vector<CommandSpec> kCommands{
    {"clubs",
     "list the clubs, of all four divisions or of one",
     "Lists the clubs the program knows, division by division. DIVISION is 1 to 4 or the division's name "
     "(\"Premier League\", \"First Division\", \"Second Division\", \"Third Division\", in any case).\n\n"
     "CLUB arguments of the other commands name a club exactly as listed here.",
     {{"DIVISION", ValueKind::Division, true}},
     {},
     listClubs},
    {"inspect",
     "say which club the saved game's manager runs and what each edit would do",
     "Reads the saved game and writes nothing. It names the club you manage in it (or the clubs, when it names "
     "several managers), the manager's rating and the directors' and supporters' confidence (up to 1023, where "
     "1000 shows as 10 in the game), and, for the club you manage, what \"manager\", \"cash\" and \"team\" "
     "would do: their outcome and how many bytes (and players) they would change, each first in the words of "
     "that edit's dry run (\"Already edited, nothing changed\" for an edit made before). It also says when the "
     "game is running from the saved game's folder (\"the game is running\").\n\n"
     "A file in which no club's manager is found is said so, with exit status 3. With --json, a file that cannot "
     "be opened gives an object with \"file\" and \"error\" (exit status 1).",
     {{"SAVE", ValueKind::File}},
     {&option::kInspectJson},
     runInspect,
     false,
     "The clubs named are those whose manager block stands in the ownership window that \"team\" checks; the "
     "bytes counted are those each edit's dry run would write.\n\n"
     "The JSON is always valid UTF-8: a file name that is not UTF-8 has its stray bytes replaced by U+FFFD in "
     "\"file\" and is given exactly, in hexadecimal, in \"fileNameBytes\"."},
    {"saves",
     "list the saved games found on this computer, newest first",
     "Looks for saved games (files named like GAME1.001) in a Tactics folder, in any letter case: on Windows "
     "under %ProgramFiles% and %ProgramFiles(x86)%, in your VirtualStore copies of both and on each fixed drive; "
     "elsewhere on every drive of every Wine prefix it knows (never a drive that is / or the home folder): "
     "$WINEPREFIX, ~/.wine, Lutris, Bottles, PlayOnLinux, Steam's Proton prefixes in every Steam library, Heroic "
     "and CrossOver, native, Flatpak and Snap installs alike, and the prefixes their settings name. On a drive "
     "the Tactics folder is looked for up to five levels deep, passing over Windows' own folders. Each DIR is "
     "searched too, with its subfolders six levels deep. When nothing is found, it says where it looked.\n\n"
     "Each saved game is listed with its path, size, time of last change (UTC), the club its manager runs, "
     "whether \"cash\" would still find the money (a first-time saved game), the launcher and prefix it was "
     "found in, and whether the game is running from its folder (\"the game is running\"). Backups (SAVE.bak, "
     "SAVE.bak.1 ...) are not listed. Only the bytes that tell this are read, and "
     "nothing is written.",
     {{"DIR", ValueKind::File, true, true}},
     {&option::kSavesJson},
     runSaves,
     false,
     "Links that lead out of a Wine prefix (or out of DIR) are not followed, a file reached by two links is "
     "listed once, and folders that cannot be read are passed over. Left out besides backups: a copy still "
     "being made (talvane-copy-...) and an edit's listing. Each file is read for its ownership window and its "
     "money record only."},
    {"manager",
     "set the manager's rating and the directors' and supporters' confidence to the top",
     "Sets the manager's rating and the directors' and supporters' confidence to 1000 each, which the game "
     "shows as 10. It works whichever club the manager runs.\n\n" TALVANE_WHILE_THE_GAME_RUNS,
     {{"SAVE", ValueKind::File}},
     {&option::kDryRun, &option::kList, &option::kBackup, &option::kForceRunning},
     runManager,
     true},
    {"cash",
     "give the club you manage (or CLUB) unlimited cash",
     "Gives the club the saved game's manager runs, or CLUB, 1,966,080,000 pounds. It works on first-time saved games, "
     "for the club you manage only.\n\n" TALVANE_WITHOUT_CLUB "\n\n"
     "Before it searches for the money (and after it has found the club when CLUB is not given), it shows the "
     "game's reminder on standard error and reads the answer, one line, from standard input: y or yes goes on, "
     "anything else (or no answer) stops with nothing changed.\n\n" TALVANE_WHILE_THE_GAME_RUNS,
     {{"SAVE", ValueKind::File}, {"CLUB", ValueKind::Club, true}},
     {&option::kDryRun, &option::kList, &option::kBackup, &option::kYes, &option::kForceRunning},
     runCash,
     true},
    {"team",
     "turn every player of the club you manage (or of CLUB) into a super player",
     "Checks that the saved game's manager runs CLUB, then gives every player of CLUB super stats. The first "
     "line of output gives the number of players changed.\n\n" TALVANE_WITHOUT_CLUB "\n\n" TALVANE_WHILE_THE_GAME_RUNS,
     {{"SAVE", ValueKind::File}, {"CLUB", ValueKind::Club, true}},
     {&option::kDryRun, &option::kList, &option::kBackup, &option::kForceRunning},
     runTeam,
     true},
    {"revert",
     "undo an edit from its listing",
     "Reads LISTING, what an edit run with --list wrote (a file, or - for standard input), and puts back what "
     "the edit changed, only if the saved game still holds what the edit wrote or, where an edit was cut short, "
     "what it held before; it says how many bytes it changed. Otherwise it writes nothing and says where the "
     "saved game differs.\n\n"
     "A listing cut short, added to or changed by hand is refused, and nothing is written. A listing that names "
     "the saved game as its edit left it (its file name and contents) is applied only to that saved game, unless "
     "--force is given.\n\n"
     "Like the edits, it first checks whether the game is running from the saved game's folder, and while it "
     "runs refuses with exit status 1, writing nothing, unless --force is given: --force both reverts while the "
     "game runs and reverts a saved game that is not as the listing's edit left it.",
     {{"SAVE", ValueKind::File}, {"LISTING", ValueKind::File}},
     {&option::kForce},
     runRevert,
     true,
     "Each listed old value is written back only if every listed position still holds the listed new value or "
     "already holds its old value (an edit cut short wrote only some); it says how many bytes it changed and how "
     "many held their old value already. Otherwise it writes nothing and names the first position that holds "
     "neither.\n\n"
     "The listing is read strictly and must be whole: its \"write POSITION VALUE (was OLD)\" lines end with the "
     "closing line \"Writes listed: N\", N being their number (followed in a listing of version 2 by the CRC-32 "
     "of its lines). Besides these it may hold only the edit's own lines (\"Patched\", its messages), its "
     "version and state lines, and blank lines. A listing cut short or added to, one whose lines do not match its "
     "CRC-32, one marked void (its edit was refused after it was written), or any other line, is a usage error "
     "that names the line, and nothing is written. LISTING must be a regular file (a FIFO, a device or a folder "
     "is a read error). A listing that names its saved game (its file name, without the folder, and its length "
     "and CRC-32 as the edit left it) is applied only to a file of that name in that state, unless --force is "
     "given."},
    {"backup",
     "copy the saved game beside itself, and edit nothing",
     "Copies SAVE to SAVE.bak beside it, or to SAVE.bak.1, SAVE.bak.2 ... when that exists: never over a file, "
     "and a .bak file is always a whole copy. The saved game itself is only read. It is the copy that --backup "
     "makes before an edit's first write.",
     {{"SAVE", ValueKind::File}},
     {},
     runBackup,
     true,
     "The copy is written under a temporary name beside the saved game (talvane-copy-...), put on the disk and "
     "only then given the first free name; it keeps the saved game's permission bits and, when run as root, its "
     "owner. A copy that cannot be made whole is removed again."},
    {"sample",
     "write a new synthetic saved game to try the edits on",
     "Writes a new file SAVE, a synthetic saved game on which every edit works for CLUB. An existing file is "
     "never replaced.",
     {{"SAVE", ValueKind::File}},
     {&option::kClub},
     runSample,
     true},
#undef TALVANE_WITHOUT_CLUB
#undef TALVANE_WHILE_THE_GAME_RUNS
    {"help",
     "print the help of the program or of one command",
     "Prints the help of COMMAND, or of the program when no command is given.",
     {{"COMMAND", ValueKind::Command, true}},
     {},
     runHelp},
};

// Letters inserted, removed, changed or swapped with their neighbour to
// turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the fewest edits that turn the first i letters of a into the first j letters of
    // b. The extra row and column stand for the empty beginnings, so empty words need no special
    // case.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        // Turning i letters into nothing takes i removals.
        d[i][0] = i;
    }
    // Turning nothing into j letters takes j insertions, so the first row is 0, 1, 2 and so on.
    std::iota(d[0].begin(), d[0].end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The three ways to get here are removing a letter of a, inserting one of b, or
            // pairing the last two letters, which costs nothing when they are equal. All three
            // cells were filled earlier, as the loops go row by row from the left.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours swapped count as one edit and not two: for "cahs" and "cash", the
            // last cell takes d[2][2] + 1 = 1. The tests on i and j come first because the indexes
            // reach two letters back.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// Wraps text to the width, for a first line that starts at the indent's
// column; each line after it starts with indent.
std::string wrapped(std::string_view text, std::size_t width, std::string_view indent) {
    std::string result;
    // The count starts at the indent's width because the caller has already written the label, or
    // nothing, up to that column. Only later lines get the indent added here.
    std::size_t column = indent.size();
    const std::size_t start = column;
    std::istringstream words{std::string(text)};
    std::string word;
    // Reading word by word drops all white space of the source text, including single line breaks,
    // so text must be split into paragraphs before it gets here. Empty text gives an empty string,
    // and no line break is added at the end.
    while (words >> word) {
        // The 1 is the blank before the word: at column 70 with a width of 78, a word of 7 letters
        // still fits (78) and one of 8 starts a new line (79). The first word of a line is never
        // moved, so one longer than the width stands whole on its own line instead of causing a
        // break each time.
        if (column > start && column + 1 + word.size() > width) {
            result += '\n';
            result += indent;
            column = indent.size();
        } else if (column > start) {
            result += ' ';
            ++column;
        }
        result += word;
        column += word.size();
    }
    return result;
}

// Whether the option's value is the next word of the command line; a value
// that may be left out is given only after "=" (--list=FILE).
bool takesNextWord(const OptionSpec& option) {
    // The bash and fish scripts depend on this to know which words to skip when they count a
    // command's arguments. True for "--club", false for a plain flag such as "--yes" and for
    // "--list".
    return !option.valueName.empty() && !option.valueOptional;
}

// " \fIFILE\fR", or "[=\fIFILE\fR]" for a value given only after "=", or
// nothing: the value of an option in the manual page.
std::string roffValue(const OptionSpec& option) {
    if (option.valueName.empty()) {
        return {};
    }
    // The value name is not passed through roff(), which suits names made of capitals only, like
    // FILE or CLUB. A name with a hyphen or a backslash would have to be escaped.
    const std::string value = "\\fI" + std::string(option.valueName) + "\\fR";
    return option.valueOptional ? "[=" + value + "]" : " " + value;
}

// Gives "--yes", "--club CLUB" or "--list[=FILE]". The usage line, the option lists and the
// Markdown page all use it, so the three forms look alike everywhere, and appendOptionList
// measures it to line up the columns.
std::string optionLabel(const OptionSpec& option) {
    std::string label(option.name);
    if (!option.valueName.empty()) {
        label += option.valueOptional ? "[=" : " ";
        label += option.valueName;
        label += option.valueOptional ? "]" : "";
    }
    return label;
}

// Paragraphs of a description, split at blank lines.
std::vector<std::string_view> paragraphs(std::string_view text) {
    // The parts are views into text, so they are valid only as long as it is. Empty text gives no
    // parts, which is why a command without details adds nothing to the pages.
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const auto end = text.find("\n\n");
        result.push_back(text.substr(0, end));
        // The step of 2 passes over the blank line itself. When no blank line is left, the last
        // part was just taken whole and the loop ends.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
    }
    return result;
}

// Goes over the options twice: the widest label has to be known before the first line can be
// padded. The text is added to help as it stands, one option after another.
void appendOptionList(std::string& help, const std::vector<const OptionSpec*>& options) {
    std::size_t width = 0;
    for (const OptionSpec* option : options) {
        width = std::max(width, optionLabel(*option).size());
    }
    for (const OptionSpec* option : options) {
        const std::string label = optionLabel(*option);
        // Two blanks, the widest label and two more blanks. For cash the widest is "--list[=FILE]"
        // with 13 letters, so help texts start at column 17; "--yes" has 5 letters and gets 13 - 5
        // + 2 = 10 blanks after it, which leads to the same column. The subtraction can't go below
        // zero, as width is the largest of these same labels.
        const std::string indent(2 + width + 2, ' ');
        help += "  " + label + std::string(width - label.size() + 2, ' ') + wrapped(option->help, 78, indent) + '\n';
    }
}

// The manual page's counterpart of usageLine, with names in bold and values in italics. The two
// build the same line in the same order, so a change to how usage is shown has to be made in both.
std::string roffUsage(const CommandSpec& command) {
    std::string line = "\\fB" + std::string(kProgram) + " " + std::string(command.name) + "\\fR";
    for (const OptionSpec* option : command.options) {
        line += " [\\fB" + roff(option->name) + "\\fR" + roffValue(*option) + "]";
    }
    for (const ArgumentSpec& argument : command.arguments) {
        const std::string name = std::string(argument.name) + (argument.repeated ? "..." : "");
        line += argument.optional ? " [\\fI" + name + "\\fR]" : " \\fI" + name + "\\fR";
    }
    return line;
}

// Joins the words with blanks and quotes nothing, so it is fit only for words without blanks or
// characters special to the shell: command, option and shell names. Club and division names go
// through bashQuoted instead.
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

// The names returned must be those of the functions that bashCompletion writes into its script,
// which calls whatever name is echoed to it.
std::string_view completionFunction(ValueKind kind) {
    switch (kind) {
        case ValueKind::File: return "_talvane_cli_files";
        case ValueKind::Club: return "_talvane_cli_clubs";
        case ValueKind::Division: return "_talvane_cli_divisions";
        case ValueKind::Command: return "_talvane_cli_commands";
        case ValueKind::Shell: return "_talvane_cli_shells";
        case ValueKind::Program: return "_talvane_cli_programs";
        // Free text has nothing to suggest. It ends at ":", the shell's command that does nothing
        // and takes any arguments, because the script runs the answer as a command.
        case ValueKind::Text: break;
    }
    return ":";
}

// A word for a bash single-quoted string.
std::string bashQuoted(std::string_view text) {
    // Nothing can be escaped inside single quotes in bash, so an apostrophe closes the string,
    // stands escaped outside it and opens it again: it's becomes 'it'\''s'. The zsh generator uses
    // this too, as zsh reads such strings the same way.
    std::string result = "'";
    for (char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// The shells a completion script is made for.
std::vector<std::string_view> shells() {
    return {"bash", "zsh", "fish"};
}

// Keeps the catalogue's order and holds views, not copies, so the catalogue's names must outlive
// the list.
std::vector<std::string_view> clubNames() {
    std::vector<std::string_view> names;
    for (const ClubEntry& club : ClubCatalogue::all()) {
        names.push_back(club.name);
    }
    return names;
}

// What a value may be, as words: the divisions' numbers and names, the
// commands, the shells, the programs; empty for a file or free text.
std::vector<std::string> choicesOf(ValueKind kind) {
    // These are whole strings and not views, because the divisions' numbers are made here and have
    // no other place to live.
    std::vector<std::string> words;
    switch (kind) {
        case ValueKind::Club:
            for (std::string_view club : clubNames()) {
                words.emplace_back(club);
            }
            break;
        case ValueKind::Division:
            for (std::size_t i = 0; i < kDivisions.size(); ++i) {
                // Numbers count from 1, as divisionFromText reads them. They come before the
                // names, so a completion list starts with the short forms.
                words.push_back(std::to_string(i + 1));
            }
            for (Division division : kDivisions) {
                words.emplace_back(divisionName(division));
            }
            break;
        case ValueKind::Command:
            for (const CommandSpec& command : kCommands) {
                words.emplace_back(command.name);
            }
            break;
        case ValueKind::Shell:
            for (std::string_view shell : shells()) {
                words.emplace_back(shell);
            }
            break;
        // The first word comes from kProgram. The bash script has the same pair written out in its
        // _talvane_cli_programs function, so a new program has to be added in both places.
        case ValueKind::Program: words = {std::string(kProgram), "talvane"}; break;
        case ValueKind::File:
        case ValueKind::Text: break;
    }
    return words;
}

// The options of the program, without those left out of its help.
std::vector<const OptionSpec*> shownProgramOptions() {
    std::vector<const OptionSpec*> options;
    for (const OptionSpec& option : kProgramOptions) {
        // The pointers are to the rows of the constant table, so they stay valid after the list is
        // gone.
        if (!option.hidden) {
            options.push_back(&option);
        }
    }
    return options;
}

// A command's options with --help, which every command takes.
std::vector<const OptionSpec*> optionsOf(const CommandSpec& command) {
    // Works on a copy, so that adding "--help" does not touch the table. It goes last, after the
    // command's own options.
    std::vector<const OptionSpec*> options = command.options;
    options.push_back(&kHelp);
    return options;
}

// An option's one-line description in a shell's completion menu.
std::string_view briefHelp(const OptionSpec& option) {
    // Without a brief, the help is cut at its first colon, semicolon or opening bracket. For
    // "--club" that leaves "the club the sample is made for ", whose last blank the loop below
    // removes. A help text with none of these characters is used whole. An option whose help has
    // one of them early needs a brief to read well.
    std::string_view text =
        option.brief.empty() ? option.help.substr(0, option.help.find_first_of(":;(")) : option.brief;
    while (text.ends_with(' ')) {
        text.remove_suffix(1);
    }
    return text;
}

// Text for a zsh _arguments description in brackets, or a _describe entry:
// brackets, colons and backslashes escaped.
std::string zshEscaped(std::string_view text) {
    // A colon separates the fields of a spec and a bracket ends its description, so either one
    // left bare in the text would break the spec apart. This is done before the quoting for the
    // shell, which is a separate layer added by zshOptionSpec or the caller.
    std::string result;
    for (char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') {
            result += '\\';
        }
        result += c;
    }
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    return result;
}

// The zsh action that completes a value of kind.
std::string zshAction(ValueKind kind) {
    // The names returned are either zsh's own _files or functions that zshCompletion defines in
    // its script. The list is separate from completionFunction, although some names are equal.
    switch (kind) {
        case ValueKind::File: return "_files";
        // A single blank tells _arguments that a value is wanted but that there is nothing to
        // offer for it.
        case ValueKind::Text: return " ";
        case ValueKind::Club: return "_talvane_cli_clubs";
        case ValueKind::Division: return "_talvane_cli_divisions";
        case ValueKind::Command: return "_talvane_cli_commands";
        case ValueKind::Shell:
        case ValueKind::Program: break;
    }
    // The few fixed words are written straight into the spec, as in "(bash zsh fish)". They stand
    // unquoted, so a kind whose words hold blanks needs a function of its own, as the clubs and
    // divisions have.
    std::string action = "(";
    for (const std::string& word : choicesOf(kind)) {
        action += (action.size() > 1 ? " " : "") + word;
    }
    return action + ")";
}

// An option as an _arguments spec, quoted for the shell.
std::string zshOptionSpec(const OptionSpec& option, std::string_view exclusive) {
    // For "--club" of sample this gives '--club=[the club the sample is made
    // for]:club:_talvane_cli_clubs': name, description, label of the value and action. A plain
    // flag ends after the bracket. The exclusive part goes in front and names what may no longer
    // be given with the option.
    std::string spec = std::string(exclusive) + std::string(option.name);
    if (!option.valueName.empty()) {
        // "=-": the value only in the same word, after "=".
        spec += option.valueOptional ? "=-" : "=";
    }
    spec += "[" + zshEscaped(briefHelp(option)) + "]";
    if (!option.valueName.empty()) {
        spec += ":" + lowered(option.valueName) + ":" + zshAction(option.value);
    }
    // The whole spec is quoted last, so that an apostrophe in a description, as in "print this
    // command's help and exit", does not end the shell string early.
    return bashQuoted(spec);
}

// A word for a fish single-quoted string.
std::string fishQuoted(std::string_view text) {
    // Unlike bash, fish allows an apostrophe and a backslash to be escaped inside single quotes,
    // so the string need not be closed and opened again. That is why bashQuoted can't be used for
    // this script.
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
    // "-F" allows file names even though the script turns them off for the command as a whole;
    // "-x" asks for a value and offers no files.
    switch (kind) {
        case ValueKind::File: return "-F";
        case ValueKind::Text: return "-x";
        // The clubs come from a function in the script, so the long list is written there once and
        // not at each place that completes a club.
        case ValueKind::Club: return "-x -a '(__talvane_cli_clubs)'";
        default: break;
    }
    std::string words;
    for (const std::string& word : choicesOf(kind)) {
        // fish splits the list given to -a into words, so one that holds a blank, like 'First
        // Division', needs quotes of its own. fishQuoted then escapes these inner quotes along
        // with the rest.
        words += (words.empty() ? "" : " ") + (word.find(' ') == std::string::npos ? word : "'" + word + "'");
    }
    return "-x -a " + fishQuoted(words);
}

// Text for a Markdown page: the characters that would start emphasis, code
// or markup escaped.
std::string markdownEscaped(std::string_view text) {
    // Only for running text: "*.bak*" becomes "\*.bak\*". Inside a code span or block the
    // backslashes would be shown, so labels and usage lines are put there as they are.
    std::string result;
    for (char c : text) {
        if (c == '\\' || c == '*' || c == '_' || c == '`' || c == '<' || c == '[' || c == ']') {
            result += '\\';
        }
        result += c;
    }
    return result;
}

std::string markdownOptions(const std::vector<const OptionSpec*>& options) {
    std::string text;
    for (const OptionSpec* option : options) {
        // The text is escaped before it is wrapped, so the added backslashes count towards the 78
        // columns. The indent of two blanks keeps the later lines inside the list item.
        text += wrapped("- `" + optionLabel(*option) + "`: " + markdownEscaped(option->help), 78, "  ") + "\n";
    }
    return text;
}

}  // namespace

// Lets callers treat "--help" as an option of a command although no row lists it.
const OptionSpec& helpOption() {
    return kHelp;
}
// Includes the hidden options, which shownProgramOptions leaves out. The span stays valid for the
// whole run.
std::span<const OptionSpec> programOptions() {
    return kProgramOptions;
}
std::span<const CommandSpec> commands() {
    return kCommands;
}

// Gives null for an unknown name. The comparison is exact, with no regard for near names; nearest
// and didYouMean are there for those. The pointer is to the row itself and never needs freeing.
const CommandSpec* findCommand(std::string_view name) {
    const auto found = std::ranges::find(kCommands, name, &CommandSpec::name);
    return found == kCommands.end() ? nullptr : &*found;
}

// Takes the options themselves, so the result is an address inside the caller's list. A list made
// only for the call would leave it dangling.
const OptionSpec* findOption(std::span<const OptionSpec> options, std::string_view name) {
    const auto found = std::ranges::find(options, name, &OptionSpec::name);
    return found == options.end() ? nullptr : &*found;
}

// Takes a command's list of pointers and gives back the pointer found, so the list itself may go
// away afterwards. "--help" is not among a command's options and gives null here.
const OptionSpec* findOption(std::span<const OptionSpec* const> options, std::string_view name) {
    const auto found = std::ranges::find(options, name, [](const OptionSpec* option) { return option->name; });
    return found == options.end() ? nullptr : *found;
}

// For cash the part after the program's name is "cash [--dry-run] [--list[=FILE]] [--backup]
// [--yes] [--force] SAVE [CLUB]". The command line's refusals print it as well as the help and the
// Markdown page, so it stays on one line and has no line break at the end.
std::string usageLine(const CommandSpec& command) {
    std::string line = std::string(kProgram) + " " + std::string(command.name);
    for (const OptionSpec* option : command.options) {
        line += " [" + optionLabel(*option) + "]";
    }
    for (const ArgumentSpec& argument : command.arguments) {
        // The dots belong inside the brackets of an optional argument, so they are added to the
        // name first: DIR of saves is shown as "[DIR...]".
        const std::string name = std::string(argument.name) + (argument.repeated ? "..." : "");
        line += argument.optional ? " [" + name + "]" : " " + name;
    }
    return line;
}

// Leaves out the row's details, which only the manual page and the Markdown page print. Text that
// a user needs at the terminal therefore belongs in the description.
std::string commandHelp(const CommandSpec& command) {
    std::string help = "Usage: " + usageLine(command) + "\n\n";
    std::string summary(command.summary);
    // Reads the first letter without a test, so a summary must not be empty. The cast to unsigned
    // char is needed because toupper has no defined result for a negative char.
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    help += wrapped(summary + ".", 78, "") + "\n";
    for (std::string_view paragraph : paragraphs(command.description)) {
        // A line break before each paragraph and one after it leave exactly one blank line between
        // them, and one after the summary.
        help += '\n';
        help += wrapped(paragraph, 78, "");
        help += '\n';
    }
    std::vector<const OptionSpec*> options = command.options;
    options.push_back(&kHelp);
    help += "\nOptions:\n";
    appendOptionList(help, options);
    return help;
}

// Also what run() prints on standard error when no arguments are given, so it must not depend on
// anything from a command line.
std::string programHelp() {
    std::string help = "Usage:\n";
    for (const CommandSpec& command : kCommands) {
        help += "  " + usageLine(command) + "\n";
    }
    help += "  " + std::string(kProgram) + " --help | --version\n\n";
    help += "Edits a Dugstone '97 saved game in place for the club you manage.\n\nCommands:\n";
    // The same two passes as for the options. The longest names, such as "inspect", have 7
    // letters, so summaries start at column 11 and "cash" is followed by 7 - 4 + 2 = 5 blanks.
    std::size_t width = 0;
    for (const CommandSpec& command : kCommands) {
        width = std::max(width, command.name.size());
    }
    for (const CommandSpec& command : kCommands) {
        const std::string indent(2 + width + 2, ' ');
        help += "  " + std::string(command.name) + std::string(width - command.name.size() + 2, ' ') +
                wrapped(command.summary, 78, indent) + '\n';
    }
    help += "\nOptions:\n";
    std::vector<const OptionSpec*> options;
    for (const OptionSpec& option : kProgramOptions) {
        if (!option.hidden) {
            options.push_back(&option);
        }
    }
    appendOptionList(help, options);
    help += "\n" +
            wrapped(
                "CLUB is the club's name exactly as 'talvane-cli clubs' lists it; cash and team without CLUB edit the "
                "club the saved game's manager runs. An option's value follows it or comes after '=' (--club=Wolves); "
                "each option is given at most once. 'talvane-cli COMMAND --help' tells more of each command.",
                78, "") +
            "\n";
    help += "\nExit status:\n";
    for (const common::ExitStatusMeaning& status : common::kExitStatuses) {
        // The five blanks of the indent are the two in front, a status of one digit and the two
        // after it. A status of two digits would need a wider indent to keep its later lines in
        // place.
        help += "  " + std::to_string(status.status) + "  " + wrapped(status.meaning, 78, "     ") + "\n";
    }
    return help;
}

// Compares without regard to letter case but returns the candidates as they are spelled, best
// first. The views are the caller's own, so the candidates' text must outlive the result.
std::vector<std::string_view> nearest(std::string_view text, std::span<const std::string_view> candidates) {
    const std::string wanted = lowered(text);
    // Letters that may differ: one in a short name, two from six letters on.
    const std::size_t allowed = wanted.size() < 6 ? 1 : 2;
    // The index is kept beside the score because it leads back to the original spelling and also
    // settles the order of equal scores.
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // score, index
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string candidate = lowered(candidates[i]);
        const std::size_t distance = editDistance(wanted, candidate);
        if (distance <= allowed) {
            ranked.emplace_back(distance, i);
        } else if (wanted.size() >= 3 && candidate.find(wanted) != std::string::npos) {
            // A name that merely contains the text scores one worse than the largest distance
            // allowed, so it comes after all near spellings. "villa" has 5 letters and allows one
            // edit; it is 6 edits from "Aston Villa" but is found inside it, and so scores 2.
            // Fewer than three letters are not searched for in this way, as they would be found in
            // too many names.
            ranked.emplace_back(allowed + 1, i);
        }
    }
    // Pairs are ordered by score and then by index, so names equally near keep the order in which
    // the caller gave them.
    std::ranges::stable_sort(ranked);
    std::vector<std::string_view> result;
    // At most three names are suggested, however many were close enough.
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) {
        result.push_back(candidates[ranked[i].second]);
    }
    return result;
}

// Gives an empty string when there is nothing to suggest, which callers test before they add it to
// a message. The quote is put on both sides of each name.
std::string didYouMean(const std::vector<std::string_view>& suggestions, char quote) {
    if (suggestions.empty()) {
        return {};
    }
    std::string text = "did you mean ";
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        if (i > 0) {
            // Only the last name is joined by "or": two names read 'a' or 'b', and three read 'a',
            // 'b' or 'c'.
            text += i + 1 == suggestions.size() ? " or " : ", ";
        }
        text += quote;
        text += suggestions[i];
        text += quote;
    }
    return text + "?";
}

// The script has three parts: functions that offer the words of one kind, the main function that
// works out what the cursor stands on, and three lookup functions written from the tables. The
// main function goes through the words before the cursor, skipping options and their values, then
// asks the lookups which word function to call. The fixed text passes through C++ escapes first,
// so each backslash meant for the shell is written twice.
std::string bashCompletion() {
    std::string script =
        "# bash completion for talvane-cli. Made by 'talvane-cli --print-completion bash'.\n"
        "\n"
        "# Adds the words that start with the current word to COMPREPLY, quoted as\n"
        "# the current word is: club names hold spaces.\n"
        "_talvane_cli_add() {\n"
        "    local cur=$1 quote='' word\n"
        "    shift\n"
        "    case $cur in\n"
        "        \\\"* | \\'*) quote=${cur:0:1} cur=${cur:1} ;;\n"
        "        *) cur=${cur//\\\\/} ;;\n"
        "    esac\n"
        "    for word in \"$@\"; do\n"
        "        [[ $word == \"$cur\"* ]] || continue\n"
        "        if [[ -n $quote ]]; then\n"
        "            COMPREPLY+=(\"$word\")\n"
        "        else\n"
        "            COMPREPLY+=(\"$(printf '%q' \"$word\")\")\n"
        "        fi\n"
        "    done\n"
        "}\n"
        "\n";
    std::vector<std::string_view> clubs;
    for (const ClubEntry& club : ClubCatalogue::all()) {
        clubs.push_back(club.name);
    }
    // The word being typed is passed on as the first argument and the candidates follow.
    // _talvane_cli_add does the matching itself, with one argument for each candidate, so names
    // with blanks stay whole.
    script += "_talvane_cli_clubs() {\n    _talvane_cli_add \"$1\"";
    for (std::string_view club : clubs) {
        // The backslash and line break come before each name, not after it, so the last name does
        // not leave the command continued onto the next line.
        script += " \\\n        " + bashQuoted(club);
    }
    script += "\n}\n\n";
    // The numbers are written out here, while the names come from kDivisions. If the number of
    // divisions changes, this text must change with it.
    script += "_talvane_cli_divisions() {\n    _talvane_cli_add \"$1\" 1 2 3 4";
    for (Division division : kDivisions) {
        script += " " + bashQuoted(divisionName(division));
    }
    script += "\n}\n\n";
    std::vector<std::string_view> names;
    for (const CommandSpec& command : kCommands) {
        names.push_back(command.name);
    }
    script += "_talvane_cli_commands() { _talvane_cli_add \"$1\" " + bashWords(names) + "; }\n";
    script += "_talvane_cli_shells() { _talvane_cli_add \"$1\" " + bashWords(shells()) + "; }\n";
    script += "_talvane_cli_programs() { _talvane_cli_add \"$1\" talvane-cli talvane; }\n";
    // Adds no words of its own: bash turns to readline's file names under "-o default" only when
    // COMPREPLY is left empty. Errors are silenced because compopt may fail, and then nothing is
    // offered.
    script +=
        "# Files: readline's own file name completion, which quotes as it should.\n"
        "_talvane_cli_files() { compopt -o default 2>/dev/null; }\n\n";

    // The options and positional arguments of each command.
    script +=
        "_talvane_cli() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} command='' word value='' ended='' i\n"
        "    local -i positional=0\n"
        "    COMPREPLY=()\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        word=${COMP_WORDS[i]}\n"
        "        if [[ -n $value && $word == = ]]; then\n"
        "            continue  # bash splits --club=Wolves at the =\n"
        "        elif [[ -n $value ]]; then\n"
        "            value=''\n"
        "        elif [[ -z $ended && $word == -- ]]; then\n"
        "            ended=1\n"
        "        elif [[ -z $ended && $word == -* ]]; then\n"
        "            value=$(_talvane_cli_value_of \"$command\" \"$word\")\n"
        "        elif [[ -z $command ]]; then\n"
        "            command=$word\n"
        "        else\n"
        "            positional+=1\n"
        "        fi\n"
        "    done\n"
        "    if [[ -n $value ]]; then\n"
        "        [[ $cur == = ]] && cur=''\n"
        "        $value \"$cur\"\n"
        "    elif [[ -z $ended && $cur == --*=* ]]; then\n"
        "        # An option and its value in one word (= not a word break).\n"
        "        value=$(_talvane_cli_value_of \"$command\" \"${cur%%=*}\")\n"
        "        if [[ -n $value ]]; then\n"
        "            $value \"${cur#*=}\"\n"
        "            COMPREPLY=(\"${COMPREPLY[@]/#/${cur%%=*}=}\")\n"
        "        fi\n"
        "    elif [[ -z $ended && $cur == -* ]]; then\n"
        "        _talvane_cli_add \"$cur\" $(_talvane_cli_options_of \"$command\")\n"
        "    elif [[ -z $command ]]; then\n"
        "        _talvane_cli_commands \"$cur\"\n"
        "    else\n"
        "        $(_talvane_cli_argument_of \"$command\" $positional) \"$cur\"\n"
        "    fi\n"
        "}\n\n";

    // Options of a command ("" for the program's own).
    script += "_talvane_cli_options_of() {\n    case $1 in\n";
    {
        // The program's own options are filed under the empty command, which is what the main
        // function passes while no command has been typed yet.
        std::vector<std::string_view> options;
        for (const OptionSpec& option : kProgramOptions) {
            if (!option.hidden) {
                options.push_back(option.name);
            }
        }
        script += "        '') echo " + bashWords(options) + " ;;\n";
    }
    for (const CommandSpec& command : kCommands) {
        std::vector<std::string_view> options;
        for (const OptionSpec* option : command.options) {
            options.push_back(option->name);
        }
        // "--help" is in no row, so it is added for each command here, as optionsOf does
        // elsewhere.
        options.push_back(kHelp.name);
        script += "        " + std::string(command.name) + ") echo " + bashWords(options) + " ;;\n";
    }
    script += "    esac\n}\n\n";

    // The completion function of the value an option takes, or nothing.
    script += "_talvane_cli_value_of() {\n    case $1:$2 in\n";
    for (const OptionSpec& option : kProgramOptions) {
        // The key is the command and the option with a colon between, and the command is empty
        // here: ":--print-completion". "--print-man" is left out because its value comes only
        // after "=", so the next word must not be skipped as its value.
        if (takesNextWord(option)) {
            script += "        :" + std::string(option.name) + ") echo " +
                      std::string(completionFunction(option.value)) + " ;;\n";
        }
    }
    for (const CommandSpec& command : kCommands) {
        for (const OptionSpec* option : command.options) {
            // For sample this writes "sample:--club) echo _talvane_cli_clubs ;;". The command is
            // part of the key because options of the same name in two commands may take different
            // values.
            if (takesNextWord(*option)) {
                script += "        " + std::string(command.name) + ":" + std::string(option->name) + ") echo " +
                          std::string(completionFunction(option->value)) + " ;;\n";
            }
        }
    }
    // There is no case for other options: the main function reads an empty answer as an option
    // without a value, so a fallback that echoed something would make it skip the next word.
    script += "    esac\n}\n\n";

    // The completion function of a command's positional argument.
    script += "_talvane_cli_argument_of() {\n    case $1:$2 in\n";
    for (const CommandSpec& command : kCommands) {
        for (std::size_t i = 0; i < command.arguments.size(); ++i) {
            // Positions count from 0, as the script's own counter does, so CLUB of cash is
            // "cash:1". A repeated argument gets "*", which matches any position, and the first
            // case that matches wins, so a repeated argument has to be a command's last.
            const std::string position = command.arguments[i].repeated ? "*" : std::to_string(i);
            script += "        " + std::string(command.name) + ":" + position + ") echo " +
                      std::string(completionFunction(command.arguments[i].value)) + " ;;\n";
        }
    }
    // Unlike the lookup for option values, this one needs a fallback, because the main function
    // runs the answer as a command. ":" makes words beyond the last argument complete to nothing.
    script += "        *) echo : ;;\n    esac\n}\n\n";
    script += "complete -F _talvane_cli talvane-cli\n";
    return script;
}

// Differs from the bash script in leaving the parsing to zsh's _arguments: each option and
// argument becomes one spec, so no word has to be counted here. Options whose value may be left
// out are included, because a spec can say that the value stands in the same word.
std::string zshCompletion() {
    // "#compdef" has to be the very first line, as zsh's completion system looks there for the
    // command the file completes.
    std::string script =
        "#compdef talvane-cli\n"
        "# zsh completion for talvane-cli. Made by 'talvane-cli --print-completion zsh'.\n\n";
    // The "--" ends compadd's own options, so the words after it are taken as candidates whatever
    // they start with.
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
    for (const CommandSpec& command : kCommands) {
        // _describe splits each entry at the first bare colon into a name and its description, so
        // the name is escaped and the colon after it is not.
        script += "\n        " + bashQuoted(zshEscaped(command.name) + ":" + std::string(command.summary));
    }
    script += "\n    )\n    _describe -t commands command commands\n}\n\n";
    // "-C" lets the "->argument" action below change the context, after which the function goes on
    // to the case for the command. The state and opt_args variables are made local here because
    // _arguments fills them in.
    script +=
        "_talvane_cli() {\n"
        "    local curcontext=$curcontext state state_descr line\n"
        "    typeset -A opt_args\n"
        "    _arguments -C";
    for (const OptionSpec* option : shownProgramOptions()) {
        // "(- :)" rules out all other options and arguments once this one is given, since such an
        // option stands instead of a command.
        script += " \\\n        " + zshOptionSpec(*option, "(- :)");
    }
    // The two colons after "*" cut $words down to the command and what follows it. That is why
    // $words[1] is the command's name here and why the inner _arguments can count positions from
    // the command on.
    script +=
        " \\\n        '1: :_talvane_cli_commands' \\\n        '*:: :->argument'\n"
        "    [[ $state == argument ]] || return\n"
        "    curcontext=${curcontext%:*:*}:talvane-cli-$words[1]:\n"
        "    case $words[1] in\n";
    for (const CommandSpec& command : kCommands) {
        script += "        " + std::string(command.name) + ")\n            _arguments";
        for (const OptionSpec* option : optionsOf(command)) {
            // Nothing is ruled out for a command's options, so the first part of the spec is
            // empty.
            script += " \\\n                " + zshOptionSpec(*option, "");
        }
        for (std::size_t i = 0; i < command.arguments.size(); ++i) {
            const ArgumentSpec& argument = command.arguments[i];
            // zsh counts arguments from 1, while the bash script counts from 0. CLUB of cash
            // becomes '2:club:_talvane_cli_clubs', and DIR of saves gets "*" for any number of
            // them.
            const std::string position = argument.repeated ? "*" : std::to_string(i + 1);
            script += " \\\n                " +
                      bashQuoted(position + ":" + lowered(argument.name) + ":" + zshAction(argument.value));
        }
        script += "\n            ;;\n";
    }
    // The call at the end makes the very first completion work: zsh loads the file as the
    // function's body, and that run has to complete something as well as define the functions.
    script += "    esac\n}\n\n_talvane_cli \"$@\"\n";
    return script;
}

// Writes one "complete" line for each command, option and argument, each with a condition under
// which fish offers it. Options rely on fish's own test for the command already typed; arguments
// need the __talvane_cli_at function, which counts positions.
std::string fishCompletion() {
    std::string script =
        "# fish completion for talvane-cli. Made by 'talvane-cli --print-completion fish'.\n\n"
        "# The clubs, one a line.\n"
        "function __talvane_cli_clubs\n    printf '%s\\n'";
    for (std::string_view club : clubNames()) {
        script += " \\\n        " + fishQuoted(club);
    }
    script += "\nend\n\n";
    // Collects once each option that takes the next word as its value, with a blank before each
    // name; from the present rows that is " --club". It is put at the end of every argument's
    // condition, so that __talvane_cli_at does not count the option's value as an argument.
    std::string valueOptions;
    for (const CommandSpec& command : kCommands) {
        for (const OptionSpec* option : command.options) {
            if (takesNextWord(*option) && valueOptions.find(option->name) == std::string::npos) {
                valueOptions += " " + std::string(option->name);
            }
        }
    }
    // The words before the cursor are counted and one is added for the word being typed. After
    // "cash GAME1.001 " the command is cash and one argument is given, so the position is 2 and
    // CLUB is offered.
    script +=
        "# Whether the word being completed is argument POSITION (from 1) of\n"
        "# COMMAND, or with POSITION N+ argument N or a later one. The options\n"
        "# after them take a value, which may be the next word.\n"
        "function __talvane_cli_at -a command position\n"
        "    set -l words (commandline -opc)\n"
        "    set -e words[1]\n"
        "    set -l given ''\n"
        "    set -l count 0\n"
        "    set -l skip 0\n"
        "    set -l ended 0\n"
        "    for word in $words\n"
        "        if test $skip -eq 1\n"
        "            set skip 0\n"
        "        else if test $ended -eq 0; and test \"$word\" = --\n"
        "            set ended 1\n"
        "        else if test $ended -eq 0; and string match -q -- '-*' $word\n"
        "            contains -- $word $argv[3..-1]; and set skip 1\n"
        "        else if test -z \"$given\"\n"
        "            set given $word\n"
        "        else\n"
        "            set count (math $count + 1)\n"
        "        end\n"
        "    end\n"
        "    test \"$given\" = \"$command\"; or return 1\n"
        "    set count (math $count + 1)\n"
        "    if string match -q -- '*+' $position\n"
        "        test $count -ge (string trim -r -c + -- $position)\n"
        "    else\n"
        "        test $count -eq $position\n"
        "    end\n"
        "end\n\n"
        "# No file names but where a file is wanted.\n"
        "complete -c talvane-cli -f\n\n"
        "# The commands, and the options that stand instead of one.\n";
    for (const CommandSpec& command : kCommands) {
        script += "complete -c talvane-cli -n __fish_use_subcommand -a " + std::string(command.name) + " -d " +
                  fishQuoted(command.summary) + "\n";
    }
    // fish's "-l" takes the name without its dashes, so the first two characters are cut off. This
    // holds only for names that start with "--"; "-h" does not, and it stays away because
    // shownProgramOptions leaves out hidden options.
    const auto optionLine = [](std::string_view condition, const OptionSpec& option) {
        std::string line = "complete -c talvane-cli -n " + fishQuoted(condition) + " -l " +
                           std::string(option.name.substr(2)) + " -d " + fishQuoted(briefHelp(option));
        // An option whose value may be left out is written like a plain flag. Marked as needing a
        // value, it would make fish take the next word, the saved game, as that value.
        if (takesNextWord(option)) {
            line += option.value == ValueKind::File ? " -r -F" : " " + fishValues(option.value);
        }
        return line + "\n";
    };
    for (const OptionSpec* option : shownProgramOptions()) {
        // This condition holds only until a command has been typed, so these options are offered
        // in its place and not after it.
        script += optionLine("__fish_use_subcommand", *option);
    }
    for (const CommandSpec& command : kCommands) {
        script += "\n# " + std::string(command.name) + "\n";
        // Ties each option to its command, so that the two kinds of "--force", for example, appear
        // with the description that fits.
        const std::string seen = "__fish_seen_subcommand_from " + std::string(command.name);
        for (const OptionSpec* option : optionsOf(command)) {
            script += optionLine(seen, *option);
        }
        for (std::size_t i = 0; i < command.arguments.size(); ++i) {
            const ArgumentSpec& argument = command.arguments[i];
            // Free text has nothing to offer, so no line is written for it.
            if (argument.value == ValueKind::Text) {
                continue;
            }
            // Counts from 1, as __talvane_cli_at does. The "+" means this position or any later
            // one, so DIR of saves becomes "1+".
            const std::string position = std::to_string(i + 1) + (argument.repeated ? "+" : "");
            // For CLUB of cash the condition is "__talvane_cli_at cash 2 --club". It is quoted as
            // one string, because fish runs it as a command of its own.
            script += "complete -c talvane-cli -n " +
                      fishQuoted("__talvane_cli_at " + std::string(command.name) + " " + position + valueOptions) +
                      " " + fishValues(argument.value) + "\n";
        }
    }
    return script;
}

// The keys are "synopsis", "program options", "exit statuses" and "command NAME", all matched
// exactly. An unknown key or command gives nullopt and not an empty text, so the caller can tell a
// mistyped key from a section.
std::optional<std::string> markdownSection(std::string_view key) {
    if (key == "synopsis") {
        // The usage lines stand in a code block, so they are neither escaped nor wrapped.
        std::string text = "```\n";
        for (const CommandSpec& command : kCommands) {
            text += usageLine(command) + "\n";
        }
        std::string options;
        for (const OptionSpec* option : shownProgramOptions()) {
            // Joined with bars, since only one of them can be given: "--help | --version |
            // --print-completion SHELL".
            options += (options.empty() ? "" : " | ") + optionLabel(*option);
        }
        return text + std::string(kProgram) + " " + options + "\n```\n";
    }
    if (key == "program options") {
        return markdownOptions(shownProgramOptions());
    }
    if (key == "exit statuses") {
        std::string text = "| Status | Meaning |\n|---|---|\n";
        for (const common::ExitStatusMeaning& status : common::kExitStatuses) {
            text += "| " + std::to_string(status.status) + " | " + markdownEscaped(status.meaning) + " |\n";
        }
        return text;
    }
    if (key.starts_with("command ")) {
        // 8 is the length of "command " with its blank, so the rest of the key is the bare name.
        const CommandSpec* command = findCommand(key.substr(8));
        if (command == nullptr) {
            return std::nullopt;
        }
        std::string summary(command->summary);
        // Needs a summary that is not empty, like the same step in commandHelp.
        summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
        std::string text = "### " + std::string(command->name) + "\n\n```\n" + usageLine(*command) + "\n```\n\n" +
                           wrapped(markdownEscaped(summary) + ".", 78, "") + "\n";
        for (std::string_view paragraph : paragraphs(command->description)) {
            text += "\n" + wrapped(markdownEscaped(paragraph), 78, "") + "\n";
        }
        // The details follow the description here and in the manual page, though not in the
        // command's own help. A command without any gives no paragraphs.
        for (std::string_view paragraph : paragraphs(command->details)) {
            text += "\n" + wrapped(markdownEscaped(paragraph), 78, "") + "\n";
        }
        // Only the command's own options are listed, without "--help", so a command such as clubs
        // has none and gets no stray blank line.
        if (!command->options.empty()) {
            text += "\n" + markdownOptions(command->options);
        }
        return text;
    }
    return std::nullopt;
}

// Text from the tables goes through roff(), which escapes it, while the fixed parts are written
// already escaped. Nothing is wrapped here, as the program that shows the page fills the lines to
// the reader's width. The version is passed in and only used in the header.
std::string manPage(std::string_view version) {
    std::string page = manHeader(kProgram, version, "edit Dugstone '97 saved games from the command line");
    page += ".SH SYNOPSIS\n";
    for (const CommandSpec& command : kCommands) {
        // ".br" starts a new line for each command; without it the usage lines would run together
        // into one paragraph.
        page += ".br\n" + roffUsage(command) + "\n";
    }
    // Written by hand with each hyphen as "\-", which keeps it a plain hyphen-minus that can be
    // copied to a shell instead of a typographic hyphen.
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
    for (const CommandSpec& command : kCommands) {
        // Repeats the usage line from the synopsis under the command's heading, so that each
        // section can be read alone.
        page += ".SS " + roff(command.name) + "\n" + roffUsage(command) + "\n";
        for (std::string_view paragraph : paragraphs(command.description)) {
            page += ".PP\n" + roff(paragraph) + "\n";
        }
        for (std::string_view paragraph : paragraphs(command.details)) {
            page += ".PP\n" + roff(paragraph) + "\n";
        }
        for (const OptionSpec* option : command.options) {
            // After ".TP" the next line is the label and the one after it the indented text, so
            // the line break between the name and the help must stay.
            page += ".TP\n\\fB" + roff(option->name) + "\\fR" + roffValue(*option) + '\n';
            page += roff(option->help);
            page += '\n';
        }
    }
    page +=
        ".SH OPTIONS\nEvery command takes \\fB\\-\\-help\\fR. An option's value follows it as the next argument "
        "or after \\fB=\\fR (\\fB\\-\\-club=Wolves\\fR); each option is given at most once, and \\fB\\-\\-\\fR "
        "ends the options. Instead of a command:\n";
    for (const OptionSpec& option : kProgramOptions) {
        // Leaves out "-h" and "--print-man". The fixed text above already says that every command
        // takes "--help", so it is not repeated under each command.
        if (option.hidden) {
            continue;
        }
        page += ".TP\n\\fB" + roff(option.name) + "\\fR" + roffValue(option) + "\n" + roff(option.help) + "\n";
    }
    page += ".SH EXIT STATUS\n";
    for (const common::ExitStatusMeaning& status : common::kExitStatuses) {
        // ".B" sets the rest of its line in bold, and as the line after ".TP" it becomes the label
        // of the entry.
        page += ".TP\n.B " + std::to_string(status.status) + "\n" + roff(status.meaning) + "\n";
    }
    // Between ".nf" and ".fi" lines are kept as they are written. Without these, the example
    // commands would be joined into one paragraph.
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
