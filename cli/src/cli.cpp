#include "cli/cli.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/listing.h"
#include "cli/saves_command.h"
#include "common/standard_output.h"
#include "common/text.h"
#include "common/window_program.h"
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

namespace talvane::cli {
namespace {

using common::flushFailure;
using common::hexBytes;
using common::isUtf8;
using common::jsonString;
using common::lowered;
using common::shown;

// The longest answer to the reminder that is read; a longer one is a No.
constexpr std::size_t kMaxAnswer = 256;

// A usage error found while a command runs (a division that names none,
// say); caught by run.
struct UsageFailure {
    UsageError error;
};

// Where a command's output goes, and what it is.
struct Context {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inputIsTerminal;
    // True when what the command prints is its result (a listing, help, a
    // dry run), so that output lost is the command failed; false when the
    // command's result is what it did to a file.
    bool outputIsResult = true;
    // Set when --backup could not make its copy.
    bool backupFailed = false;
    // Set when --list could not write its listing ahead of the edit: why.
    std::optional<std::string> listingFailure = std::nullopt;
    // Set when the outcome line and the listing were written ahead of the
    // edit's writes.
    bool listedAhead = false;
};

// A message of the program's own: its lines are joined by carriage returns.
void printMessage(std::ostream& out, std::string_view text) {
    std::string lines(text);
    std::ranges::replace(lines, '\r', '\n');
    out << lines << '\n';
}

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

// The first line of an edit's output: "Patched", "Patched 16", "NotFound" ...
void printOutcomeLine(std::ostream& out, EditOutcome::Kind kind, bool countRecords, std::uint32_t records) {
    out << outcomeName(kind);
    if (countRecords && kind == EditOutcome::Kind::Patched) {
        out << ' ' << records;
    }
    out << '\n';
}

// Prints the outcome as the contract of this command line gives it and
// returns the exit status.
int report(const Result<EditOutcome>& result, std::string_view notFoundText, bool dryRun, bool list, bool countRecords,
           Context& context) {
    std::ostream& out = context.out;
    if (!result) {
        context.err << "talvane-cli: ";
        if (context.backupFailed) {
            context.err << "no backup copy could be made, so nothing was edited: ";
        }
        if (context.listingFailure) {
            context.err << "cannot write the listing to standard output (" << *context.listingFailure
                        << "), so nothing was edited\n";
        } else {
            context.err << shown(describe(result.failure())) << '\n';
        }
        return kExitFileError;
    }
    const EditOutcome& outcome = *result;
    if (!context.listedAhead) {
        printOutcomeLine(out, outcome.kind, countRecords, outcome.patchedRecords);
        if (dryRun) {
            out << "Dry run: nothing was written.\n";
        }
        if ((dryRun || list) && outcome.patched()) {
            writeListing(out, outcome.writes);
        }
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
    return exitStatusOf(outcome.kind);
}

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
        err << "talvane-cli: " << messages::kUnknownClubText << " \"" << shown(text)
            << "\" (names must match exactly; see 'talvane-cli clubs')\n";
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
            return answer.empty() ? std::nullopt : std::optional(answer);
        }
        if (c == '\n') {
            return answer;
        }
        if (answer.size() == kMaxAnswer) {
            return std::nullopt;
        }
        answer += static_cast<char>(c);
    }
}

bool askReminder(Context& context) {
    std::ostream& err = context.err;
    err << messages::kReminderTitle << '\n';
    printMessage(err, messages::kReminderText);
    if (!context.inputIsTerminal) {
        err << "(Standard input is not a terminal: answer y or n on it, or pass --yes.)\n";
    }
    err << "[y/N] " << std::flush;
    auto answer = readAnswer(context.in);
    if (!answer) {
        err << '\n';
        return false;
    }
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
    const auto division = divisionFromText(args.positional.front());
    if (!division) {
        throw UsageFailure{UsageError{"DIVISION is 1 to 4 or a division's name", args.command}};
    }
    for (std::string_view name : ClubCatalogue::clubsOf(*division)) {
        context.out << name << '\n';
    }
    return kExitPatched;
}

// The last figure an edit reported: for the team edit, the player records
// patched so far.
class LastReport final : public ProgressSink {
public:
    void report(std::uint32_t value) override { value_ = value; }
    [[nodiscard]] std::uint32_t value() const { return value_; }

private:
    std::uint32_t value_ = 0;
};

// The edit's options. Just before the first write: --backup makes its copy,
// then --list writes the outcome line and the whole listing and flushes them,
// so that the listing exists before the saved game changes; when either
// fails, nothing is written. records gives the outcome line its number of
// player records (team only).
EditOptions editOptions(const Invocation& args, Context& context, const LastReport* records = nullptr) {
    EditOptions options;
    options.mode = args.has("--dry-run") ? AccessMode::DryRun : AccessMode::ReadWrite;
    std::function<Result<void>(const SavedGameFile&)> copy;
    if (args.has("--backup")) {
        copy = BackupCopy::beforeCommit([&context](const std::filesystem::path& made) {
            context.err << "talvane-cli: backed up the saved game to \"" << shown(pathToUtf8(made)) << "\"\n";
        });
    }
    const bool list = args.has("--list");
    if (!copy && !list) {
        return options;
    }
    // Called only when the edit is about to write.
    options.beforeCommit = [&context, copy = std::move(copy), list, records](const SavedGameFile& file) {
        if (copy) {
            Result<void> copied = copy(file);
            context.backupFailed = !copied;
            if (!copied) {
                return copied;
            }
        }
        if (list) {
            printOutcomeLine(context.out, EditOutcome::Kind::Patched, records != nullptr,
                             records != nullptr ? records->value() : 0);
            writeListing(context.out, file.writes());
            if (const auto failure = flushFailure(context.out)) {
                context.listingFailure = failure;
                return Result<void>(FileFailure{"", "cannot write the listing to standard output: " + *failure});
            }
            context.listedAhead = true;
        }
        return Result<void>();
    };
    return options;
}

int runManager(const Invocation& args, Context& context) {
    const bool dryRun = args.has("--dry-run");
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
    status = kExitUsage;
    if (args.positional.size() > 1) {
        return clubFromText(args.positional[1], context.err);
    }
    const std::string& save = args.positional[0];
    const Result<Inspect::Ownership> owned = Inspect::ownership(pathFromUtf8(save));
    if (!owned) {
        context.err << "talvane-cli: " << shown(describe(owned.failure())) << '\n';
        status = kExitFileError;
        return std::nullopt;
    }
    const std::vector<ClubEntry>& managed = owned->managed;
    if (managed.empty()) {
        context.out << outcomeName(EditOutcome::Kind::NotManager) << '\n';
        context.err << "talvane-cli: \"" << shown(save)
                    << "\": no club's manager block was found, so there is no club to edit; nothing was written\n";
        status = kExitNotManager;
        return std::nullopt;
    }
    if (managed.size() > 1) {
        std::string names;
        for (const ClubEntry& club : managed) {
            names += (names.empty() ? "\"" : ", \"") + std::string(club.name) + "\"";
        }
        throw UsageFailure{UsageError{
            "the saved game's manager runs several clubs: " + names + "; name the one to edit as CLUB", args.command}};
    }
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
    LastReport records;
    const auto outcome =
        SuperTeamEdit::run(pathFromUtf8(args.positional[0]), *club, records, editOptions(args, context, &records));
    return report(outcome, {}, dryRun, args.has("--list"), true, context);
}

int runSample(const Invocation& args, Context& context) {
    context.outputIsResult = false;
    const auto club = clubFromText(args.value("--club").value_or("Arsenal"), context.err);
    if (!club) {
        return kExitUsage;
    }
    if (const Result<void> written = SampleSave::write(pathFromUtf8(args.positional[0]), *club); !written) {
        context.err << "talvane-cli: " << shown(describe(written.failure())) << '\n';
        return kExitFileError;
    }
    context.out << "Wrote a sample saved game for \"" << club->name << "\" to \"" << shown(args.positional[0])
                << "\"\n";
    return kExitPatched;
}

// A figure on the game's scale, where 1000 shows as 10: "3.56", "10".
std::string outOfTen(unsigned figure) {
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

std::string previewJson(const EditPreview& preview, bool records) {
    std::string json =
        "{\"outcome\": " + jsonString(outcomeName(preview.kind)) + ", \"bytes\": " + std::to_string(preview.bytes);
    if (records) {
        json += ", \"playerRecords\": " + std::to_string(preview.patchedRecords);
    }
    return json + "}";
}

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

// The "file" member's value: the name, with any byte that is not UTF-8
// replaced by U+FFFD; then, for such a name only, "fileNameBytes": the name's
// bytes in hexadecimal, from which it can be had back exactly.
std::string jsonFileName(std::string_view file) {
    std::string json = jsonString(file);
    if (!isUtf8(file)) {
        json += ",\n  \"fileNameBytes\": \"" + hexBytes(file) + "\"";
    }
    return json;
}

void printInspectionJson(std::string_view file, const Inspection& inspection, std::ostream& out) {
    out << "{\n  \"file\": " << jsonFileName(file) << ",\n  \"length\": " << inspection.length
        << ",\n  \"managedClubs\": [";
    for (std::size_t i = 0; i < inspection.managed.size(); ++i) {
        const ManagedClub& managed = inspection.managed[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"name\": " << jsonString(managed.club.name)
            << ", \"division\": " << jsonString(divisionName(managed.club.division))
            << ", \"teamNumber\": " << unsigned{managed.club.teamNumber}
            << ",\n     \"cash\": " << previewJson(managed.cash, false)
            << ",\n     \"team\": " << previewJson(managed.team, true) << "}";
    }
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
        out << "null";
    }
    if (inspection.managed.empty()) {
        out << ",\n  \"error\": " << jsonString(kNoManagerBlock);
    }
    out << "\n}\n";
}

void printInspectionText(std::string_view file, const Inspection& inspection, std::ostream& out) {
    out << "Saved game: " << shown(file) << " (" << inspection.length << " bytes)\n";
    for (const ManagedClub& managed : inspection.managed) {
        out << "Managed club: " << managed.club.name << " (" << divisionName(managed.club.division) << ", team number "
            << unsigned{managed.club.teamNumber} << ")\n";
    }
    if (inspection.figures) {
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
    const bool json = args.has("--json");
    const Result<Inspection> inspected = Inspect::run(pathFromUtf8(file));
    if (!inspected) {
        const std::string reason = describe(inspected.failure());
        if (json) {
            context.out << "{\n  \"file\": " << jsonFileName(file) << ",\n  \"error\": " << jsonString(reason)
                        << "\n}\n";
        }
        context.err << "talvane-cli: " << shown(reason) << '\n';
        return kExitFileError;
    }
    const Inspection& inspection = *inspected;
    if (json) {
        printInspectionJson(file, inspection, context.out);
    }
    if (inspection.managed.empty()) {
        context.err << "talvane-cli: \"" << shown(file) << "\": " << kNoManagerBlock << '\n';
        return kExitNotFound;
    }
    if (!json) {
        printInspectionText(file, inspection, context.out);
    }
    return kExitPatched;
}

// A file read through the core's file layer, as a stream buffer: opened as a
// saved game is (without waiting on a FIFO or device, and only when it is a
// regular file), then read in chunks.
class BackendBuffer final : public std::streambuf {
public:
    explicit BackendBuffer(FileBackend& file) : file_(file) {}
    // Why a read failed, if one did.
    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        const std::uint64_t left = file_.length() - offset_;
        if (left == 0 || failure_) {
            return traits_type::eof();
        }
        const std::size_t size = left < chunk_.size() ? static_cast<std::size_t>(left) : chunk_.size();
        const std::span<std::uint8_t> into(reinterpret_cast<std::uint8_t*>(chunk_.data()), size);
        if (Result<void> read = file_.read(offset_, into); !read) {
            failure_ = read.failure().reason;
            return traits_type::eof();
        }
        offset_ += size;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + size);
        return traits_type::to_int_type(*gptr());
    }

private:
    FileBackend& file_;
    std::uint64_t offset_ = 0;
    std::array<char, 65536> chunk_{};
    std::optional<std::string> failure_;
};

int runRevert(const Invocation& args, Context& context) {
    context.outputIsResult = false;
    const std::string& save = args.positional[0];
    const std::string& listingName = args.positional[1];
    std::variant<std::vector<ByteWrite>, std::string> read;
    if (listingName == "-") {
        read = readListing(context.in, "standard input");
        if (context.in.bad()) {
            context.err << "talvane-cli: standard input cannot be read to its end\n";
            return kExitFileError;
        }
    } else {
        const std::filesystem::path path = pathFromUtf8(listingName);
        const std::string name = "\"" + shown(listingName) + "\"";
        Result<std::unique_ptr<FileBackend>> opened = openSystemFile(path, AccessMode::DryRun);
        if (!opened) {
            std::error_code ignored;
            const bool folder = std::filesystem::is_directory(path, ignored);
            context.err << "talvane-cli: the listing " << name << " cannot be read: "
                        << (folder ? std::string("it is a folder") : shown(opened.failure().reason)) << '\n';
            return kExitFileError;
        }
        BackendBuffer buffer(**opened);
        std::istream file(&buffer);
        read = readListing(file, name);
        if (buffer.failure()) {
            context.err << "talvane-cli: the listing " << name
                        << " cannot be read to its end: " << shown(*buffer.failure()) << '\n';
            return kExitFileError;
        }
    }
    if (const auto* refused = std::get_if<std::string>(&read)) {
        throw UsageFailure{UsageError{*refused + "; nothing was written", args.command}};
    }
    const auto& listing = std::get<std::vector<ByteWrite>>(read);
    const Result<RevertOutcome> reverted = RevertEdit::run(pathFromUtf8(save), listing);
    if (!reverted) {
        context.err << "talvane-cli: " << shown(describe(reverted.failure())) << '\n';
        return kExitFileError;
    }
    if (const auto& mismatch = reverted->mismatch) {
        context.err << "talvane-cli: \"" << shown(save) << "\" does not hold what the listing wrote: position "
                    << mismatch->position;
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

int runHelp(const Invocation& args, Context& context) {
    if (args.positional.empty()) {
        context.out << programHelp();
        return kExitPatched;
    }
    auto named = commandNamed(args.positional[0], args.command);
    if (auto* error = std::get_if<UsageError>(&named)) {
        throw UsageFailure{std::move(*error)};
    }
    context.out << commandHelp(*std::get<const CommandSpec*>(named));
    return kExitPatched;
}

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
    throw UsageFailure{UsageError{"the command '" + std::string(name) + "' is not available in this build"}};
}

// The options that stand instead of a command: --help, --version, ...
int runProgramOption(const Invocation& args, Context& context) {
    const std::string_view name = args.programOption->name;
    if (name == "--help" || name == "-h") {
        context.out << programHelp();
    } else if (name == "--version") {
        context.out << "talvane-cli " << TALVANE_VERSION << '\n';
    } else if (name == "--print-completion") {
        if (args.programValue != "bash") {
            throw UsageFailure{UsageError{"no completion for the shell '" + shown(args.programValue.value_or("")) +
                                          "'; there is one for bash"}};
        }
        context.out << bashCompletion();
    } else if (name == "--print-man") {
        const std::string program = args.programValue.value_or("talvane-cli");
        if (program == "talvane-cli") {
            context.out << manPage(TALVANE_VERSION);
        } else if (program == "talvane") {
            context.out << common::windowManPage(TALVANE_VERSION);
        } else {
            throw UsageFailure{UsageError{"no manual page for '" + shown(program) + "'"}};
        }
    }
    return kExitPatched;
}

// Output lost is the command failed when the output is its result; after a
// real edit, whose status tells what happened to the file, it is said on
// standard error.
int finish(int status, Context& context) {
    const auto failure = flushFailure(context.out);
    if (!failure || context.listingFailure) {  // the listing's failure is said already
        return status;
    }
    context.err << "talvane-cli: cannot write to standard output: " << *failure << '\n';
    return context.outputIsResult ? kExitFileError : status;
}

}  // namespace

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal) {
    Context context{in, out, err, inputIsTerminal};
    if (args.empty()) {
        err << programHelp();
        return kExitUsage;
    }
    const auto usage = [&err](const UsageError& error) {
        err << "talvane-cli: " << error.message << '\n';
        if (error.command != nullptr) {
            err << "Usage: " << usageLine(*error.command) << "\n(see 'talvane-cli " << error.command->name
                << " --help')\n";
        } else {
            err << "(see 'talvane-cli --help')\n";
        }
        return kExitUsage;
    };
    auto parsed = parseArguments(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        return usage(*error);
    }
    const Invocation& invocation = std::get<Invocation>(parsed);
    try {
        if (invocation.programOption != nullptr) {
            return finish(runProgramOption(invocation, context), context);
        }
        if (invocation.help) {
            out << commandHelp(*invocation.command);
            return finish(kExitPatched, context);
        }
        return finish(dispatch(invocation, context), context);
    } catch (const UsageFailure& failure) {
        return usage(failure.error);
    }
}

}  // namespace talvane::cli
