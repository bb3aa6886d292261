/*
 * Turns a command line into one run of a command and an exit status. run() chooses between a
 * program option and a command, parseCommand() checks the arguments against the command's table
 * entry, dispatch() calls the handler, and finish() flushes the output before the status goes
 * back. Handlers share one Context, in which those that work on a file note whether their output
 * is their result, for finish() to judge lost output by. A wrong command line is thrown as
 * UsageError from wherever it is noticed and becomes a message and kExitUsage in run(). Prompts
 * and errors go to err, so that out can be redirected as a listing and given back to revert.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <fstream>
#include <iostream>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "cli/saves_command.h"
#include "core/backup.h"
#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "core/inspect.h"
#include "core/manager_ratings_edit.h"
#include "core/messages.h"
#include "core/revert_edit.h"
#include "core/sample_save.h"
#include "core/saved_game_finder.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace talvane::cli {
namespace {

// The longest answer to the reminder that is read; a longer one is a No.
constexpr std::size_t kMaxAnswer = 256;

// Thrown by value and caught in run(), which adds the usage hint. It does not derive from
// std::exception, so one that escaped run() would reach withLastResort() without its message.
struct UsageError {
    std::string message;
    // The command whose help tells more, if any.
    const CommandSpec* command = nullptr;
};

// One command line, parsed against its command's entry of the table.
struct Invocation {
    // Set first by parseCommand(); the handlers dereference it without a check.
    const CommandSpec* command = nullptr;
    // When this is set the number of positional arguments was not checked, so run() must print the
    // help and not dispatch.
    bool help = false;
    // Names as they stand in the option table, not as typed, so has() compares table names.
    std::vector<std::string_view> flags;
    // Options that take a value, in the order given and with repeats kept.
    std::vector<std::pair<std::string_view, std::string>> values;
    // After a parse without --help this holds at least the command's required arguments, which is
    // why handlers index it without looking at its size.
    std::vector<std::string> positional;

    [[nodiscard]] bool has(std::string_view option) const { return std::ranges::find(flags, option) != flags.end(); }
    // Runs through to the end instead of stopping at the first match, so the last one wins: --club
    // A --club B gives B.
    [[nodiscard]] std::optional<std::string> value(std::string_view option) const {
        std::optional<std::string> found;
        for (const auto& [name, text] : values) {
            if (name == option) {
                found = text;
            }
        }
        return found;
    }
};

// Hidden options are left out so that a suggestion for a mistyped option does not reveal them.
std::vector<std::string_view> optionNames(std::span<const OptionSpec> options) {
    std::vector<std::string_view> names;
    for (const OptionSpec& option : options) {
        if (!option.hidden) {
            names.push_back(option.name);
        }
    }
    return names;
}

std::string unknownOption(std::string_view arg, std::span<const OptionSpec> options) {
    std::vector<std::string_view> names = optionNames(options);
    // parseCommand() handles --help itself, apart from the command's own options, so the name is
    // added here for a slip such as --hlep to be compared with it.
    names.push_back(helpOption().name);
    const std::string hint = didYouMean(nearest(arg, names), '\'');
    return "unknown option '" + std::string(arg) + "'" + (hint.empty() ? "" : "; " + hint);
}

// One pass over the arguments, in which options and positional arguments may be mixed. The first
// wrong option throws, even when --help was given too, while a wrong number of positional
// arguments is looked at only after the loop and only without --help.
Invocation parseCommand(const CommandSpec& command, std::span<const std::string> args) {
    Invocation parsed;
    parsed.command = &command;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than 2 and so is positional, which lets revert take it for
        // standard input. After "--" even a file named "-x" lands here.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        const auto equals = arg.find('=');
        // Without an equals sign find() gives npos and substr() takes the whole argument.
        // "--club=Arsenal" is cut at 6 into the name "--club" and, further down, the value
        // "Arsenal".
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const OptionSpec* option = findOption(command.options, name);
        if (option == nullptr) {
            throw UsageError{unknownOption(name, command.options), &command};
        }
        // An empty valueName marks a flag. A value given to one, as in --yes=1, is refused rather
        // than dropped unnoticed.
        if (option->valueName.empty()) {
            if (equals != std::string::npos) {
                throw UsageError{std::string(name) + " takes no value", &command};
            }
            parsed.flags.push_back(option->name);
        } else if (equals != std::string::npos) {
            // Only the first equals sign divides, so the value may hold more of them, and it may
            // be empty.
            parsed.values.emplace_back(option->name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like: "--club --yes" makes "--yes"
            // the club. The increment keeps the loop from parsing it again.
            parsed.values.emplace_back(option->name, args[++i]);
        } else {
            throw UsageError{std::string(name) + " needs " + std::string(option->valueName), &command};
        }
    }
    if (parsed.help) {
        return parsed;
    }
    std::size_t required = 0;
    for (const ArgumentSpec& argument : command.arguments) {
        required += argument.optional ? 0 : 1;
    }
    // The number of arguments given is also the index of the first one missing: with two required
    // and one given, index 1 names the second. This holds as long as the table puts required
    // arguments before optional ones. The index stays in range because required is at most the
    // number of arguments.
    if (parsed.positional.size() < required) {
        throw UsageError{"missing " + std::string(command.arguments[parsed.positional.size()].name), &command};
    }
    // Only the last argument of a command can be a repeated one, and it takes whatever is left
    // over.
    const bool repeated = !command.arguments.empty() && command.arguments.back().repeated;
    if (parsed.positional.size() > command.arguments.size() && !repeated) {
        // The index is that of the first argument beyond those the table knows; it exists because
        // more were given than that.
        throw UsageError{"unexpected argument '" + parsed.positional[command.arguments.size()] + "'", &command};
    }
    return parsed;
}

// Where a command's output goes, and what it is.
struct Context {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Decides only whether askReminder() adds its hint about piped answers; the answer is read
    // from in either way.
    bool inputIsTerminal;
    // True when what the command prints is its result (a listing, help, a
    // dry run), so that output lost is the command failed; false when the
    // command's result is what it did to a file.
    bool outputIsResult = true;
    // Set when --backup could not make its copy.
    bool backupFailed = false;
};

// A message of the program's own: its lines are joined by carriage returns.
void printMessage(std::ostream& out, std::string_view text) {
    // Works on a copy because the text is a read-only view. Two carriage returns in a row leave a
    // blank line.
    std::string lines(text);
    std::ranges::replace(lines, '\r', '\n');
    out << lines << '\n';
}

// There is no default label, so a compiler can warn when Kind gains a value that has no status.
// The return after the switch serves only a value outside the cases.
int exitStatusOf(EditOutcome::Kind kind) {
    switch (kind) {
        case EditOutcome::Kind::Patched: return kExitPatched;
        case EditOutcome::Kind::NotFound: return kExitNotFound;
        case EditOutcome::Kind::NotManager: return kExitNotManager;
        case EditOutcome::Kind::Declined: return kExitDeclined;
        case EditOutcome::Kind::EndOfFile: return kExitEndOfFile;
    }
    return kExitFileError;
}

void printWrites(std::ostream& out, const std::vector<ByteWrite>& writes) {
    for (const ByteWrite& write : writes) {
        // The bytes are widened to unsigned because a stream prints an 8-bit integer as a
        // character: 65 would come out as A. listedWrite() parses this exact form, so the two must
        // change together.
        out << "write " << write.position << ' ' << unsigned{write.newValue} << " (was " << unsigned{write.oldValue}
            << ")\n";
    }
}

// Prints the outcome as the contract of this command line gives it and
// returns the exit status.
int report(const Result<EditOutcome>& result, std::string_view notFoundText, bool dryRun, bool list, bool countRecords,
           Context& context) {
    std::ostream& out = context.out;
    // A failure leaves out empty. backupFailed was set, if at all, while the edit ran, by the
    // callback that editOptions() built.
    if (!result) {
        context.err << "talvane-cli: ";
        if (context.backupFailed) {
            context.err << "no backup copy could be made, so nothing was edited: ";
        }
        context.err << describe(result.failure()) << '\n';
        return kExitFileError;
    }
    const EditOutcome& outcome = *result;
    out << outcomeName(outcome.kind);
    // isOutcomeLine() expects this count as a plain decimal, one space after the name, when the
    // output is read back as a listing.
    if (countRecords && outcome.patched()) {
        out << ' ' << outcome.patchedRecords;
    }
    out << '\n';
    // readListing() knows a dry run by this exact sentence and refuses its listing, since there is
    // nothing to revert.
    if (dryRun) {
        out << "Dry run: nothing was written.\n";
    }
    // For a dry run the writes are the result, so they are printed without --list too.
    if (dryRun || list) {
        printWrites(out, outcome.writes);
    }
    switch (outcome.kind) {
        case EditOutcome::Kind::Patched:
            if (!dryRun) {
                printMessage(out, messages::kSuccess);
                printMessage(out, messages::kEnjoy);
            }
            break;
        case EditOutcome::Kind::NotFound: printMessage(out, notFoundText); break;
        case EditOutcome::Kind::NotManager: printMessage(out, messages::kNotManagerText); break;
        case EditOutcome::Kind::Declined: printMessage(out, messages::kCancelled); break;
        case EditOutcome::Kind::EndOfFile: printMessage(out, messages::kEndOfFileText); break;
    }
    // A dry run gets the same status as the edit it stands for, so a script can ask beforehand how
    // an edit would end.
    return exitStatusOf(outcome.kind);
}

std::string lowered(std::string_view text) {
    std::string result(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Takes a number counted from 1 in the order of kDivisions, so "1" is kDivisions[0], or a
// division's name in upper or lower case. The number is compared as text, so "01" is not taken for
// 1.
std::optional<Division> divisionFromText(std::string_view text) {
    for (std::size_t i = 0; i < kDivisions.size(); ++i) {
        if (text == std::to_string(i + 1) || lowered(text) == lowered(divisionName(kDivisions[i]))) {
            return kDivisions[i];
        }
    }
    return std::nullopt;
}

// Looks the club text up as the window does; on failure says so, with the
// nearest names.
std::optional<ClubEntry> clubFromText(std::string_view text, std::ostream& err) {
    auto club = ClubCatalogue::findClub(text);
    if (!club) {
        err << "talvane-cli: " << messages::kUnknownClubText << " \"" << text
            << "\" (names must match exactly; see 'talvane-cli clubs')\n";
        // The names are gathered only once the lookup has failed, to find near ones. The
        // suggestion is only printed: the caller still gets no club, so a misspelt name does not
        // edit a club that was merely guessed.
        std::vector<std::string_view> names;
        for (const ClubEntry& entry : ClubCatalogue::all()) {
            names.push_back(entry.name);
        }
        if (const std::string hint = didYouMean(nearest(text, names)); !hint.empty()) {
            err << "talvane-cli: " << hint << '\n';
        }
    }
    return club;
}

// One line from in, of at most kMaxAnswer bytes; nothing for no answer at
// all or for one too long to be a y or an n.
std::optional<std::string> readAnswer(std::istream& in) {
    std::string answer;
    for (;;) {
        const auto c = in.get();
        if (c == std::istream::traits_type::eof()) {
            // Text that ends without a newline still counts, so a piped "y" with nothing after it
            // is an answer.
            return answer.empty() ? std::nullopt : std::optional(answer);
        }
        if (c == '\n') {
            return answer;
        }
        // The newline is looked for first, so a line of exactly 256 bytes is returned and the
        // 257th byte gives no answer. What follows it stays unread in the stream.
        if (answer.size() == kMaxAnswer) {
            return std::nullopt;
        }
        answer += static_cast<char>(c);
    }
}

// Asks on err, which keeps the question out of a redirected listing. Only "y" or "yes", in upper
// or lower case, is consent; an empty line, the end of input and an overlong answer are a No.
bool askReminder(Context& context) {
    std::ostream& err = context.err;
    err << messages::kReminderTitle << '\n';
    printMessage(err, messages::kReminderText);
    if (!context.inputIsTerminal) {
        err << "(Standard input is not a terminal: answer y or n on it, or pass --yes.)\n";
    }
    // The prompt has no newline, so without the flush a buffered stream could keep it back while
    // the program already waits for the answer.
    err << "[y/N] " << std::flush;
    auto answer = readAnswer(context.in);
    if (!answer) {
        err << '\n';
        return false;
    }
    // The carriage return is trimmed too, since input with CR LF line ends leaves one behind. For
    // " Y\r" both positions are 1, so one character is taken and lowered to "y". A blank answer
    // has no first position, and substr() would throw for npos, hence the case below.
    const auto first = answer->find_first_not_of(" \t\r");
    const auto last = answer->find_last_not_of(" \t\r");
    const std::string trimmed =
        first == std::string::npos ? std::string() : lowered(answer->substr(first, last - first + 1));
    return trimmed == "y" || trimmed == "yes";
}

int listClubs(const Invocation& args, Context& context) {
    if (args.positional.empty()) {
        for (Division division : kDivisions) {
            context.out << divisionName(division) << '\n';
            for (std::string_view name : ClubCatalogue::clubsOf(division)) {
                context.out << "  " << name << '\n';
            }
        }
        return kExitPatched;
    }
    // With a division given, the names are printed without heading or indent, one to a line, ready
    // for use by another program.
    const auto division = divisionFromText(args.positional.front());
    if (!division) {
        throw UsageError{"DIVISION is 1 to 4 or a division's name", args.command};
    }
    for (std::string_view name : ClubCatalogue::clubsOf(*division)) {
        context.out << name << '\n';
    }
    return kExitPatched;
}

// The callbacks built here keep a reference to context, so the options must not outlive it. The
// handlers pass them straight into the edit, while run() still holds the Context.
EditOptions editOptions(const Invocation& args, Context& context) {
    EditOptions options;
    options.mode = args.has("--dry-run") ? AccessMode::DryRun : AccessMode::ReadWrite;
    if (args.has("--backup")) {
        // Called only when the edit is about to write.
        auto copy = BackupCopy::beforeCommit([&context](const std::filesystem::path& made) {
            context.err << "talvane-cli: backed up the saved game to \"" << pathToUtf8(made) << "\"\n";
        });
        // Hands the copy's result on unchanged and only notes a failure in backupFailed, from
        // which report() can say that the backup was what stopped the edit. The copy object is
        // moved into the closure because the local one is gone when this block ends.
        options.beforeCommit = [&context, copy = std::move(copy)](const SavedGameFile& file) {
            Result<void> copied = copy(file);
            context.backupFailed = !copied;
            return copied;
        };
    }
    return options;
}

int runManager(const Invocation& args, Context& context) {
    const bool dryRun = args.has("--dry-run");
    // Set before the edit runs, because finish() reads it afterwards. The status of a real edit
    // must go on telling what became of the file even when its output is lost.
    context.outputIsResult = dryRun;
    NoProgress progress;
    const auto outcome =
        ManagerRatingsEdit::run(pathFromUtf8(args.positional[0]), progress, editOptions(args, context));
    return report(outcome, messages::kManagerNotFoundText, dryRun, args.has("--list"), false, context);
}

// CLUB as given, or else the club the saved game's manager runs, found by the
// ownership walk of inspect. None when there is no club to edit; status is
// then the exit status.
std::optional<ClubEntry> clubToEdit(const Invocation& args, Context& context, int& status) {
    // Stands for a club name that clubFromText() rejects; the other paths that return no club
    // overwrite it. Callers look at status only when they get no club.
    status = kExitUsage;
    if (args.positional.size() > 1) {
        return clubFromText(args.positional[1], context.err);
    }
    const std::string& save = args.positional[0];
    const Result<Inspect::Ownership> owned = Inspect::ownership(pathFromUtf8(save));
    if (!owned) {
        context.err << "talvane-cli: " << describe(owned.failure()) << '\n';
        status = kExitFileError;
        return std::nullopt;
    }
    const std::vector<ClubEntry>& managed = owned->managed;
    if (managed.empty()) {
        // Prints the same name and gives the same status as report() does for an edit that ends in
        // NotManager, so a script need not care which step found out.
        context.out << outcomeName(EditOutcome::Kind::NotManager) << '\n';
        context.err << "talvane-cli: \"" << save
                    << "\": no club's manager block was found, so there is no club to edit; nothing was written\n";
        status = kExitNotManager;
        return std::nullopt;
    }
    // With several clubs the choice is left to the user instead of taking the first. Two clubs A
    // and B are listed as "A", "B": the first name opens with a quotation mark, a later one with a
    // comma, a space and the mark.
    if (managed.size() > 1) {
        std::string names;
        for (const ClubEntry& club : managed) {
            names += (names.empty() ? "\"" : ", \"") + std::string(club.name) + "\"";
        }
        throw UsageError{"the saved game's manager runs several clubs: " + names + "; name the one to edit as CLUB",
                         args.command};
    }
    // Goes to err, since out is to hold nothing but the outcome and the listing.
    context.err << "Editing " << managed.front().name << ", the club this saved game's manager runs\n";
    return managed.front();
}

int runCash(const Invocation& args, Context& context) {
    const bool dryRun = args.has("--dry-run");
    context.outputIsResult = dryRun;
    // The club first, so that the reminder is asked only of an edit that can
    // go on.
    int status = kExitUsage;
    const auto club = clubToEdit(args, context, status);
    if (!club) {
        return status;
    }
    // A dry run asks nothing: it never writes.
    const bool skipReminder = args.has("--yes") || dryRun;
    // Captures by reference, which holds because the edit calls it before this function returns.
    // The left side is looked at first, so with --yes or in a dry run nothing is asked and
    // standard input is not read.
    const auto confirm = [&] { return skipReminder || askReminder(context); };
    const auto outcome =
        UnlimitedCashEdit::run(pathFromUtf8(args.positional[0]), *club, confirm, editOptions(args, context));
    return report(outcome, messages::kMoneyNotFoundText, dryRun, args.has("--list"), false, context);
}

int runTeam(const Invocation& args, Context& context) {
    const bool dryRun = args.has("--dry-run");
    context.outputIsResult = dryRun;
    int status = kExitUsage;
    const auto club = clubToEdit(args, context, status);
    if (!club) {
        return status;
    }
    NoProgress progress;
    const auto outcome =
        SuperTeamEdit::run(pathFromUtf8(args.positional[0]), *club, progress, editOptions(args, context));
    // The true is for countRecords: only this edit has its number of player records printed after
    // the outcome.
    return report(outcome, {}, dryRun, args.has("--list"), true, context);
}

int runSample(const Invocation& args, Context& context) {
    context.outputIsResult = false;
    // The default goes through the same lookup as a typed name. The temporary string lives until
    // the call is over, long enough for the view taken of it.
    const auto club = clubFromText(args.value("--club").value_or("Arsenal"), context.err);
    if (!club) {
        return kExitUsage;
    }
    if (const Result<void> written = SampleSave::write(pathFromUtf8(args.positional[0]), *club); !written) {
        context.err << "talvane-cli: " << describe(written.failure()) << '\n';
        return kExitFileError;
    }
    context.out << "Wrote a sample saved game for \"" << club->name << "\" to \"" << args.positional[0] << "\"\n";
    return kExitPatched;
}

// Text for a JSON string, quotes included.
std::string jsonString(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        // As a plain char, a byte of UTF-8 text could be negative and pass for a control character
        // in the comparison with 0x20. Bytes from 0x20 up, other than the quote and the backslash,
        // are copied as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 0x20) {
            constexpr std::string_view hex = "0123456789abcdef";
            result += "\\u00";
            result += hex[byte >> 4];
            result += hex[byte & 0xF];
        } else {
            result += c;
        }
    }
    return result + "\"";
}

// A figure on the game's scale, where 1000 shows as 10: "3.56", "10".
std::string outOfTen(unsigned figure) {
    // Integer arithmetic only, so nothing is rounded. 305 gives 3 and 5 hundredths, whose tens
    // digit 0 must still be written: "3.05". 350 gives 3 and 50, and the last zero is dropped:
    // "3.5".
    std::string text = std::to_string(figure / 100);
    const unsigned hundredths = figure % 100;
    if (hundredths != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) {
            text += static_cast<char>('0' + hundredths % 10);
        }
    }
    return text;
}

constexpr std::string_view kNoManagerBlock = "no manager block found; is this a saved game?";

// The byte count is given whatever the outcome, unlike in previewText(). playerRecords appears
// only when records is set, which is done for the team edit.
std::string previewJson(const EditPreview& preview, bool records) {
    std::string json =
        "{\"outcome\": " + jsonString(outcomeName(preview.kind)) + ", \"bytes\": " + std::to_string(preview.bytes);
    if (records) {
        json += ", \"playerRecords\": " + std::to_string(preview.patchedRecords);
    }
    return json + "}";
}

// With 20 records and 60 bytes the part after the outcome's name reads " 20: 20 player records, 60
// bytes"; without records it is ": 60 bytes".
std::string previewText(const EditPreview& preview, bool records) {
    std::string text(outcomeName(preview.kind));
    if (preview.kind != EditOutcome::Kind::Patched) {
        return text + ": nothing would be written";
    }
    if (records) {
        text += " " + std::to_string(preview.patchedRecords) + ": " + std::to_string(preview.patchedRecords) +
                " player records,";
    } else {
        text += ":";
    }
    return text + " " + std::to_string(preview.bytes) + " bytes";
}

void printInspectionJson(std::string_view file, const Inspection& inspection, std::ostream& out) {
    out << "{\n  \"file\": " << jsonString(file) << ",\n  \"length\": " << inspection.length
        << ",\n  \"managedClubs\": [";
    for (std::size_t i = 0; i < inspection.managed.size(); ++i) {
        const ManagedClub& managed = inspection.managed[i];
        // The separator comes before an entry, not after it, so no comma is left behind the last
        // one. A JSON parser would reject a trailing comma.
        out << (i == 0 ? "\n" : ",\n") << "    {\"name\": " << jsonString(managed.club.name)
            << ", \"division\": " << jsonString(divisionName(managed.club.division))
            << ", \"teamNumber\": " << unsigned{managed.club.teamNumber}
            << ",\n     \"cash\": " << previewJson(managed.cash, false)
            << ",\n     \"team\": " << previewJson(managed.team, true) << "}";
    }
    // An empty list closes on the line it was opened on, as [].
    out << (inspection.managed.empty() ? "]" : "\n  ]")
        << ",\n  \"manager\": " << previewJson(inspection.manager, false) << ",\n  \"figures\": ";
    if (inspection.figures) {
        const auto figure = [](unsigned value) {
            return "{\"value\": " + std::to_string(value) + ", \"outOf10\": " + outOfTen(value) + "}";
        };
        out << "{\"managersRating\": " << figure(inspection.figures->rating)
            << ", \"directorsConfidence\": " << figure(inspection.figures->directors)
            << ", \"supportersConfidence\": " << figure(inspection.figures->supporters) << "}";
    } else {
        // The key is kept with a null, so a reader can tell figures that were not found without
        // checking whether the key exists.
        out << "null";
    }
    if (inspection.managed.empty()) {
        out << ",\n  \"error\": " << jsonString(kNoManagerBlock);
    }
    out << "\n}\n";
}

void printInspectionText(std::string_view file, const Inspection& inspection, std::ostream& out) {
    out << "Saved game: " << file << " (" << inspection.length << " bytes)\n";
    for (const ManagedClub& managed : inspection.managed) {
        out << "Managed club: " << managed.club.name << " (" << divisionName(managed.club.division) << ", team number "
            << unsigned{managed.club.teamNumber} << ")\n";
    }
    if (inspection.figures) {
        // The names passed in are padded to 24 characters, which lines up the values; a new one
        // needs the same width.
        const auto figure = [&out](std::string_view name, unsigned value) {
            out << name << value << ", shown as " << outOfTen(value) << " of 10\n";
        };
        figure("Manager's rating:       ", inspection.figures->rating);
        figure("Directors' confidence:  ", inspection.figures->directors);
        figure("Supporters' confidence: ", inspection.figures->supporters);
    } else {
        out << "Manager's figures: not found\n";
    }
    out << "What each edit would do:\n";
    out << "  manager: " << previewText(inspection.manager, false) << '\n';
    for (const ManagedClub& managed : inspection.managed) {
        out << "  cash " << managed.club.name << ": " << previewText(managed.cash, false) << '\n';
        out << "  team " << managed.club.name << ": " << previewText(managed.team, true) << '\n';
    }
}

int runInspect(const Invocation& args, Context& context) {
    const std::string& file = args.positional[0];
    const Result<Inspection> inspected = Inspect::run(pathFromUtf8(file));
    if (!inspected) {
        context.err << "talvane-cli: " << describe(inspected.failure()) << '\n';
        return kExitFileError;
    }
    const Inspection& inspection = *inspected;
    const bool json = args.has("--json");
    // Comes before the check for managed clubs, so --json yields a complete document, with its
    // error key, even when the status is kExitNotFound. The text form prints nothing on out in
    // that case.
    if (json) {
        printInspectionJson(file, inspection, context.out);
    }
    if (inspection.managed.empty()) {
        context.err << "talvane-cli: \"" << file << "\": " << kNoManagerBlock << '\n';
        return kExitNotFound;
    }
    if (!json) {
        printInspectionText(file, inspection, context.out);
    }
    return kExitPatched;
}

// The longest line a listing may hold.
constexpr std::size_t kMaxListingLine = 200;

// A decimal number with nothing around it, no sign and no leading zero.
std::optional<std::uint64_t> decimal(std::string_view text) {
    // At most 10 digits keep the value below 10000000000, far inside 64 bits, so the loop cannot
    // overflow. "0" passes, while "007" and an empty text do not.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// One "write POSITION VALUE (was OLD)" line, exactly as the edits print it.
std::optional<ByteWrite> listedWrite(std::string_view line) {
    constexpr std::string_view head = "write ";
    constexpr std::string_view was = " (was ";
    if (!line.starts_with(head) || !line.ends_with(')')) {
        return std::nullopt;
    }
    // Cuts off the head and the closing bracket. "write 120 7 (was 3)" becomes "120 7 (was 3",
    // with the first space at 3 and " (was " at 5, so the parts are "120", "7" and, from 11 on,
    // "3". The length cannot wrap: a line that starts with the head and ends with a bracket has at
    // least 7 characters.
    line = line.substr(head.size(), line.size() - head.size() - 1);
    const auto firstSpace = line.find(' ');
    const auto wasAt = line.find(was);
    // When the value is missing, as in "120 (was 3", both positions are 3. Without the last
    // condition the length of the value would wrap below zero.
    if (firstSpace == std::string_view::npos || wasAt == std::string_view::npos || wasAt <= firstSpace) {
        return std::nullopt;
    }
    const auto position = decimal(line.substr(0, firstSpace));
    const auto value = decimal(line.substr(firstSpace + 1, wasAt - firstSpace - 1));
    const auto old = decimal(line.substr(wasAt + was.size()));
    // Positions count from 1, so 0 is refused. The ranges are checked here, before the casts below
    // narrow the numbers and could change them silently.
    if (!position || !value || !old || *position == 0 || *position > kMaxSavedGameLength || *value > 255 ||
        *old > 255) {
        return std::nullopt;
    }
    // The old byte comes before the new one here, the reverse of their order in the printed line.
    return ByteWrite{static_cast<FilePosition>(*position), static_cast<std::uint8_t>(*old),
                     static_cast<std::uint8_t>(*value)};
}

// The lines of an edit's output other than its writes.
bool isOutcomeLine(std::string_view line) {
    if (line.empty() || line == messages::kSuccess || line == messages::kEnjoy || line == "Patched") {
        return true;
    }
    // "Patched " is 8 characters long, and what follows must be a number and nothing else:
    // "Patched 20" passes, "Patched x" does not.
    return line.starts_with("Patched ") && decimal(line.substr(8)).has_value();
}

// Reads a listing strictly: its write lines, the edit's own lines and blank
// lines; anything else is a usage error that names the line.
std::vector<ByteWrite> readListing(std::istream& in, std::string_view name, const CommandSpec* command) {
    std::vector<ByteWrite> writes;
    std::string line;
    for (std::size_t number = 1;; ++number) {
        line.clear();
        bool ended = false;
        for (;;) {
            // Reads byte by byte so that the limit applies before a byte is stored; a file without
            // line ends cannot fill the memory.
            const auto c = in.get();
            if (c == std::istream::traits_type::eof()) {
                ended = true;
                break;
            }
            if (c == '\n') {
                break;
            }
            if (line.size() == kMaxListingLine) {
                throw UsageError{std::string(name) + ", line " + std::to_string(number) + ": too long for a listing",
                                 command};
            }
            line += static_cast<char>(c);
        }
        // The end straight after a newline is not one more line. A last line without a newline
        // goes on to be parsed, and the loop stops after it.
        if (ended && line.empty()) {
            break;
        }
        // Lets a listing saved with CR LF line ends match the exact comparisons below. The
        // carriage return has already counted towards the limit.
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        // Only builds the error and leaves the throw to the caller. It refers to line, so the
        // message quotes it as it is at that moment.
        const auto bad = [&](std::string_view why) {
            return UsageError{
                std::string(name) + ", line " + std::to_string(number) + ": " + std::string(why) + ": \"" + line + "\"",
                command};
        };
        if (const auto write = listedWrite(line)) {
            // With two writes to one position it would be unclear which byte the file should hold
            // now and which one to put back.
            if (std::ranges::find(writes, write->position, &ByteWrite::position) != writes.end()) {
                throw bad("the position is listed twice");
            }
            writes.push_back(*write);
        } else if (line.starts_with("write")) {
            throw bad("not a 'write POSITION VALUE (was OLD)' line");
        } else if (line == "Dry run: nothing was written.") {
            throw bad("the listing of a dry run, which wrote nothing");
        } else if (!isOutcomeLine(line)) {
            throw bad("not a line of an edit's listing");
        }
        if (ended) {
            break;
        }
    }
    // An empty listing is an error, so that reverting nothing is not reported as done.
    if (writes.empty()) {
        throw UsageError{std::string(name) + " lists no writes", command};
    }
    return writes;
}

int runRevert(const Invocation& args, Context& context) {
    context.outputIsResult = false;
    const std::string& save = args.positional[0];
    const std::string& listingName = args.positional[1];
    // The whole listing is read and checked before the saved game is touched, so a bad line near
    // its end cannot leave half a revert.
    std::vector<ByteWrite> listing;
    if (listingName == "-") {
        listing = readListing(context.in, "standard input", args.command);
    } else {
        std::ifstream file(pathFromUtf8(listingName), std::ios::binary);
        if (!file) {
            context.err << "talvane-cli: \"" << listingName << "\" cannot be read\n";
            return kExitFileError;
        }
        listing = readListing(file, "\"" + listingName + "\"", args.command);
        // readListing() sees a read error only as the end of the input and would return a
        // shortened listing. This check keeps such a part from being reverted as if it were the
        // whole.
        if (file.bad()) {
            context.err << "talvane-cli: \"" << listingName << "\" cannot be read to its end\n";
            return kExitFileError;
        }
    }
    const Result<RevertOutcome> reverted = RevertEdit::run(pathFromUtf8(save), listing);
    if (!reverted) {
        context.err << "talvane-cli: " << describe(reverted.failure()) << '\n';
        return kExitFileError;
    }
    // A mismatch is an outcome, not a failure, and has a status of its own. The first differing
    // position is enough to tell the user that the listing and the file do not belong together.
    if (const auto& mismatch = reverted->mismatch) {
        context.err << "talvane-cli: \"" << save << "\" does not hold what the listing wrote: position "
                    << mismatch->position;
        // No current byte means that the file ends before this position.
        if (mismatch->current) {
            context.err << " holds " << unsigned{*mismatch->current};
        } else {
            context.err << " lies beyond the end of the file";
        }
        context.err << ", the listing wrote " << unsigned{mismatch->expected} << "; nothing was written\n";
        return kExitMismatch;
    }
    context.out << "Reverted " << reverted->writes.size() << " bytes\n";
    return kExitPatched;
}

// Throws instead of returning null, so callers can use the reference at once. context is the
// command whose usage the error will show: runHelp() passes its own, run() passes none, as no
// command is known yet.
const CommandSpec& commandNamed(std::string_view name, const CommandSpec* context) {
    if (const CommandSpec* command = findCommand(name)) {
        return *command;
    }
    std::vector<std::string_view> names;
    for (const CommandSpec& command : commands()) {
        names.push_back(command.name);
    }
    const std::string hint = didYouMean(nearest(name, names), '\'');
    throw UsageError{"unknown command '" + std::string(name) + "'" + (hint.empty() ? "" : "; " + hint), context};
}

int runHelp(const Invocation& args, Context& context) {
    if (args.positional.empty()) {
        context.out << programHelp();
    } else {
        context.out << commandHelp(commandNamed(args.positional[0], args.command));
    }
    return kExitPatched;
}

// Chooses the handler by the table's name, after parseCommand() has checked the arguments. A new
// command needs a branch here besides its table entry, or it ends in the error at the bottom.
int dispatch(const Invocation& args, Context& context) {
    const std::string_view name = args.command->name;
    if (name == "clubs") {
        return listClubs(args, context);
    }
    if (name == "inspect") {
        return runInspect(args, context);
    }
    if (name == "saves") {
        return listSavedGames(FinderEnvironment::ofThisProcess(), args.positional, args.has("--json"), context.out,
                              context.err);
    }
    if (name == "manager") {
        return runManager(args, context);
    }
    if (name == "cash") {
        return runCash(args, context);
    }
    if (name == "team") {
        return runTeam(args, context);
    }
    if (name == "revert") {
        return runRevert(args, context);
    }
    if (name == "sample") {
        return runSample(args, context);
    }
    if (name == "help") {
        return runHelp(args, context);
    }
    throw UsageError{"the command '" + std::string(name) + "' is not available in this build"};
}

// The options that stand instead of a command: --help, --version, ...
int runProgramOption(std::span<const std::string> args, Context& context) {
    // The caller guarantees at least one argument. It is looked up whole: no =VALUE is split off
    // here, so a value must be an argument of its own.
    const std::string& name = args.front();
    const OptionSpec* option = findOption(programOptions(), name);
    if (option == nullptr) {
        throw UsageError{unknownOption(name, programOptions())};
    }
    const std::size_t values = option->valueName.empty() ? 0 : 1;
    const bool optionalValue = option->name == "--print-man";
    // Counts the option itself too: --print-completion alone is 1, less than 1 + 1, and is
    // refused. --print-man may go without its value and then means talvane-cli.
    if (args.size() < 1 + values && !optionalValue) {
        throw UsageError{std::string(name) + " needs " + std::string(option->valueName)};
    }
    // Also ensures that nothing follows the option unnoticed: for "--version x" 2 is more than 1,
    // and index 1 names the x.
    if (args.size() > 1 + values) {
        throw UsageError{"unexpected argument '" + args[1 + values] + "'"};
    }
    if (option->name == "--help" || option->name == "-h") {
        context.out << programHelp();
    } else if (option->name == "--version") {
        context.out << "talvane-cli " << TALVANE_VERSION << '\n';
    } else if (option->name == "--print-completion") {
        // The count checked above guarantees that args[1] exists.
        if (args[1] != "bash") {
            throw UsageError{"no completion for the shell '" + args[1] + "'; there is one for bash"};
        }
        context.out << bashCompletion();
    } else if (option->name == "--print-man") {
        const std::string program = args.size() > 1 ? args[1] : "talvane-cli";
        if (program == "talvane-cli") {
            context.out << manPage(TALVANE_VERSION);
        } else if (program == "talvane") {
            context.out << windowManPage(TALVANE_VERSION);
        } else {
            throw UsageError{"no manual page for '" + program + "'"};
        }
    }
    return kExitPatched;
}

// Flushes out; on failure, the reason.
std::optional<std::string> flushFailure(std::ostream& out) {
    // The state is looked at after the flush but also shows an earlier write that failed, so
    // output lost midway is reported as well.
    out.flush();
    if (out.good()) {
        return std::nullopt;
    }
    // A StandardOutputBuffer keeps the system's error number, which gives a real reason. With
    // another kind of buffer the cast is null and the general text has to do.
    const auto* buffer = dynamic_cast<const StandardOutputBuffer*>(out.rdbuf());
    if (buffer != nullptr && buffer->error() != 0) {
        return std::generic_category().message(buffer->error());
    }
    return std::string("write failed");
}

// Output lost is the command failed when the output is its result; after a
// real edit, whose status tells what happened to the file, it is said on
// standard error.
int finish(int status, Context& context) {
    const auto failure = flushFailure(context.out);
    if (!failure) {
        return status;
    }
    context.err << "talvane-cli: cannot write to standard output: " << *failure << '\n';
    // On a full disk clubs ends with kExitFileError, while a cash edit that was written still
    // returns kExitPatched.
    return context.outputIsResult ? kExitFileError : status;
}

}  // namespace

// Turns an exception that leaves body into a message and kExitFileError. std::bad_alloc has to be
// caught before std::exception, its base, or its own text would not be used.
int withLastResort(const std::function<int()>& body, const std::function<void(std::string_view)>& tell) {
    std::string message;
    try {
        return body();
    } catch (const std::bad_alloc&) {
        message = "stopped: there is not enough memory";
    } catch (const std::exception& error) {
        message = std::string("stopped by an unexpected error: ") + error.what();
    } catch (...) {
        message = "stopped by an unexpected error";
    }
    try {
        tell(message);
    } catch (...) {
        // Nothing is left to tell it with; the status still says it.
    }
    return kExitFileError;
}

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal) {
    Context context{in, out, err, inputIsTerminal};
    // The help goes to err here and the status is kExitUsage, because nothing was asked for; with
    // --help the same text is a result on out.
    if (args.empty()) {
        err << programHelp();
        return kExitUsage;
    }
    try {
        const std::string& first = args.front();
        // A lone "-" is not an option, so it is looked up as a command name.
        if (first.size() > 1 && first[0] == '-') {
            return finish(runProgramOption(args, context), context);
        }
        const Invocation invocation = parseCommand(commandNamed(first, nullptr), args.subspan(1));
        // Has to come before dispatch(), since the handlers rely on arguments that were not
        // counted when help was asked for.
        if (invocation.help) {
            out << commandHelp(*invocation.command);
            return finish(kExitPatched, context);
        }
        // finish() runs inside the try block, after the handler, so a usage error skips it and
        // returns kExitUsage without looking at the output.
        return finish(dispatch(invocation, context), context);
    } catch (const UsageError& error) {
        err << "talvane-cli: " << error.message << '\n';
        if (error.command != nullptr) {
            err << "Usage: " << usageLine(*error.command) << "\n(see 'talvane-cli " << error.command->name
                << " --help')\n";
        } else {
            err << "(see 'talvane-cli --help')\n";
        }
        return kExitUsage;
    }
}

// Returns nothing when the window is to open, and otherwise the status to end with. Only the first
// argument decides, so a toolkit option in front of --help leaves both to the toolkit.
std::optional<int> runWindowArguments(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return std::nullopt;
    }
    const std::string& first = args.front();
    const bool help = first == "--help" || first == "-h";
    if (!help && first != "--version") {
        // Anything else is for the window's toolkit.
        return std::nullopt;
    }
    if (args.size() > 1) {
        err << "talvane: unexpected argument '" << args[1] << "'\n(see 'talvane --help')\n";
        return kExitUsage;
    }
    if (help) {
        out << windowHelp();
    } else {
        out << "talvane " << TALVANE_VERSION << '\n';
    }
    if (const auto failure = flushFailure(out)) {
        err << "talvane: cannot write to standard output: " << *failure << '\n';
        return kExitFileError;
    }
    return kExitPatched;
}

std::optional<int> windowArguments(int argc, char** argv) {
    // Leaves out the program's name and so needs argc to be at least 1.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return std::nullopt;
    }
#ifdef _WIN32
    // The window's program has no console of its own: its help goes to the
    // console it was started from, unless its output is redirected.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // A redirected output has a valid handle and is left alone. AttachConsole() fails when the
    // starting process has no console, and then the streams stay as they were.
    if ((output == nullptr || output == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        FILE* ignored = nullptr;
        // Attaching to a console does not connect the C library's streams to it; CONOUT$ is the
        // console's output, opened for them here.
        freopen_s(&ignored, "CONOUT$", "w", stdout);
        freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
    // Through the C library's stdout, which may just have been given the
    // console.
    return runWindowArguments(args, std::cout, std::cerr);
#else
    // Has to come before the first write, so that a closed pipe gives an error to report and not a
    // signal that ends the program.
    prepareStandardStreams();
    // Declared before the stream that points to it, so it is destroyed after it.
    StandardOutputBuffer buffer;
    std::ostream out(&buffer);
    return runWindowArguments(args, out, std::cerr);
#endif
}

// Writes out what is pending and empties the buffer. The system may take only part of it at once,
// so the loop goes on from where the last write stopped.
bool StandardOutputBuffer::drain() {
    const char* next = pbase();
    // Once error_ is set nothing more is written: later output is dropped, and the first error
    // remains for error() to give.
    while (next < pptr() && error_ == 0) {
#ifdef _WIN32
        const int written = _write(1, next, static_cast<unsigned>(pptr() - next));
#else
        const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
#endif
        if (written > 0) {
            // An interrupted call wrote nothing and is no failure, so the same bytes are tried
            // again.
            next += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that takes nothing sets no errno; EIO stands in for it and ends a loop that
            // might otherwise never finish.
            error_ = written < 0 ? errno : EIO;
        }
    }
    // Resets the pointers after a failure too, which drops the unwritten bytes.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

// Called by the stream when the buffer is full. Draining it first makes the room that the
// character c needs below.
StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    // An end-of-file value asks only for the drain and brings no character to store.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // The plain value would not do: when c is end-of-file, returning it would mean failure, so
    // not_eof() changes it into another value.
    return traits_type::not_eof(c);
}

// Reached through flush(); the -1 makes the stream set its bad bit, which is how flushFailure()
// learns of the error.
int StandardOutputBuffer::sync() {
    return drain() ? 0 : -1;
}

// Changes the whole process and does nothing on Windows. It has to be called before output begins.
void prepareStandardStreams() {
#ifndef _WIN32
    // A reader that went away (| head -c0) makes writes fail with EPIPE, which
    // is reported, instead of ending the program mid-edit with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace talvane::cli
