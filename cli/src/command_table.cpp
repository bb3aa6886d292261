// The command table: every command of talvane-cli and every option, with
// its help and its handler. Parsing, running, the help, the suggestions, the
// completion scripts, the manual page and the reference page are all made
// from these rows (their generators are the files named for them), so a new
// command or option is its row here and its handler, nothing more.
#include <algorithm>
#include <vector>

#include "cli/commands.h"
#include "handlers.h"

namespace talvane::cli {

// The handlers, each in its command's file: what each command does, and each
// option that stands instead of a command.
Handled listClubs(const Invocation& args, Context& context);
// All handlers share one signature, so that a row can hold any of them in .run and dispatch can
// call it without knowing the command. The Handled they return holds either the exit status or a
// CliFailure, which run() prints and turns into the status.
Handled runInspect(const Invocation& args, Context& context);
Handled runSaves(const Invocation& args, Context& context);
Handled runManager(const Invocation& args, Context& context);
Handled runCash(const Invocation& args, Context& context);
Handled runTeam(const Invocation& args, Context& context);
Handled runRevert(const Invocation& args, Context& context);
Handled runSample(const Invocation& args, Context& context);
Handled runBackup(const Invocation& args, Context& context);
Handled runHelp(const Invocation& args, Context& context);
// This handler and the three after it are reached through invocation.programOption, which dispatch
// tests before the help flag and the command. They stand instead of a command, so they must not
// count on args.command being set; outputIsResult allows for a null one.
Handled printProgramHelp(const Invocation& args, Context& context);
Handled printVersion(const Invocation& args, Context& context);
Handled printCompletion(const Invocation& args, Context& context);
Handled printManPage(const Invocation& args, Context& context);

namespace option {

// The object is also used outside the table: outputIsResult asks the invocation for it, because
// the listing of a dry run is the whole result and losing it makes the exit status kExitFileError.
// The brief is needed because the help has an early colon, at which a completion menu would cut it
// to "read only".
const OptionSpec kDryRun{.name = "--dry-run",
                         .help =
                             "read only: list each byte the edit would write as 'write POSITION VALUE (was OLD)', "
                             "then 'Writes listed: N', and change nothing",
                         .brief = "list the bytes the edit would write, and write nothing"};
// With valueOptional the value is taken only after "=", so in "--list GAME1.001" the second word
// is still the saved game. The label becomes "--list[=FILE]". Without the brief, a completion menu
// would cut the help at its first bracket, in the middle of the quoted "write POSITION VALUE (was
// OLD)".
const OptionSpec kList{.name = "--list",
                       .valueName = "FILE",
                       .value = ValueKind::File,
                       .help =
                           "before the first write, print and flush the outcome and each byte to be written as 'write "
                           "POSITION VALUE (was OLD)', then 'Writes listed: N': the listing that 'talvane-cli revert' "
                           "undoes; if it cannot be written, nothing is edited. --list=FILE writes it to a new file "
                           "instead (FILE.1, FILE.2 ... when FILE exists), never replacing one; a FILE named like a "
                           "backup copy (*.bak*), one that is no ordinary file (/dev/stdout, a folder) or the file "
                           "standard output goes to is refused",
                       .valueOptional = true,
                       .brief = "write the listing that revert undoes before the first write"};
// No valueName makes this a plain flag, shown by its name alone. The name of the copy is not
// configurable here; the numbered names in the help apply when SAVE.bak is already there.
const OptionSpec kBackup{.name = "--backup",
                         .help =
                             "before the first write, copy the saved game beside itself to SAVE.bak (or SAVE.bak.1, "
                             "SAVE.bak.2 ... when that exists)",
                         .brief = "copy the saved game to SAVE.bak before the first write"};
// Only the row of cash lists this option, as only cash shows a reminder. The help has no colon,
// semicolon or bracket, so a completion menu can show it whole and no brief is given.
const OptionSpec kYes{.name = "--yes", .help = "answer Yes to the reminder without asking"};
// The value is required, so it may follow as the next word or after "=". The row only states the
// default in words and holds no default value, so this text and the handler of sample have to be
// changed together.
const OptionSpec kClub{.name = "--club",
                       .valueName = "CLUB",
                       .value = ValueKind::Club,
                       .help = "the club the sample is made for (default \"Arsenal\")"};
// There are two options named "--json", this one and kSavesJson, because inspect prints one object
// and saves an array. They don't clash, since an option is looked up by name within the list of
// one command.
const OptionSpec kInspectJson{.name = "--json", .help = "print the same as one JSON object"};
// This is the "--force" of revert, which lifts two checks: that the game is not running, and that
// the saved game is the one the listing names. The edits use kForceRunning, which has the same
// name but promises only the first.
const OptionSpec kForce{.name = "--force",
                        .help =
                            "revert even while the game is running from the saved game's folder, and even a file of "
                            "another name or state than the listing names",
                        .brief = "revert even while the game runs, or a file not as the listing left it"};
// The "--force" of manager, cash and team. A command must list either this or kForce, never both:
// findOption returns the first option with the name, so the second could not be reached.
const OptionSpec kForceRunning{
    .name = "--force",
    .help =
        "edit even while the game is running from the saved game's folder (when it saves, it "
        "writes over the edit)",
    .brief = "edit even while the game is running"};
// Kept apart from kInspectJson so that the help of saves can promise an array, with one object for
// each saved game.
const OptionSpec kSavesJson{.name = "--json", .help = "print one JSON array with an object for each saved game"};

}  // namespace option

namespace {

// This option is in no row's .options, so code that walks a command's options does not meet it and
// has to add it through helpOption(). Its text speaks of the command, unlike the "--help" among
// the program's options, which prints the help of the whole program.
const OptionSpec kHelp{.name = "--help", .help = "print this command's help and exit"};

// The options that stand instead of a command, each with its own handler in .run. Hidden ones are
// still found by findOption, which does not look at the flag; hiding "-h" keeps the help from
// listing the same option twice, since the text of "--help" already names it.
const std::vector<OptionSpec> kProgramOptions{
    {.name = "--help", .help = "print this help and exit (also -h)", .run = printProgramHelp},
    {.name = "-h", .help = "print this help and exit", .hidden = true, .run = printProgramHelp},
    {.name = "--version", .help = "print the version and exit", .run = printVersion},
    {.name = "--print-completion",
     .valueName = "SHELL",
     .value = ValueKind::Shell,
     .help = "print the completion script for SHELL (bash, zsh or fish) and exit",
     .run = printCompletion},
    // PROGRAM may be left out: talvane-cli's page.
    {.name = "--print-man",
     .valueName = "PROGRAM",
     .value = ValueKind::Program,
     .help = "print the manual page of talvane-cli or talvane and exit",
     .hidden = true,
     .run = printManPage,
     .valueOptional = true},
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

// The order of the rows is the order in which a walk over commands() meets them. Fields left out
// keep their defaults, and those given must follow the order of declaration. Set .writes for any
// command that writes a file, even one that leaves the saved game alone, like backup: dispatch
// then keeps its --help out of files named on the command line, and run() keeps the command's
// status when its printed report is lost, except in a dry run. The options are pointers to the
// objects above, not copies.
const std::vector<CommandSpec> kCommands{
    {.name = "clubs",
     .summary = "list the clubs, of all four divisions or of one",
     .description =
         "Lists the clubs the program knows, division by division. DIVISION is 1 to 4 or the division's name "
         "(\"Premier League\", \"First Division\", \"Second Division\", \"Third Division\", in any case).\n\n"
         "CLUB arguments of the other commands name a club exactly as listed here.",
     .arguments = {{.name = "DIVISION", .value = ValueKind::Division, .optional = true}},
     .run = listClubs},
    {.name = "inspect",
     .summary = "say which club the saved game's manager runs and what each edit would do",
     .description =
         "Reads the saved game and writes nothing. It names the club you manage in it (or the clubs, when it names "
         "several managers), the manager's rating and the directors' and supporters' confidence (up to 1023, where "
         "1000 shows as 10 in the game), and, for the club you manage, what \"manager\", \"cash\" and \"team\" "
         "would do: their outcome and how many bytes (and players) they would change, each first in the words of "
         "that edit's dry run (\"Already edited, nothing changed\" for an edit made before). It also says when the "
         "game is running from the saved game's folder (\"the game is running\").\n\n"
         "A file in which no club's manager is found is said so, with exit status 3. With --json, a file that cannot "
         "be opened gives an object with \"file\" and \"error\" (exit status 1).",
     .arguments = {{.name = "SAVE", .value = ValueKind::File}},
     .options = {&option::kInspectJson},
     .run = runInspect,
     .details =
         "The clubs named are those whose manager block stands in the ownership window that \"team\" checks; the "
         "bytes counted are those each edit's dry run would write.\n\n"
         "The JSON is always valid UTF-8: a file name that is not UTF-8 has its stray bytes replaced by U+FFFD in "
         "\"file\" and is given exactly, in hexadecimal, in \"fileNameBytes\"."},
    {.name = "saves",
     .summary = "list the saved games found on this computer, newest first",
     .description =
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
     .arguments = {{.name = "DIR", .value = ValueKind::File, .optional = true, .repeated = true}},
     .options = {&option::kSavesJson},
     .run = runSaves,
     .details =
         "Links that lead out of a Wine prefix (or out of DIR) are not followed, a file reached by two links is "
         "listed once, and folders that cannot be read are passed over. Left out besides backups: a copy still "
         "being made (talvane-copy-...) and an edit's listing. Each file is read for its ownership window and its "
         "money record only."},
    {.name = "manager",
     .summary = "set the manager's rating and the directors' and supporters' confidence to the top",
     .description =
         "Sets the manager's rating and the directors' and supporters' confidence to 1000 each, which the game "
         "shows as 10. It works whichever club the manager runs.\n\n" TALVANE_WHILE_THE_GAME_RUNS,
     .arguments = {{.name = "SAVE", .value = ValueKind::File}},
     .options = {&option::kDryRun, &option::kList, &option::kBackup, &option::kForceRunning},
     .run = runManager,
     .writes = true},
    {.name = "cash",
     .summary = "give the club you manage (or CLUB) unlimited cash",
     .description =
         "Gives the club the saved game's manager runs, or CLUB, 1,966,080,000 pounds. It works on first-time saved "
         "games, "
         "for the club you manage only.\n\n" TALVANE_WITHOUT_CLUB "\n\n"
         "Before it searches for the money (and after it has found the club when CLUB is not given), it shows the "
         "game's reminder on standard error and reads the answer, one line, from standard input: y or yes goes on, "
         "anything else (or no answer) stops with nothing changed.\n\n" TALVANE_WHILE_THE_GAME_RUNS,
     .arguments = {{.name = "SAVE", .value = ValueKind::File},
                   {.name = "CLUB", .value = ValueKind::Club, .optional = true}},
     .options = {&option::kDryRun, &option::kList, &option::kBackup, &option::kYes, &option::kForceRunning},
     .run = runCash,
     .writes = true},
    {.name = "team",
     .summary = "turn every player of the club you manage (or of CLUB) into a super player",
     .description =
         "Checks that the saved game's manager runs CLUB, then gives every player of CLUB super stats. The first "
         "line of output gives the number of players changed.\n\n" TALVANE_WITHOUT_CLUB
         "\n\n" TALVANE_WHILE_THE_GAME_RUNS,
     .arguments = {{.name = "SAVE", .value = ValueKind::File},
                   {.name = "CLUB", .value = ValueKind::Club, .optional = true}},
     .options = {&option::kDryRun, &option::kList, &option::kBackup, &option::kForceRunning},
     .run = runTeam,
     .writes = true},
    {.name = "revert",
     .summary = "undo an edit from its listing",
     .description =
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
     .arguments = {{.name = "SAVE", .value = ValueKind::File}, {.name = "LISTING", .value = ValueKind::File}},
     .options = {&option::kForce},
     .run = runRevert,
     .writes = true,
     .details =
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
    {.name = "backup",
     .summary = "copy the saved game beside itself, and edit nothing",
     .description =
         "Copies SAVE to SAVE.bak beside it, or to SAVE.bak.1, SAVE.bak.2 ... when that exists: never over a file, "
         "and a .bak file is always a whole copy. The saved game itself is only read. It is the copy that --backup "
         "makes before an edit's first write.",
     .arguments = {{.name = "SAVE", .value = ValueKind::File}},
     .run = runBackup,
     .writes = true,
     .details =
         "The copy is written under a temporary name beside the saved game (talvane-copy-...), put on the disk and "
         "only then given the first free name; it keeps the saved game's permission bits and, when run as root, its "
         "owner. A copy that cannot be made whole is removed again."},
    {.name = "sample",
     .summary = "write a new synthetic saved game to try the edits on",
     .description =
         "Writes a new file SAVE, a synthetic saved game on which every edit works for CLUB. An existing file is "
         "never replaced.",
     .arguments = {{.name = "SAVE", .value = ValueKind::File}},
     .options = {&option::kClub},
     .run = runSample,
     .writes = true},
#undef TALVANE_WITHOUT_CLUB
#undef TALVANE_WHILE_THE_GAME_RUNS
    {.name = "help",
     .summary = "print the help of the program or of one command",
     .description = "Prints the help of COMMAND, or of the program when no command is given.",
     .arguments = {{.name = "COMMAND", .value = ValueKind::Command, .optional = true}},
     .run = runHelp},
};

}  // namespace

// Gives the one shared "--help" of the commands. The reference is to a constant that lives as long
// as the program, so callers may keep its address.
const OptionSpec& helpOption() {
    return kHelp;
}
// The span covers the hidden options too, so a caller that prints them must test .hidden itself.
// It views the constant vector and stays valid for the whole run.
std::span<const OptionSpec> programOptions() {
    return kProgramOptions;
}
// A view of the table, not a copy. The vector is const and never grows, so pointers to its rows
// stay valid as well. It is filled during static initialization, so another file's static
// initializer must not rely on it.
std::span<const CommandSpec> commands() {
    return kCommands;
}

// The name must match exactly, including letter case: "cash" finds its row and "Cash" gives null.
// A caller that wants to suggest a near name has to do so itself after getting null.
const CommandSpec* findCommand(std::string_view name) {
    const auto found = std::ranges::find(kCommands, name, &CommandSpec::name);
    // The address of the row inside the table is returned, so two lookups of one name give the
    // same pointer. The end iterator must be tested first, as it may not be dereferenced.
    return found == kCommands.end() ? nullptr : &*found;
}

// For a list that holds the options themselves, as programOptions() does. The name is compared
// whole, dashes included, so "help" does not find "--help". The result points into the caller's
// list and lives only as long as that list.
const OptionSpec* findOption(std::span<const OptionSpec> options, std::string_view name) {
    const auto found = std::ranges::find(options, name, &OptionSpec::name);
    return found == options.end() ? nullptr : &*found;
}

// For a list of pointers, as a row's .options is. The same name may belong to different options in
// different commands, so pass the list of the command at hand: with that of cash, "--force" gives
// kForceRunning, and with that of revert, kForce.
const OptionSpec* findOption(std::span<const OptionSpec* const> options, std::string_view name) {
    const auto found = std::ranges::find(options, name, [](const OptionSpec* option) { return option->name; });
    // Here the element is already a pointer, so it is returned as it is. The result therefore
    // outlives the list, unlike that of the other overload.
    return found == options.end() ? nullptr : *found;
}

}  // namespace talvane::cli
