// The commands that edit a saved game (manager, cash, team), the one that
// backs it up and the one that writes a sample: their options, the reminder,
// and the outcome as the command line reports it.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/listing.h"
#include "common/messages.h"
#include "common/standard_output.h"
#include "common/text.h"
#include "core/backup.h"
#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "core/inspect.h"
#include "core/manager_ratings_edit.h"
#include "core/running_game.h"
#include "core/sample_save.h"
#include "core/standard_streams.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

using common::flushFailure;
using common::lowered;
using common::shown;

// The longest answer to the reminder that is read; a longer one is a No.
constexpr std::size_t kMaxAnswer = 256;

// A message of the program's own: its lines are joined by carriage returns.
void printMessage(std::ostream& out, std::string_view text) {
    std::string lines(text);
    std::ranges::replace(lines, '\r', '\n');
    out << lines << '\n';
}

ExitStatus exitStatusOf(EditOutcome::Kind kind) {
    switch (kind) {
        case EditOutcome::Kind::Patched: return kExitPatched;
        case EditOutcome::Kind::NotFound: return kExitNotFound;
        case EditOutcome::Kind::NotManager: return kExitNotManager;
        case EditOutcome::Kind::Declined: return kExitDeclined;
        case EditOutcome::Kind::EndOfFile: return kExitEndOfFile;
    }
    return kExitFileError;
}

void printOutcomeLine(std::ostream& out, EditOutcome::Kind kind, bool countRecords, std::uint32_t records) {
    out << outcomeLine(kind, false, countRecords, records) << '\n';
}

// Where --list puts the listing: nowhere without it, standard output with a
// bare --list, a new file with --list=FILE.
enum class ListingTo { Nowhere, StandardOutput, File };

ListingTo listingTo(const Invocation& args) {
    if (args.value(option::kList).has_value()) {
        return ListingTo::File;
    }
    return args.has(option::kList) ? ListingTo::StandardOutput : ListingTo::Nowhere;
}

// What an edit came to, as the command line tells it.
struct EditReport {
    EditOutcome outcome;
    // Whose outcome: its messages are this edit's.
    messages::Edit edit = messages::Edit::Manager;
    // Its outcome line counts the player records patched ("Patched 16").
    bool countsRecords = false;
    bool dryRun = false;
    ListingTo listing = ListingTo::Nowhere;
};

// Prints the outcome as the contract of this command line gives it and
// returns the exit status. With --list to standard output, an edit that
// wrote has printed its outcome line and listing ahead of its writes.
Handled printReport(const CliResult<EditReport>& result, Context& context) {
    if (!result) {
        return result.failure();
    }
    const EditReport& report = *result;
    const EditOutcome& outcome = report.outcome;
    std::ostream& out = context.out;
    if (outcome.changesNothing()) {
        // Run a second time, say: a listing of it would undo nothing.
        out << outcomeLine(outcome.kind, true, report.countsRecords, 0) << '\n';
        if (report.dryRun) {
            out << "Dry run: nothing was written.\n";
        }
        return kExitPatched;
    }
    const bool toStandardOutput = report.listing == ListingTo::StandardOutput;
    const bool listedAhead = toStandardOutput && !report.dryRun && outcome.patched() && !outcome.writes.empty();
    if (!listedAhead) {
        printOutcomeLine(out, outcome.kind, report.countsRecords, outcome.patchedRecords);
        if (report.dryRun) {
            out << "Dry run: nothing was written.\n";
        }
        if ((report.dryRun || toStandardOutput) && outcome.patched()) {
            writeListing(out, EditListing{.writes = outcome.writes});
        }
    }
    const messages::OutcomeMessage message = messages::outcomeMessage(report.edit, outcome.kind);
    if (message.shape != messages::OutcomeMessage::Shape::Success) {
        printMessage(out, message.text);
    } else if (report.countsRecords && outcome.patchedRecords == 0) {
        out << "No player was found in the club's squad, so no player was changed.\n";
    } else if (!report.dryRun) {
        printMessage(out, messages::kSuccess);
        printMessage(out, messages::kEnjoy);
    }
    return exitStatusOf(outcome.kind);
}

// Looks the club text up as the window does; a failure says so, with the
// nearest names.
CliResult<ClubEntry> clubFromText(std::string_view text) {
    if (auto club = ClubCatalogue::findClub(text)) {
        return *club;
    }
    std::string message = std::string(messages::kUnknownClubText) + " \"" + shown(text) +
                          "\" (names must match exactly; see 'talvane-cli clubs')";
    std::vector<std::string_view> names;
    for (const ClubEntry& entry : ClubCatalogue::all()) {
        names.push_back(entry.name);
    }
    if (const std::string hint = didYouMean(nearest(text, names)); !hint.empty()) {
        message += "\n" + hint;
    }
    return failure(kExitUsage, std::move(message));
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

// The last figure an edit reported: for the team edit, the player records
// patched so far.
class LastReport final : public ProgressSink {
public:
    void report(std::uint32_t value) override { value_ = value; }
    [[nodiscard]] std::uint32_t value() const { return value_; }

private:
    std::uint32_t value_ = 0;
};

// The listing ahead of the edit: its outcome line, the version and state
// lines and the writes, as text.
std::string listingText(const SavedGameFile& file, const FileState& state, const LastReport* records) {
    std::ostringstream text;
    printOutcomeLine(text, EditOutcome::Kind::Patched, records != nullptr, records != nullptr ? records->value() : 0);
    writeListing(text, EditListing{.name = pathToUtf8(file.path().filename()),
                                   .length = state.length,
                                   .checksum = state.checksum,
                                   .writes = file.writes()});
    return std::move(text).str();
}

// The edit's options. Just before the first write: --backup makes its copy,
// then --list writes the outcome line and the whole listing and flushes them,
// so that the listing exists before the saved game changes; when either
// fails, nothing is written. records gives the outcome line its number of
// player records (team only).
EditOptions editOptions(const Invocation& args, Context& context, const LastReport* records = nullptr) {
    EditOptions options;
    options.mode = args.has(option::kDryRun) ? AccessMode::DryRun : AccessMode::ReadWrite;
    options.opener = openUnlessAStandardStream;
    std::function<Result<void>(const SavedGameFile&)> copy;
    if (args.has(option::kBackup)) {
        copy = BackupCopy::beforeCommit([&context](const std::filesystem::path& made) {
            context.err << "talvane-cli: backed up the saved game to \"" << shown(pathToUtf8(made)) << "\"\n";
        });
    }
    const bool list = listingTo(args) != ListingTo::Nowhere;
    const std::optional<std::string> listFile = args.value(option::kList);
    if (!copy && !list) {
        return options;
    }
    // Where the listing went: the file made for it, or standard output.
    const auto listed = std::make_shared<std::optional<std::filesystem::path>>();
    // Called only when the edit is about to write.
    options.beforeCommit = [&context, copy = std::move(copy), list, listFile, records,
                            listed](const SavedGameFile& file) {
        if (copy) {
            if (Result<void> copied = copy(file); !copied) {
                // The edit's failure names the saved game.
                return Result<void>(FileFailure{"", "cannot be edited without a backup copy, so nothing was edited: " +
                                                        describe(copied.failure())});
            }
        }
        if (!list) {
            return Result<void>();
        }
        const Result<FileState> state = file.stateAsPlanned();
        if (!state) {
            return Result<void>(state.failure());
        }
        const std::string text = listingText(file, *state, records);
        if (listFile) {
            // A new file, flushed to the disk with its name, never one that
            // stands there already.
            const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            const Result<std::filesystem::path> written = writeNewNumberedFile(pathFromUtf8(*listFile), bytes);
            if (!written) {
                return Result<void>(FileFailure{"", "cannot be edited: cannot write the listing to a file (" +
                                                        describe(written.failure()) + "), so nothing was edited"});
            }
            context.err << "talvane-cli: listed the writes in \"" << shown(pathToUtf8(*written)) << "\"\n";
            *listed = *written;
            return Result<void>();
        }
        context.out << text;
        if (const auto lost = flushFailure(context.out)) {
            return Result<void>(FileFailure{"", "cannot be edited: cannot write the listing to standard output (" +
                                                    *lost + "), so nothing was edited"});
        }
        // Standard output into a file (`> undo.txt`): the listing is on the
        // disk before the saved game changes, as a --list=FILE one is. If it
        // cannot be, the edit is refused and the listing marked void.
        if (const auto unsynced = flushStandardStreamToDisk(1)) {
            context.out << kListingVoid << '\n';
            (void)flushFailure(context.out);
            return Result<void>(FileFailure{"",
                                            "cannot be edited: cannot put the listing in standard output's file on "
                                            "the disk (" +
                                                *unsynced + "), so nothing was edited"});
        }
        *listed = std::filesystem::path();
        return Result<void>();
    };
    // Refused after all, with nothing written (the saved game replaced while
    // the backup was made, say): the listing names writes that never came.
    // Its file is removed; one on standard output is marked void, which
    // revert refuses.
    options.afterWritingNothing = [&context, listed] {
        if (!listed->has_value()) {
            return;
        }
        const std::filesystem::path& file = **listed;
        if (file.empty()) {
            context.out << kListingVoid << '\n';
            (void)flushFailure(context.out);
            return;
        }
        std::error_code error;
        const std::string name = shown(pathToUtf8(file));
        if (std::filesystem::remove(file, error)) {
            context.err << "talvane-cli: removed the listing \"" << name << "\" again, as nothing was written\n";
        } else {
            context.err << "talvane-cli: the listing \"" << name
                        << "\" lists writes that were never made and cannot be removed (" << shown(error.message())
                        << "): delete it\n";
        }
    };
    return options;
}

// CLUB as given, or else the club the saved game's manager runs, found by the
// ownership walk of inspect; or why there is no club to edit.
CliResult<ClubEntry> clubToEdit(const Invocation& args, Context& context) {
    if (args.positional.size() > 1) {
        return clubFromText(args.positional[1]);
    }
    const std::string& save = args.positional[0];
    const Result<Inspect::Ownership> owned = Inspect::ownership(pathFromUtf8(save));
    if (!owned) {
        return failure(kExitFileError, shown(describe(owned.failure())));
    }
    const std::vector<ClubEntry>& managed = owned->managed;
    if (managed.empty()) {
        context.out << outcomeName(EditOutcome::Kind::NotManager) << '\n';
        std::string message = "\"";
        message += shown(save);
        message += "\": no club's manager block was found, so there is no club to edit; nothing was written";
        return failure(kExitNotManager, std::move(message));
    }
    if (managed.size() > 1) {
        std::string names;
        for (const ClubEntry& club : managed) {
            names += (names.empty() ? "\"" : ", \"") + std::string(club.name) + "\"";
        }
        return usageFailure("the saved game's manager runs several clubs: " + names + "; name the one to edit as CLUB",
                            args.command);
    }
    context.err << "Editing " << managed.front().name << ", the club this saved game's manager runs\n";
    return managed.front();
}

}  // namespace

namespace {

const char* streamName(int stream) {
    return stream == 1 ? "standard output" : "standard error";
}

// What a refusal says of a stream that may write into file: the saved game
// itself (save is its name as given), or else one of its backup copies.
std::string streamRefusal(int stream, const StandardStreamFile& into, const std::string& save,
                          const std::filesystem::path* backup) {
    const std::string what = backup != nullptr
                                 ? "\"" + shown(pathToUtf8(*backup)) + "\", a backup copy of the saved game"
                                 : "the saved game \"" + shown(save) + "\" itself";
    if (into.known()) {
        return std::string(streamName(stream)) + " is " + what +
               ": the program's messages would be written into it; nothing was written";
    }
    return std::string(streamName(stream)) + " is a file whose identity cannot be read, so it may be " + what +
           ": the program's messages could be written into it; nothing was written";
}

}  // namespace

std::optional<std::string> refusedStreams(const std::string& save, bool list, bool listToFile) {
    if (list && !listToFile && standardStreamWasClosed(1)) {
        return "--list writes the listing to standard output, which is closed: there is nowhere to write it (use "
               "--list=FILE); nothing was written";
    }
    const std::filesystem::path path = pathFromUtf8(save);
    const std::optional<StandardStreamFile> streams[2] = {standardStreamFile(1), standardStreamFile(2)};
    if (!streams[0] && !streams[1]) {
        return std::nullopt;
    }
    // The saved game itself, and every backup copy of it beside it. Every
    // stream that may write into one of them is silenced before the refusal
    // is said, so that not even the refusal reaches that file.
    std::optional<std::string> refusal;
    bool silence[2] = {};
    const auto look = [&](const std::filesystem::path& file, const std::filesystem::path* backup) {
        const Result<std::optional<FileIdentity>> found = fileIdentityAt(file);
        if (!found || !found->has_value()) {
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (streams[i] && streams[i]->mayBe(**found)) {
                silence[i] = true;
                if (!refusal) {
                    refusal = streamRefusal(i + 1, *streams[i], save, backup);
                }
            }
        }
    };
    look(path, nullptr);
    const std::string prefix = pathToUtf8(BackupCopy::nameFor(path, 0).filename());
    std::error_code error;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator at(folder, error), end; !error && at != end; at.increment(error)) {
        if (pathToUtf8(at->path().filename()).starts_with(prefix)) {
            look(at->path(), &at->path());
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (silence[i]) {
            silenceStandardStream(i + 1);
        }
    }
    return refusal;
}

void silenceStreamsOnFilesNamed(std::span<const std::string> args) {
    std::optional<StandardStreamFile> streams[2] = {standardStreamFile(1), standardStreamFile(2)};
    for (const std::string& arg : args) {
        if (!streams[0] && !streams[1]) {
            return;
        }
        // A word, or the value of an option given as --option=VALUE.
        const std::string_view word = arg.starts_with("--") && arg.find('=') != std::string::npos
                                          ? std::string_view(arg).substr(arg.find('=') + 1)
                                          : std::string_view(arg);
        if (word.empty()) {
            continue;
        }
        const Result<std::optional<FileIdentity>> found = fileIdentityAt(pathFromUtf8(word));
        if (!found || !found->has_value()) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (streams[i] && streams[i]->mayBe(**found)) {
                silenceStandardStream(i + 1);
                streams[i].reset();
            }
        }
    }
}

Result<std::unique_ptr<FileBackend>> openUnlessAStandardStream(const std::filesystem::path& path, AccessMode mode) {
    Result<std::unique_ptr<FileBackend>> opened = openSystemFile(path, mode);
    if (!opened) {
        return opened;
    }
    const FileIdentity identity = (*opened)->identity();
    const char* found = nullptr;
    for (const int stream : {1, 2}) {
        if (const std::optional<StandardStreamFile> into = standardStreamFile(stream); into && into->mayBe(identity)) {
            silenceStandardStream(stream);
            found = found != nullptr ? found : streamName(stream);
        }
    }
    if (found == nullptr) {
        return opened;
    }
    (void)(*opened)->close();
    return FileFailure{{},
                       std::string("is the file that ") + found +
                           " writes into (or cannot be told apart from it): the program's messages would be written "
                           "into it; nothing was written"};
}

namespace {

// Why --list=FILE cannot have its listing under this name: one that looks
// like a backup copy's, or one that leads to something other than a regular
// file (a device, a FIFO, a folder) or to the file a standard stream writes
// into (/dev/stdout, whatever standard output is), beside which no new file
// is made.
std::optional<CliFailure> refusedListingFile(const std::string& name) {
    const std::filesystem::path path = pathFromUtf8(name);
    if (BackupCopy::looksLikeBackup(path)) {
        return failure(kExitUsage, "--list=\"" + shown(name) +
                                       "\": the name looks like a backup copy's (*.bak*), and a file named so is "
                                       "always a whole copy of a saved game; name the listing otherwise; nothing was "
                                       "written");
    }
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::none) {
        return failure(kExitFileError,
                       "--list=\"" + shown(name) +
                           "\" leads to something that is not a regular file (a device, a FIFO or a folder): the "
                           "listing goes into a new file, and none is made beside that; name a file, or give --list "
                           "alone to print the listing on standard output; nothing was written");
    }
    if (const Result<std::optional<FileIdentity>> found = fileIdentityAt(path); found && found->has_value()) {
        for (const int stream : {1, 2}) {
            if (const auto into = standardStreamFile(stream); into && into->mayBe(**found)) {
                return failure(kExitFileError, "--list=\"" + shown(name) + "\" leads to the file that " +
                                                   streamName(stream) +
                                                   " writes into: the listing goes into a new file, and none is "
                                                   "made beside that; give --list alone to print the listing on "
                                                   "standard output; nothing was written");
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::string outcomeLine(EditOutcome::Kind kind, bool alreadyEdited, bool countRecords, std::uint32_t records) {
    if (alreadyEdited) {
        return std::string(kAlreadyEdited);
    }
    std::string line(outcomeName(kind));
    if (countRecords && kind == EditOutcome::Kind::Patched) {
        line += ' ';
        line += std::to_string(records);
    }
    return line;
}

std::string runningGameText(const RunningGame& game) {
    return "the game is running (process " + std::to_string(game.process) + ", " + shown(game.program) + ")";
}

CliResult<bool> refuseWhileTheGameRuns(const std::string& save, bool force, bool dryRun, Context& context,
                                       std::string_view forceAlso) {
    const std::optional<RunningGame> running = RunningGameLook::forSavedGame(pathFromUtf8(save));
    if (!running) {
        return true;
    }
    const std::string text = runningGameText(*running);
    if (dryRun) {
        context.err << "talvane-cli: warning: " << text << ": when it saves, it writes over an edit made now\n";
        return true;
    }
    if (force) {
        context.err << "talvane-cli: " << text << "; going on all the same, as --force asks\n";
        return true;
    }
    std::string message = text + ": close it first, or give --force";
    if (!forceAlso.empty()) {
        message += " (which also ";
        message += forceAlso;
        message += ")";
    }
    return failure(kExitFileError, std::move(message) + "; nothing was written");
}

namespace {

// Refuses an edit whose standard streams would spoil the saved game, its
// copies or its listing, and one made while the game runs. A file-size limit
// met on standard output after the edit loses only its messages (said on
// standard error), rather than ending the program.
CliResult<bool> refuseBeforeEditing(const Invocation& args, Context& context) {
    const std::optional<std::string> listFile = args.value(option::kList);
    if (const auto refused =
            refusedStreams(args.positional[0], listingTo(args) != ListingTo::Nowhere, listFile.has_value())) {
        return failure(kExitFileError, *refused);
    }
    if (listFile) {
        if (auto refused = refusedListingFile(*listFile)) {
            return std::move(*refused);
        }
    }
    if (CliResult<bool> running = refuseWhileTheGameRuns(args.positional[0], args.has(option::kForceRunning),
                                                         args.has(option::kDryRun), context);
        !running) {
        return running;
    }
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return true;
}

// What the shared part of an edit has made ready for the edit itself.
struct EditRun {
    std::filesystem::path save;
    // The club, for an edit of a club.
    std::optional<ClubEntry> club;
    // The answer to the reminder.
    std::function<bool()> confirm;
    // The player records patched so far.
    ProgressSink& progress;
    // The opener that guards the standard streams, --backup's copy and
    // --list's listing just before the first write, --dry-run.
    EditOptions options;
};

// What each edit adds to the shape the three share.
struct EditShape {
    // Which edit: its messages.
    messages::Edit edit = messages::Edit::Manager;
    // It edits a club: CLUB, or else the club the saved game's manager runs.
    bool editsAClub = false;
    // It shows the game's reminder before it searches, unless --yes answers
    // it or it is a dry run, which never writes.
    bool asksTheReminder = false;
    // Its outcome line counts the player records it patched.
    bool countsRecords = false;
    // The edit itself.
    Result<EditOutcome> (*run)(const EditRun& run) = nullptr;
};

// An edit from its command line: the refusals before anything is read (the
// standard streams, --list's file, the running game), the club, the
// reminder, then the edit with its options, which opens, locks, backs up and
// lists before its first write. What it came to is returned for
// printReport.
CliResult<EditReport> runEdit(const Invocation& args, Context& context, const EditShape& shape) {
    if (const CliResult<bool> allowed = refuseBeforeEditing(args, context); !allowed) {
        return allowed.failure();
    }
    const bool dryRun = args.has(option::kDryRun);
    std::optional<ClubEntry> club;
    if (shape.editsAClub) {
        // The club first, so that the reminder is asked only of an edit that
        // can go on.
        CliResult<ClubEntry> found = clubToEdit(args, context);
        if (!found) {
            return found.failure();
        }
        club = *found;
    }
    const bool skipReminder = !shape.asksTheReminder || args.has(option::kYes) || dryRun;
    LastReport records;
    Result<EditOutcome> outcome =
        shape.run(EditRun{.save = pathFromUtf8(args.positional[0]),
                          .club = club,
                          .confirm = [&context, skipReminder] { return skipReminder || askReminder(context); },
                          .progress = records,
                          .options = editOptions(args, context, shape.countsRecords ? &records : nullptr)});
    if (!outcome) {
        return failure(kExitFileError, shown(describe(outcome.failure())));
    }
    return EditReport{.outcome = std::move(*outcome),
                      .edit = shape.edit,
                      .countsRecords = shape.countsRecords,
                      .dryRun = dryRun,
                      .listing = listingTo(args)};
}

// Each edit: what it adds to the shape the three share.
Result<EditOutcome> editManager(const EditRun& run) {
    return ManagerRatingsEdit::run(run.save, run.progress, run.options);
}
Result<EditOutcome> editCash(const EditRun& run) {
    return UnlimitedCashEdit::run(run.save, *run.club, run.confirm, run.options);
}
Result<EditOutcome> editTeam(const EditRun& run) {
    return SuperTeamEdit::run(run.save, *run.club, run.progress, run.options);
}

constexpr EditShape kManagerEdit{.edit = messages::Edit::Manager, .run = editManager};
constexpr EditShape kCashEdit{
    .edit = messages::Edit::Cash, .editsAClub = true, .asksTheReminder = true, .run = editCash};
constexpr EditShape kTeamEdit{.edit = messages::Edit::Team, .editsAClub = true, .countsRecords = true, .run = editTeam};

}  // namespace

Handled runManager(const Invocation& args, Context& context) {
    return printReport(runEdit(args, context, kManagerEdit), context);
}

Handled runCash(const Invocation& args, Context& context) {
    return printReport(runEdit(args, context, kCashEdit), context);
}

Handled runTeam(const Invocation& args, Context& context) {
    return printReport(runEdit(args, context, kTeamEdit), context);
}

Handled runBackup(const Invocation& args, Context& context) {
    // Opened for reading only: the copy is of what was opened, with its
    // permission bits and owner.
    Result<SavedGameFile> file = SavedGameFile::open(pathFromUtf8(args.positional[0]), AccessMode::DryRun);
    if (!file) {
        return failure(kExitFileError, shown(describe(file.failure())));
    }
    std::filesystem::path copy;
    const Result<void> copied =
        BackupCopy::beforeCommit([&copy](const std::filesystem::path& made) { copy = made; })(*file);
    if (!copied) {
        return failure(kExitFileError, shown(describe(copied.failure())));
    }
    context.out << "Backed up the saved game to \"" << shown(pathToUtf8(copy)) << "\"\n";
    return kExitSuccess;
}

Handled runSample(const Invocation& args, Context& context) {
    const CliResult<ClubEntry> club = clubFromText(args.value(option::kClub).value_or("Arsenal"));
    if (!club) {
        return club.failure();
    }
    if (const Result<void> written = SampleSave::write(pathFromUtf8(args.positional[0]), *club); !written) {
        return failure(kExitFileError, shown(describe(written.failure())));
    }
    context.out << "Wrote a sample saved game for \"" << club->name << "\" to \"" << shown(args.positional[0])
                << "\"\n";
    return kExitSuccess;
}

}  // namespace talvane::cli
