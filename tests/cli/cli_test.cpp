/*
 * Runs the command line inside the test process, through cli::run with string streams, and
 * compares exit status, output, error text and the saved game's bytes with what each case expects.
 * Most tests begin with a sample saved game, made in a temporary folder by the sample command or
 * its builder, and judge an edit by comparing the file with the bytes it held before. The edits'
 * own listings are fed back to revert, whole or damaged, and inspect's JSON is read back by a
 * small parser defined here. Within one test the runs share one file, so their order matters
 * wherever it is not restored between cases.
 */
#include <gtest/gtest.h>

// The JSON library is for the native builds' tests; a cross build goes
// without the test that needs it.
#if __has_include(<nlohmann/json.hpp>) && !defined(_WIN32)
#include <nlohmann/json.hpp>
// Guards the one test that needs the library as a second opinion on UTF-8. The other JSON tests
// use the small reader defined further down and so do not depend on this macro.
#define TALVANE_TEST_JSON 1
#endif

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/saves_command.h"
#include "common/program.h"
#include "common/text.h"
#include "core/sample_save.h"
#include "core/saved_game_finder.h"
#include "core/system_calls.h"
#include "core/testing/failing_system_call.h"
#include "tests/test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace talvane {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::SaveImage;
using testing::TempDir;

// What one run left behind. The status starts at -1, which no case here expects, so a Result that
// was never filled in cannot pass for a success.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
    // With no line end in the output, find gives npos and substr returns the whole text; empty
    // output gives an empty string, not an exception.
    [[nodiscard]] std::string firstLine() const { return out.substr(0, out.find('\n')); }
};

// One complete run with its own three streams, so nothing but files carries over from one call to
// the next. The default input is empty: a command that asks a question meets the end of input at
// once, which counts as No. The terminal flag tells cli::run whether to treat the input as typed
// by a person, without a real terminal.
Result runCli(std::vector<std::string> args, const std::string& input = {}, bool terminal = false) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.status = cli::run(args, in, out, err, terminal);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// Gives each test its own folder holding GAME.001, a sample whose club is Arsenal, together with
// the bytes it had before any edit. GoogleTest makes a new fixture object per test, so an edit in
// one test cannot reach another.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        save_ = pathToUtf8(dir_ / "GAME.001");
        // The assertion stops the test here if the sample cannot be made; each later comparison
        // would otherwise be made against a missing file. The sample command refuses a path that
        // exists, which a new folder rules out.
        ASSERT_EQ(runCli({"sample", save_}).status, 0);
        pristine_ = readFile(dir_ / "GAME.001");
    }
    // Reads the disk anew at each call, so a comparison sees what the latest run left and not an
    // earlier copy.
    Bytes current() const { return readFile(dir_ / "GAME.001"); }

    TempDir dir_;
    std::string save_;
    Bytes pristine_;
};

TEST_F(CommandLine, EditsReportTheirOutcomeAndExitStatus) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string firstLine;
        std::string message;
    };
    // "@" marks the place of the saved game's path and is replaced before each run. The two empty
    // or "no" answers show that only a clear yes goes on. The last two rows tell two failures
    // apart: no money record for the club gives 3, a club the manager does not run gives 4.
    const Case cases[] = {
        {{"manager", "@"}, "", 0, "Patched", "File edit is successful.\nEnjoy the game !!\n"},
        {{"team", "@", "Arsenal"}, "", 0, "Patched 16", "File edit is successful."},
        {{"cash", "@", "Arsenal", "--yes"}, "", 0, "Patched", "Enjoy the game !!"},
        {{"cash", "@", "Arsenal"}, "Y\n", 0, "Patched", "File edit is successful."},
        {{"cash", "@", "Arsenal"}, "  yes \n", 0, "Patched", "File edit is successful."},
        {{"cash", "@", "Arsenal"}, "no\n", 5, "Declined", "File edit cancelled."},
        {{"cash", "@", "Arsenal"}, "", 5, "Declined", "File edit cancelled."},
        {{"cash", "@", "Aston Villa", "--yes"},
         "",
         3,
         "NotFound",
         "NOT a first-time saved game OR you are\nNOT the manager of selected team.\nPlease try again.\n"},
        {{"team", "@", "Chelsea"}, "", 4, "NotManager", "You are not the manager\nof the selected team.\n"},
    };
    // Each case needs an untouched file, and sample will not write over an existing one, so the
    // file left by the case before is removed first.
    for (const Case& c : cases) {
        std::filesystem::remove(dir_ / "GAME.001");
        ASSERT_EQ(runCli({"sample", save_}).status, 0);
        std::vector<std::string> args = c.args;
        std::ranges::replace(args, std::string("@"), save_);
        const Result r = runCli(args, c.input);
        SCOPED_TRACE(args[0] + " " + args.back() + " <" + c.input + ">");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.firstLine(), c.firstLine);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // Works in both directions: status 0 must come with changed bytes, and every other status
        // with the file exactly as it was.
        EXPECT_EQ(current() != pristine_, c.status == 0);
    }
}

TEST_F(CommandLine, CashAsksTheReminderOnStandardError) {
    // The question goes to standard error, so standard output still begins with the outcome, which
    // a script can read from its first line.
    const Result r = runCli({"cash", save_, "Arsenal"}, "n\n");
    EXPECT_NE(r.err.find("IMPORTANT REMINDER!!\nThe Money editor works on first-time saved games\n"
                         "for the team you are managing ONLY.\n\nDo you wish to continue?\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.firstLine(), "Declined");
    // With no terminal to type at, it says how to answer.
    EXPECT_NE(r.err.find("answer y or n on it, or pass --yes"), std::string::npos) << r.err;
    // The same run with the terminal flag set: someone at a terminal can simply type the answer,
    // so the hint about --yes is left out.
    EXPECT_EQ(runCli({"cash", save_, "Arsenal"}, "n\n", true).err.find("--yes"), std::string::npos);
}

TEST_F(CommandLine, AnEndlessAnswerIsANoAndIsNotReadToItsEnd) {
    // A million characters that begin like a yes. Taking the first letter as the answer would
    // patch the file; reading the whole line would let the input decide how much is read.
    const std::string endless(1'000'000, 'y');
    std::istringstream in(endless + "\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::run(std::vector<std::string>{"cash", save_, "Arsenal"}, in, out, err), cli::kExitDeclined);
    EXPECT_LT(in.tellg(), 1000);
    EXPECT_EQ(current(), pristine_);
    // An answer within the bound, or one without a line end, still counts:
    // the search then runs (and finds no money record of this club).
    EXPECT_EQ(runCli({"cash", save_, "Aston Villa"}, std::string(200, ' ') + "y\n").status, cli::kExitNotFound);
    // Status 3 instead of 5 is the evidence in both runs: the answer was taken as yes and the
    // search ran. Aston Villa has no money record in this sample, so neither run writes to the
    // file.
    EXPECT_EQ(runCli({"cash", save_, "Aston Villa"}, "y").status, cli::kExitNotFound);
}

// A stream whose every write fails, as standard output on a full disk does.
class FullBuffer final : public std::streambuf {
protected:
    // No put area is ever set up, so a single character put on the stream comes here, and eof as
    // the result sets the stream's bad bit.
    int_type overflow(int_type /*c*/) override { return traits_type::eof(); }
    // Strings arrive here in one piece. Reporting 0 characters taken, fewer than were given, makes
    // the stream mark itself bad just as a failed single character does.
    std::streamsize xsputn(const char* /*s*/, std::streamsize /*n*/) override { return 0; }
};

TEST_F(CommandLine, OutputThatCannotBeWrittenFailsWhenItIsTheResult) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool patches;
    };
    // In the first five rows the output is the whole point of the command, so losing it is a
    // failure. In the last one the file has been edited by the time the outcome is printed, and a
    // status of 1 would wrongly suggest that it had not.
    const Case cases[] = {
        {{"team", "--dry-run", save_, "Arsenal"}, 1, false},
        {{"clubs"}, 1, false},
        {{"inspect", save_}, 1, false},
        {{"--version"}, 1, false},
        {{"team", "--help"}, 1, false},
        // A real edit's status tells what happened to the file.
        {{"team", save_, "Arsenal"}, 0, true},
    };
    // The message about standard output is expected in each row, also in the one with status 0, so
    // a lost outcome is still told on standard error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        FullBuffer full;
        std::ostream out(&full);
        std::istringstream in;
        std::ostringstream err;
        EXPECT_EQ(cli::run(c.args, in, out, err), c.status);
        EXPECT_NE(err.str().find("cannot write to standard output"), std::string::npos) << err.str();
        EXPECT_EQ(current() != pristine_, c.patches);
        // The last row patches the file; putting the first bytes back after each round keeps the
        // rows independent of their order.
        testing::writeFile(dir_ / "GAME.001", pristine_);
    }
}

// The listing is written before the first write to the saved game: when it
// cannot be, nothing is edited, with or without a backup.
TEST_F(CommandLine, AListingThatCannotBeWrittenStopsTheEditBeforeItWrites) {
    // Run both ways because --backup adds a step of its own before the first write, and the edit
    // must stop in either case.
    for (const bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with --backup" : "without --backup");
        FullBuffer full;
        std::ostream out(&full);
        std::istringstream in;
        std::ostringstream err;
        std::vector<std::string> args{"team", "--list", save_, "Arsenal"};
        if (backup) {
            // Goes in right behind the command's name, giving team --backup --list SAVE Arsenal.
            args.insert(args.begin() + 1, "--backup");
        }
        EXPECT_EQ(cli::run(args, in, out, err), cli::kExitFileError);
        EXPECT_NE(err.str().find("cannot write the listing to standard output"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("so nothing was edited"), std::string::npos) << err.str();
        EXPECT_EQ(current(), pristine_);
    }
}

TEST_F(CommandLine, DryRunListsTheWritesAndChangesNothing) {
    const Result r = runCli({"manager", "--dry-run", save_});
    EXPECT_EQ(r.status, 0);
    // The values are single bytes of numbers stored low byte first, and positions differ by 4 from
    // one number to the next. 232 and 3 make 232 + 3 * 256 = 1000, the figure shown as 10 of 10.
    // The old bytes make 150 + 2 * 256 = 662, 120 + 256 = 376 and 200 + 3 * 256 = 968.
    EXPECT_EQ(r.out,
              "Patched\n"
              "Dry run: nothing was written.\n"
              "write 2351112 232 (was 150)\nwrite 2351113 3 (was 2)\n"
              "write 2351116 232 (was 120)\nwrite 2351117 3 (was 1)\n"
              "write 2351120 232 (was 200)\nwrite 2351121 3 (was 3)\n"
              "Writes listed: 6\n");

    const Result cash = runCli({"cash", save_, "--dry-run", "Arsenal"});  // asks nothing
    EXPECT_EQ(cash.status, 0);
    EXPECT_EQ(cash.err, "");
    // A byte that already holds the wanted value is listed all the same: the listing gives the
    // writes an edit makes, not just the ones that change something.
    EXPECT_NE(cash.out.find("write 279550 49 (was 49)\n"), std::string::npos) << cash.out;

    const Result team = runCli({"team", save_, "Arsenal", "--dry-run"});
    EXPECT_EQ(team.firstLine(), "Patched 16");
    const Result notManager = runCli({"team", save_, "Chelsea", "--dry-run"});
    // An edit that would fail says so in a dry run too, with its usual message, but has no write
    // lines and no closing count.
    EXPECT_EQ(notManager.out,
              "NotManager\nDry run: nothing was written.\nYou are not the manager\nof the selected team.\n");
    // Checked once at the end, after four dry runs; a write by one of them would show here unless
    // a later one undid it.
    EXPECT_EQ(current(), pristine_);
}

// The three edits as they patch the sample.
const std::vector<std::vector<std::string>> kEdits{
    {"manager", "@"},
    {"cash", "--yes", "@", "Arsenal"},
    {"team", "@", "Arsenal"},
};

// Fills in the path for "@" and puts the options directly behind the command's name, so args must
// not be empty. {"cash", "--yes", "@", "Arsenal"} with --backup becomes cash --backup --yes SAVE
// Arsenal. The list is taken by value, which leaves kEdits as it was for the next test.
std::vector<std::string> withSave(std::vector<std::string> args, const std::string& save,
                                  std::initializer_list<std::string> options = {}) {
    std::ranges::replace(args, std::string("@"), save);
    args.insert(args.begin() + 1, options);
    return args;
}

TEST_F(CommandLine, BackupCopiesTheSavedGameBeforeTheFirstWrite) {
    // The file's content before each edit, oldest first: the last entry is always what the next
    // backup has to hold.
    std::vector<Bytes> states{pristine_};
    for (std::size_t i = 0; i < kEdits.size(); ++i) {
        SCOPED_TRACE(kEdits[i][0]);
        // The three edits run one after another on the same file without restoring it, so each
        // backup must differ from the one before and needs a name of its own: GAME.001.bak, then
        // .bak.1, then .bak.2.
        const Result r = runCli(withSave(kEdits[i], save_, {"--backup"}));
        EXPECT_EQ(r.status, 0) << r.err;
        // Each copy holds the file as that edit found it, under the next
        // free name.
        const std::string copy = i == 0 ? "GAME.001.bak" : "GAME.001.bak." + std::to_string(i);
        ASSERT_TRUE(std::filesystem::exists(dir_ / copy));
        EXPECT_EQ(readFile(dir_ / copy), states.back());
        EXPECT_NE(r.err.find(pathToUtf8(dir_ / copy)), std::string::npos) << r.err;
        states.push_back(current());
        // Had an edit left the file alone, the next backup would equal the last one and the
        // comparison above could not tell them apart.
        EXPECT_NE(states.back(), states[states.size() - 2]);
    }
    // The oldest copy is looked at again at the end, since a later backup that took its name would
    // lose the only copy of the unedited game.
    EXPECT_EQ(readFile(dir_ / "GAME.001.bak"), pristine_);
}

TEST_F(CommandLine, BackupCopiesNothingForAnEditThatWritesNothing) {
    // Four ways to write nothing: a dry run, a club that is not managed, a refusal at the question
    // and a search without result. They end with different statuses, so the loop asks only that
    // none is 1, the file error.
    const std::vector<std::string> cases[] = {
        {"team", "--dry-run", "--backup", save_, "Arsenal"},
        {"team", "--backup", save_, "Chelsea"},
        {"cash", "--backup", save_, "Arsenal"},  // answered No
        {"cash", "--backup", "--yes", save_, "Aston Villa"},
    };
    for (const auto& args : cases) {
        const Result r = runCli(args, "n\n");
        EXPECT_NE(r.status, 1) << r.err;
        EXPECT_EQ(r.err.find(".bak"), std::string::npos) << r.err;
    }
    // The folder holds one entry, the saved game, so neither a backup nor a temporary file was
    // left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
    EXPECT_EQ(current(), pristine_);
}

#ifndef _WIN32
TEST(CommandLineBackup, AFailedCopyStopsTheEditWithNothingWritten) {
    // A name that leaves no room for ".bak" within the system's 255 bytes.
    TempDir dir;
    // 252 bytes fit by themselves, but 252 + 4 for ".bak" makes 256, one over the limit. The
    // sample can therefore be made while its backup cannot.
    const std::string name(252, 'G');
    const std::string save = pathToUtf8(dir / name);
    ASSERT_EQ(runCli({"sample", save}).status, 0);
    const Bytes before = readFile(dir / name);
    for (const auto& edit : kEdits) {
        const Result r = runCli(withSave(edit, save, {"--backup"}));
        EXPECT_EQ(r.status, cli::kExitFileError) << r.out;
        EXPECT_NE(r.err.find(".bak"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(dir / name), before);
    }
    // One entry in the folder after three failed backups: no half-made copy stays either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
#endif

TEST_F(CommandLine, RevertRestoresTheOriginalAfterEachEdit) {
    // Each round ends with the file as it began, so the next edit starts from the same bytes
    // without a new sample.
    for (const auto& edit : kEdits) {
        SCOPED_TRACE(edit[0]);
        const Result edited = runCli(withSave(edit, save_, {"--list"}));
        ASSERT_EQ(edited.status, 0) << edited.err;
        ASSERT_NE(current(), pristine_);
        // The listing is the edit's whole output, read from standard input
        // or from a file.
        const Result reverted = runCli({"revert", save_, "-"}, edited.out);
        EXPECT_EQ(reverted.status, 0) << reverted.err;
        EXPECT_EQ(current(), pristine_);

        // Undone once, it no longer matches: nothing written, the saved game
        // is not as the edit left it, and --force would find nothing to
        // write, so it is not offered; forced, there is nothing to revert.
        testing::writeFile(dir_ / "undo.txt", Bytes(edited.out.begin(), edited.out.end()));
        const Result again = runCli({"revert", save_, pathToUtf8(dir_ / "undo.txt")});
        EXPECT_EQ(again.status, cli::kExitMismatch);
        EXPECT_NE(again.err.find("is not the saved game as the listing's edit left"), std::string::npos) << again.err;
        EXPECT_EQ(again.err.find("--force"), std::string::npos) << again.err;
        const Result forced = runCli({"revert", "--force", save_, pathToUtf8(dir_ / "undo.txt")});
        EXPECT_EQ(forced.status, 0) << forced.err;
        // rfind with a start of 0 can match only at the very beginning, so this asks whether the
        // output starts with the text.
        EXPECT_EQ(forced.out.rfind("Nothing to revert", 0), 0U) << forced.out;
        EXPECT_EQ(current(), pristine_);
    }
}

TEST_F(CommandLine, RevertRefusesALaterChangeAndBadListings) {
    const Result edited = runCli({"manager", "--list", save_});
    ASSERT_EQ(edited.status, 0);
    const Bytes patched = current();
    // One of the six bytes changed since: the other five stay as they are.
    const std::string listing = edited.out;
    // Written by hand and without version lines, so no checksum stands in the way and the listing
    // gets as far as the comparison with the file. The first write matches the file; at 2351121
    // the file holds 3 and the listing says 4. Undoing just the matching byte would leave a
    // mixture, so neither is touched.
    const std::string changed = "Patched\nwrite 2351112 232 (was 150)\nwrite 2351121 4 (was 5)\nWrites listed: 2\n";
    EXPECT_EQ(runCli({"revert", save_, "-"}, changed).status, cli::kExitMismatch);
    EXPECT_EQ(current(), patched);

    struct Case {
        std::string listing;
        std::string err;
    };
    // Each row breaks one rule of the format: something listed at all, only known lines, an old
    // value, values up to 255, no leading zero, single spaces, positions from 1, no position
    // twice, no dry run, and a bounded line length. The line number in the message counts from 1.
    const Case cases[] = {
        {"", "lists no writes"},
        {"Patched\nFile edit is successful.\n", "lists no writes"},
        {"write 2351112 232 (was 150)\nhello\n", "line 2: not a line of an edit's listing: \"hello\""},
        {"write 2351112 232\n", "line 1: not a 'write POSITION VALUE (was OLD)' line"},
        {"write 2351112 256 (was 150)\n", "line 1: not a 'write"},
        {"write 02351112 232 (was 150)\n", "line 1: not a 'write"},
        {"write 2351112  232 (was 150)\n", "line 1: not a 'write"},
        {"write 0 232 (was 150)\n", "line 1: not a 'write"},
        {"write 2351112 232 (was 150)\nwrite 2351112 232 (was 150)\n", "line 2: the position is listed twice"},
        {"Patched\nDry run: nothing was written.\nwrite 2351112 232 (was 150)\n", "line 2: the listing of a dry run"},
        {std::string(300, 'w'), "line 1: too long"},
    };
    for (const Case& c : cases) {
        const Result r = runCli({"revert", save_, "-"}, c.listing);
        EXPECT_EQ(r.status, cli::kExitUsage);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // The command was typed rightly: the listing is refused, with no usage line.
        EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
    }
    EXPECT_EQ(current(), patched);
    // Windows line ends are fine.
    std::string crlf;
    // Turns each line end into a carriage return and a line feed. The listing is then taken with
    // its checksum, so the added carriage returns do not count towards it.
    for (const char c : listing) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(runCli({"revert", save_, "-"}, crlf).status, 0);
    EXPECT_EQ(current(), pristine_);
}

#ifndef _WIN32
// A listing file whose read fails partway is a read error that names it, and
// nothing is written.
TEST_F(CommandLine, AListingThatCannotBeReadWholeWritesNothing) {
    const std::filesystem::path listing = dir_ / "undo.txt";
    testing::writeFile(listing, {'w', 'r', 'i', 't', 'e'});
    // Set up after the sample and the listing are on disk, so the failure falls on revert and not
    // on the preparations. EIO is the error the system words as "Input/output error" in the
    // message expected below.
    const talvane::testing::FailingSystemCall failing(SystemCall::Read, EIO);
    const Result r = runCli({"revert", save_, pathToUtf8(listing)});
    EXPECT_EQ(r.status, cli::kExitFileError);
    EXPECT_NE(r.err.find("undo.txt\" cannot be read to its end: cannot be read: Input/output error"), std::string::npos)
        << r.err;
    EXPECT_EQ(current(), pristine_);
}
#endif

// A listing cut short, or with lines added, could undo part of an edit and
// leave a record half reverted: it is refused whole, and nothing is written.
TEST_F(CommandLine, RevertRefusesAListingThatIsNotWhole) {
    const Result edited = runCli({"team", "--list", save_, "Arsenal"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    const Bytes patched = current();
    const std::string& listing = edited.out;
    ASSERT_EQ(listing.rfind("Patched 16\nTalvane undo listing, version 2\nAfter the edit: 2400000 bytes, CRC-32 ", 0),
              0U)
        << listing;
    ASSERT_NE(listing.find("\nWrites listed: 208, CRC-32 "), std::string::npos) << listing;

    // The listing's first count lines with their line ends; 0 gives an empty string. The count
    // must not exceed the number of lines: past the last one find gives npos, and adding 1 wraps
    // round to the start of the text.
    const auto firstLines = [&listing](std::size_t count) {
        std::size_t end = 0;
        for (std::size_t i = 0; i < count; ++i) {
            end = listing.find('\n', end) + 1;
        }
        return listing.substr(0, end);
    };
    const std::string withoutClosing = listing.substr(0, listing.find("Writes listed: 208"));
    // The closing line with its own line end. Together with the text before and after it, this
    // lets a case be put together from three exact pieces that would give the listing again when
    // joined.
    const std::string closing =
        listing.substr(withoutClosing.size(), listing.find('\n', withoutClosing.size()) + 1 - withoutClosing.size());
    const std::string afterClosing = listing.substr(withoutClosing.size() + closing.size());
    // The closing line with another number of writes, its checksum kept.
    const auto closingFor = [&closing](int writes) {
        // Keeps everything from the comma on. closingFor(209) therefore claims 209 writes while
        // still carrying the checksum made for 208.
        return "Writes listed: " + std::to_string(writes) + closing.substr(closing.find(','));
    };
    // Changes the first place where the text occurs, in a copy. The text must occur: with npos as
    // its position, replace would throw.
    const auto replaced = [&listing](std::string_view from, std::string_view to) {
        std::string text = listing;
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        std::string name;
        std::string listing;
        std::string err;
    };
    const Case cases[] = {
        {"its first 100 lines", firstLines(100), "is cut short: its 97 writes"},
        {"cut inside a line", firstLines(50) + "write 30", "line 51: not a 'write"},
        {"every write, no closing line", withoutClosing, "is cut short: its 208 writes"},
        {"a write taken out", firstLines(3) + listing.substr(firstLines(4).size()),
         "says it holds 208 writes, but 207"},
        {"a write after the closing line", listing + "write 1 0 (was 0)\n", "a write after the listing's closing line"},
        {"two listings one after the other", listing + listing, "line 218: a write after the listing's closing line"},
        {"its state line taken out", firstLines(2) + listing.substr(firstLines(3).size()), "has no line 'After"},
        {"its state line after a write",
         firstLines(2) + firstLines(4).substr(firstLines(3).size()) + firstLines(3).substr(firstLines(2).size()) +
             listing.substr(firstLines(4).size()),
         "line 4: not the state line"},
        {"a closing line without a number", withoutClosing + "Writes listed: many\n", "not a closing line"},
        {"a closing line without its checksum", withoutClosing + "Writes listed: 208\n",
         "not a closing line 'Writes listed: N, CRC-32 XXXXXXXX'"},
        // Changed by hand, the number of writes mended to match: the lines no
        // longer give the checksum.
        {"a forged write, the count raised", withoutClosing + "write 1000 0 (was 7)\n" + closingFor(209) + afterClosing,
         "line 213: the listing's lines do not match the checksum on its closing line"},
        {"a write taken out, the count lowered",
         firstLines(3) + listing.substr(firstLines(4).size(), withoutClosing.size() - firstLines(4).size()) +
             closingFor(207) + afterClosing,
         "do not match the checksum"},
        {"a forged old value", replaced(" (was 35)\n", " (was 36)\n"), "do not match the checksum"},
        {"another saved game's name", replaced("\"GAME.001\"", "\"OTHER.001\""), "do not match the checksum"},
        {"marked void after the edit was refused",
         listing + "Void: the edit was refused and wrote nothing; there is nothing to revert\n",
         "the listing of an edit that was refused before it wrote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = runCli({"revert", save_, "-"}, c.listing);
        EXPECT_EQ(r.status, cli::kExitUsage) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
        EXPECT_EQ(current(), patched);
    }
    // The whole listing is still taken after all the refusals. They were thus due to the damage
    // done to each text and not to the state of the saved game.
    EXPECT_EQ(runCli({"revert", save_, "-"}, listing).status, 0);
    EXPECT_EQ(current(), pristine_);
}

// A listing names its saved game by its file name: another file, even one
// holding the very bytes the edit left, is refused unless --force says it is
// that saved game renamed. --force is offered only where it would write.
TEST_F(CommandLine, RevertRefusesTheListingOfAnotherFileName) {
    const Result edited = runCli({"manager", "--list", save_});
    ASSERT_EQ(edited.status, 0) << edited.err;
    const Bytes patched = current();
    const std::filesystem::path other = dir_ / "OTHER.001";
    struct Case {
        const char* name;
        Bytes content;
        bool forceWrites;
    };
    // Both files have the wrong name, but only the first holds bytes that revert would change. The
    // second already has the old values everywhere, so offering --force there would promise
    // something that does nothing.
    const Case cases[] = {{"as the edit left GAME.001", patched, true}, {"never edited", pristine_, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeFile(other, c.content);
        const Result r = runCli({"revert", pathToUtf8(other), "-"}, edited.out);
        EXPECT_EQ(r.status, cli::kExitMismatch);
        EXPECT_NE(r.err.find("OTHER.001\" is not the saved game the listing was made for: its file name is not "
                             "\"GAME.001\""),
                  std::string::npos)
            << r.err;
        // Compares two yes-or-no answers: the offer must be there for the first file and must be
        // missing for the second.
        EXPECT_EQ(r.err.find("--force") != std::string::npos, c.forceWrites) << r.err;
        EXPECT_EQ(readFile(other), c.content);
    }
    // Renamed since: --force reverts it.
    testing::writeFile(other, patched);
    const Result forced = runCli({"revert", "--force", pathToUtf8(other), "-"}, edited.out);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readFile(other), pristine_);
    // The listing names GAME.001, yet the forced run writes to the path it was given; the file of
    // that name keeps its edit.
    EXPECT_EQ(current(), patched);
}

// An edit cut short leaves some listed bytes as it wrote them and the rest as
// they were: --force reverts such a saved game and says how many bytes it
// changed and how many held their old value already. A refusal offers
// --force only where it would go ahead.
TEST_F(CommandLine, RevertOfAPartlyEditedSavedGameSaysWhatItChanged) {
    const Result edited = runCli({"team", "--list", save_, "Arsenal"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    // Its first write was made, and none after it.
    std::istringstream first(edited.out.substr(edited.out.find("\nwrite ") + 7));
    std::size_t position = 0;
    unsigned value = 0;
    // The stream begins behind the first "\nwrite ", which is 7 characters long. From a line such
    // as "write 2351112 232 (was 150)" it would read 2351112 and 232 and leave the rest.
    first >> position >> value;
    ASSERT_GT(position, 0U);
    Bytes partly = pristine_;
    // Listed positions count from 1 and the byte vector from 0, hence the 1 taken off. One new
    // byte in an otherwise unedited file is what an edit stopped after its first write leaves.
    partly[position - 1] = static_cast<std::uint8_t>(value);
    testing::writeFile(dir_ / "GAME.001", partly);

    const Result refused = runCli({"revert", save_, "-"}, edited.out);
    EXPECT_EQ(refused.status, cli::kExitMismatch);
    EXPECT_NE(refused.err.find("is not the saved game as the listing's edit left"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("(--force reverts it all the same)"), std::string::npos) << refused.err;
    EXPECT_EQ(current(), partly);
    const Result forced = runCli({"revert", "--force", save_, "-"}, edited.out);
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The two counts add up to the listing's 208 writes: the one byte that was made and the 207
    // that never were.
    EXPECT_EQ(forced.out, "Reverted 1 byte; 207 other listed bytes held the value from before the edit already\n");
    EXPECT_EQ(current(), pristine_);

    // One byte holds neither value: --force refuses too, and is not offered.
    Bytes spoiled = partly;
    // For this case 7 must be neither the value the listing wrote at that position nor the one it
    // replaced. Such a byte was changed by something else, and restoring the old value would lose
    // that change.
    spoiled[position - 1] = 7;
    testing::writeFile(dir_ / "GAME.001", spoiled);
    const Result notOffered = runCli({"revert", save_, "-"}, edited.out);
    EXPECT_EQ(notOffered.status, cli::kExitMismatch);
    EXPECT_EQ(notOffered.err.find("--force"), std::string::npos) << notOffered.err;
    const Result stillRefused = runCli({"revert", "--force", save_, "-"}, edited.out);
    EXPECT_EQ(stillRefused.status, cli::kExitMismatch);
    // The message gives all three values of the byte in question, what it holds, what was written
    // and what was there before, so the reader can see why neither state fits.
    EXPECT_NE(stillRefused.err.find("position " + std::to_string(position) + " holds 7, the listing wrote " +
                                    std::to_string(value) + " (was " + std::to_string(pristine_[position - 1]) + ")"),
              std::string::npos)
        << stillRefused.err;
    EXPECT_EQ(current(), spoiled);
}

// Reading a listing and reverting it take time in proportion to its length:
// four times the writes take about four times as long, not sixteen, also
// when the positions lie apart and come in no order the file is read in.
// The processor time this program has spent on its own work so far: the
// kernel's time for each write (which grows with the file's size in the page
// cache, and with what else the machine does) is left out where the system
// tells them apart.
double programSeconds() {
#ifdef _WIN32
    // Here the time is that of a steady clock, which also runs while other programs do. Its
    // starting point does not matter, because callers only subtract one reading from another.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#else
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // User time comes as whole seconds and millionths: 2 and 500,000 give 2.5. The system time is
    // a separate field of the same structure and is not added.
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
#endif
}

TEST(CommandLineRevertTiming, TakesTimeInProportionToTheListing) {
#ifdef _WIN32
    // Under Wine the emulated heap, not the program, sets how the time grows
    // with 100,000 lines; the native builds time the same code.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
        GTEST_SKIP() << "timed in the native builds, not under Wine";
    }
#endif
    TempDir dir;
    // The distance in bytes between two listed positions, so that no two writes are neighbours
    // that could be handled as one run.
    constexpr std::size_t kApart = 64;
    // Builds a file and a listing with the given number of writes, reverts it and returns the time
    // that took. Besides being quick, the revert must be right: status 0 and every byte back to 0.
    const auto secondsFor = [&dir](std::size_t writes) {
        Bytes edited(writes * kApart, 0);
        std::string listing = "Patched\n";
        for (std::size_t i = writes; i > 0; --i) {  // from the end of the file back
            // For i = 1 this gives position 1, for i = 2 position 65, and for 25,000 position
            // 1,599,937 in a file of 1,600,000 bytes. The loop goes down, so the listing names the
            // end of the file first.
            const std::size_t p = 1 + (i - 1) * kApart;
            edited[p - 1] = 1;
            listing += "write " + std::to_string(p) + " 1 (was 0)\n";
        }
        // A closing line without a checksum belongs to a listing without version lines, the form
        // this one takes. The count must still agree with the write lines.
        listing += "Writes listed: " + std::to_string(writes) + "\n";
        testing::writeFile(dir / "BIG.001", edited);
        // Read after the file and the listing are made and read again before the result is
        // checked, so the time covers the run of the command and not the test's own work.
        const double start = programSeconds();
        const Result r = runCli({"revert", pathToUtf8(dir / "BIG.001"), "-"}, listing);
        const double took = programSeconds() - start;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(dir / "BIG.001"), Bytes(writes * kApart, 0));
        return took;
    };
    // The best of three rounds of each, taken in turn, so that a busy
    // machine slows both sizes alike rather than one of them.
    double small = 1e9;
    // Both start far above any real time, so the first round replaces them and std::min needs no
    // special case.
    double large = 1e9;
    for (int round = 0; round < 3; ++round) {
        small = std::min(small, secondsFor(25'000));
        large = std::min(large, secondsFor(100'000));
    }
    ::testing::Test::RecordProperty("seconds_25000", std::to_string(small));
    ::testing::Test::RecordProperty("seconds_100000", std::to_string(large));
    // Growth in proportion gives a factor of 4 and quadratic growth 16, so 8 lies between them
    // with room for noise. The 0.05 s added keeps very short times from deciding: with 0.02 s for
    // the small listing, the large one may take 0.21 s.
    EXPECT_LT(large, 8 * small + 0.05) << "25,000 writes: " << small << " s, 100,000: " << large << " s";
}

TEST_F(CommandLine, EndOfFileSaysNothingWasChanged) {
    const auto shortSave = pathToUtf8(dir_ / "SHORT.001");
    // A thousand zero bytes end long before the place of the manager's figures in the sample,
    // which is beyond two million, so the edit runs out of file.
    testing::writeFile(dir_ / "SHORT.001", Bytes(1000, 0));
    const Result r = runCli({"manager", shortSave});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.firstLine(), "EndOfFile");
    EXPECT_NE(r.out.find("nothing was changed"), std::string::npos);
}

// A handler asks for an option by its entry in the table: a name, mistyped
// or not, does not compile.
template <typename Args>
concept AsksByName = requires(const Args& args) {
    args.has("--dry-run");
};
// The expression sits in a template so that a call which does not compile makes the concept false.
// Written outside one, it would be an error that stops the build.
template <typename Args>
concept AsksValueByName = requires(const Args& args) {
    args.value("--club");
};
// Braces could quietly build a new entry from a name. An Invocation holds pointers to the table's
// entries, so a temporary one would match none of them even if its name were right.
template <typename Args>
concept AsksByTemporaryEntry = requires(const Args& args) {
    args.has({"--dry-rn"});
};
template <typename Args>
concept AsksByEntry = requires(const Args& args) {
    args.has(cli::option::kDryRun);
};
// The last term matters as much as the first three: without it they would also hold if has could
// not be called at all.
static_assert(!AsksByName<cli::Invocation> && !AsksValueByName<cli::Invocation> &&
              !AsksByTemporaryEntry<cli::Invocation> && AsksByEntry<cli::Invocation>);

TEST_F(CommandLine, RefusesBadInputBeforeTouchingTheFile) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Used by cases that must fail before making a file as well as by those that need one to be
    // absent, so its absence is checked again at the end.
    const std::string missing = pathToUtf8(dir_ / "missing.001");
    // Status 2 stands for a command typed wrongly and 1 for a file that cannot be used. A row may
    // check several things at once through its text: where a newline and "Usage:" follow the
    // message, the usage line must come directly after it.
    const Case cases[] = {
        {{"team", save_, "arsenal"}, 2, "No club of this name is known: \"arsenal\""},
        {{"cash", save_, "Arsenal FC", "--yes"}, 2, "No club of this name is known"},
        {{"team"},
         2,
         "missing SAVE\nUsage: talvane-cli team [--dry-run] [--list[=FILE]] [--backup] [--force] SAVE [CLUB]\n"},
        {{"saves", "--jsn"}, 2, "unknown option '--jsn'; did you mean '--json'?"},
        {{"manager", save_, "--yes"}, 2, "unknown option '--yes'"},
        {{"manager", "--dry-run=yes", save_}, 2, "--dry-run takes no value"},
        {{"sample", save_, "--club"}, 2, "--club needs CLUB"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'\n"},
        {{}, 2, "Usage:"},
        {{"clubs", "5"}, 2, "DIVISION is 1 to 4 or a division's name\nUsage:"},
        {{"clubs", "premier"},
         2,
         "DIVISION is 1 to 4 or a division's name\ntalvane-cli: did you mean \"Premier League\"?\n"},
        {{"clubs", "Second Divison"}, 2, "did you mean \"Second Division\"?\n"},
        {{"clubs", "division"}, 2, "did you mean \"First Division\", \"Second Division\" or \"Third Division\"?\n"},
        // Extra arguments are refused, never ignored.
        {{"clubs", "1", "2"}, 2, "unexpected argument '2'"},
        {{"--version", "extra"}, 2, "unexpected argument 'extra'"},
        {{"--help", "team"}, 2, "unexpected argument 'team'"},
        {{"manager", save_, save_}, 2, "unexpected argument"},
        {{"team", save_, "Arsenal", "Chelsea"}, 2, "unexpected argument 'Chelsea'"},
        {{"help", "team", "cash"}, 2, "unexpected argument 'cash'"},
        {{"--print-completion", "tcsh"}, 2, "there is one for bash, zsh and fish"},
        // An option that takes no value given one; an option given twice.
        {{"team", "--help=1", save_, "Arsenal"}, 2, "--help takes no value"},
        {{"--version=1"}, 2, "--version takes no value"},
        {{"sample", "--club", "Arsenal", "--club=Wolves", missing}, 2, "--club is given more than once"},
        {{"team", "--list", save_, "--list", "Arsenal"}, 2, "--list is given more than once"},
        // A listing that cannot be read is a read error, whatever it is.
        {{"revert", save_, pathToUtf8(dir_.path())}, 1, "cannot be read: it is a folder"},
        {{"revert", save_, missing}, 1, "missing.001\" cannot be read: does not exist"},
        {{"manager", missing}, 1, "missing.001\" does not exist"},
        {{"sample", save_}, 1, "already exists"},
    };
    for (const Case& c : cases) {
        const Result r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // A refusal belongs on standard error alone; with something on standard output, a script
        // could take it for a result.
        EXPECT_EQ(r.out, "") << r.out;
    }
    EXPECT_EQ(current(), pristine_);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.001"));
}

// Just enough JSON to read back what inspect --json prints.
struct Json {
    using Object = std::map<std::string, Json>;
    using Array = std::vector<Json>;
    // One alternative for each kind of JSON value. Numbers are kept as double, which holds whole
    // numbers exactly up to 2 to the power of 53, so lengths and process numbers can be compared
    // for equality.
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

    // Both operators throw on a value of the wrong kind and on a key or index that is not there. A
    // missing member so fails the test instead of reading as an empty value.
    const Json& operator[](const std::string& key) const { return std::get<Object>(value).at(key); }
    const Json& operator[](std::size_t i) const { return std::get<Array>(value).at(i); }
    [[nodiscard]] double number() const { return std::get<double>(value); }
    [[nodiscard]] const std::string& text() const { return std::get<std::string>(value); }
    [[nodiscard]] std::size_t size() const { return std::get<Array>(value).size(); }
    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    [[nodiscard]] bool boolean() const { return std::get<bool>(value); }
    // Asks for a key without throwing when it is absent, for members that must not be there. The
    // value itself must still be an object.
    [[nodiscard]] bool has(const std::string& key) const { return std::get<Object>(value).contains(key); }

    // Parses the whole text; throws on anything that is not JSON.
    static Json parse(std::string_view text) {
        // The reading position, handed by reference to each function below. Every one of them
        // leaves it just behind what it has read, which is what the next one relies on.
        std::size_t at = 0;
        Json json = parseValue(text, at);
        skipSpace(text, at);
        // Without this, a second value or stray text after the first would go unnoticed, since the
        // parser stops at the end of one value.
        if (at != text.size()) {
            throw std::runtime_error("text after the JSON value");
        }
        return json;
    }

private:
    static void skipSpace(std::string_view text, std::size_t& at) {
        while (at < text.size() && std::string_view(" \t\r\n").find(text[at]) != std::string_view::npos) {
            ++at;
        }
    }
    // Skips white space, then takes exactly the given character or throws with its position. At
    // the end of the text it throws too, which is how an unclosed string, list or object is found.
    static void expect(std::string_view text, std::size_t& at, char c) {
        skipSpace(text, at);
        if (at >= text.size() || text[at] != c) {
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(at));
        }
        ++at;
    }
    // Returns the string without its quotes and with its escapes undone. A raw character below
    // 0x20 is refused, because JSON demands an escape for it; bytes from 0x80 up are copied as
    // they stand.
    static std::string parseString(std::string_view text, std::size_t& at) {
        expect(text, at, '"');
        std::string result;
        while (at < text.size() && text[at] != '"') {
            if (static_cast<unsigned char>(text[at]) < 0x20) {
                throw std::runtime_error("control character in a string");
            }
            if (text[at] == '\\') {
                // Moves from the backslash to the character behind it. With nothing behind it,
                // at() throws and the text is refused.
                const char escaped = text.at(++at);
                if (escaped == 'u') {
                    result += static_cast<char>(std::stoi(std::string(text.substr(at + 1, 4)), nullptr, 16));
                    at += 4;
                } else if (std::string_view("\"\\/").find(escaped) != std::string_view::npos) {
                    result += escaped;
                } else if (escaped == 'n') {
                    result += '\n';
                } else {
                    // Reached by escapes this reader does not know, such as \t. Text that uses one
                    // fails the test openly and is not read wrongly.
                    throw std::runtime_error("unknown escape");
                }
            } else {
                result += text[at];
            }
            ++at;
        }
        expect(text, at, '"');
        return result;
    }
    // Chooses by the first character that is not white space and calls itself for what lies inside
    // an object or a list. What matches no other kind is tried as a number last.
    static Json parseValue(std::string_view text, std::size_t& at) {
        skipSpace(text, at);
        if (at >= text.size()) {
            throw std::runtime_error("no value");
        }
        if (text[at] == '{') {
            ++at;
            Object object;
            skipSpace(text, at);
            if (text.at(at) == '}') {
                // The comma operator first steps over the closing brace and then yields the
                // object, which is still empty here.
                return {.value = (++at, object)};
            }
            // One round per member. At a comma the loop's condition steps over it and goes round
            // again, since ++at is not 0; at another character it stops without moving, and expect
            // then demands the brace. A comma before the closing brace fails, as a key must follow
            // it.
            do {
                std::string key = parseString(text, at);
                expect(text, at, ':');
                // emplace does not overwrite, so a key that came twice would keep its first value.
                object.emplace(std::move(key), parseValue(text, at));
                skipSpace(text, at);
            } while (text.at(at) == ',' && ++at);
            expect(text, at, '}');
            return {.value = object};
        }
        if (text[at] == '[') {
            ++at;
            Array array;
            skipSpace(text, at);
            if (text.at(at) == ']') {
                return {.value = (++at, array)};
            }
            do {
                array.push_back(parseValue(text, at));
                skipSpace(text, at);
            } while (text.at(at) == ',' && ++at);
            expect(text, at, ']');
            return {.value = array};
        }
        if (text[at] == '"') {
            return {.value = parseString(text, at)};
        }
        if (text.substr(at, 4) == "null") {
            at += 4;
            return {.value = nullptr};
        }
        for (const bool b : {true, false}) {
            const std::string_view word = b ? "true" : "false";
            if (text.substr(at, word.size()) == word) {
                at += word.size();
                return {.value = b};
            }
        }
        std::size_t used = 0;
        // stod reports how many characters it used, and the position moves on by as many. Where no
        // number begins it throws, so an unknown word also ends the parse with an exception.
        const double number = std::stod(std::string(text.substr(at)), &used);
        at += used;
        return {.value = number};
    }
};

TEST(CommandLineInspect, SaysWhichClubIsManagedAndWhatEachEditWouldDo) {
    TempDir dir;
    const ClubEntry wolves = *ClubCatalogue::findClub("Wolves");
    SaveImage image(SampleSave::kLength);
    image.put(1, SampleSave::build(wolves));
    // Overwrites the sample's three figures, low byte first and four bytes apart: 255 + 3 * 256 =
    // 1023, 100 + 256 = 356 and 232 + 3 * 256 = 1000. The first lies above 1000 on purpose of the
    // case below: it must be shown as 10.23 and not be cut to 10.
    image.put(SampleSave::kManagerBlock + 12, {255, 3, 0, 0, 100, 1, 0, 0, 232, 3, 0});  // 1023, 356, 1000
#ifdef _WIN32
    const std::string name = "GAME 1.001";  // the path's backslashes need escaping in JSON
#else
    const std::string name = "GAME \"1\".001";
#endif
    const std::string save = pathToUtf8(dir / name);
    testing::writeFile(dir / name, image.bytes());

    const Result text = runCli({"inspect", save});
    EXPECT_EQ(text.status, 0) << text.err;
    // The whole text is compared, spaces included. A figure is shown divided by 100 without
    // needless zeros, so 1000 reads as 10. The 208 bytes of the team edit are 13 for each of the
    // 16 player records.
    EXPECT_EQ(text.out, "Saved game: " + save +
                            " (2400000 bytes)\n"
                            "Managed club: Wolves (First Division, team number 88)\n"
                            "Manager's rating:       1023, shown as 10.23 of 10\n"
                            "Directors' confidence:  356, shown as 3.56 of 10\n"
                            "Supporters' confidence: 1000, shown as 10 of 10\n"
                            "What each edit would do:\n"
                            "  manager: Patched: 6 bytes\n"
                            "  cash Wolves: Patched: 5 bytes\n"
                            "  team Wolves: Patched 16: 16 player records, 208 bytes\n");

    const Result json = runCli({"inspect", "--json", save});
    EXPECT_EQ(json.status, 0);
    const Json parsed = Json::parse(json.out);
    EXPECT_EQ(parsed["file"].text(), save);
    EXPECT_EQ(parsed["length"].number(), 2400000);
    ASSERT_EQ(parsed["managedClubs"].size(), 1U);
    const Json& club = parsed["managedClubs"][0];
    EXPECT_EQ(club["name"].text(), "Wolves");
    EXPECT_EQ(club["teamNumber"].number(), 88);
    EXPECT_EQ(club["cash"]["outcome"].text(), "Patched");
    EXPECT_EQ(club["cash"]["bytes"].number(), 5);
    EXPECT_EQ(club["team"]["playerRecords"].number(), 16);
    EXPECT_EQ(club["team"]["bytes"].number(), 208);
    EXPECT_EQ(parsed["manager"]["bytes"].number(), 6);
    EXPECT_EQ(parsed["figures"]["managersRating"]["value"].number(), 1023);
    // Equality is fit here because the reader and the compiler both turn the text 3.56 into the
    // nearest double, which gives the same value.
    EXPECT_EQ(parsed["figures"]["directorsConfidence"]["outOf10"].number(), 3.56);
    EXPECT_EQ(parsed["figures"]["supportersConfidence"]["outOf10"].number(), 10);
    // Two runs of inspect later the file is still the image that was written.
    EXPECT_EQ(testing::readFile(dir / name), image.bytes());
}

// For each edit, inspect says first what that edit's dry run says first: on a
// fresh saved game, once Edit Manager and Super Team have been made, and once
// Unlimited Cash has.
TEST(CommandLineInspect, SaysWhatEachEditsDryRunSays) {
    TempDir dir;
    const std::string save = pathToUtf8(dir / "GAME1.001");
    ASSERT_EQ(runCli({"sample", save}).status, 0);
    // The rounds build on one another, since nothing is restored between them: the second looks at
    // a file with two edits made and the third at one with all three.
    const std::vector<std::vector<std::string>> editsBefore{{}, {"manager", "team"}, {"cash"}};
    for (const std::vector<std::string>& edits : editsBefore) {
        for (const std::string& edit : edits) {
            // No input is given, so cash needs --yes; otherwise the question would meet the end of
            // input and the edit would be declined.
            const std::vector<std::string> args =
                edit == "cash" ? std::vector<std::string>{edit, "--yes", save} : std::vector<std::string>{edit, save};
            ASSERT_EQ(runCli(args).status, 0) << edit;
        }
        const Result text = runCli({"inspect", save});
        const Json json = Json::parse(runCli({"inspect", "--json", save}).out);
        const Json& club = json["managedClubs"][0];
        const std::vector<std::pair<std::string, const Json*>> previews{
            {"manager", &json["manager"]}, {"cash", &club["cash"]}, {"team", &club["team"]}};
        for (const auto& [edit, preview] : previews) {
            // In the text the club edits are labelled with the club's name, while the manager edit
            // has none. The dry run is called without a club and finds the same one by itself.
            const std::string label = edit + (edit == "manager" ? "" : " Arsenal");
            const std::string said = runCli({edit, "--dry-run", save}).firstLine();
            EXPECT_EQ((*preview)["says"].text(), said) << label << " after " << edits.size() << " edits";
            EXPECT_NE(text.out.find("\n  " + label + ": " + said), std::string::npos) << text.out;
        }
    }
    // What Edit Manager and Super Team say once made, in full.
    const Result text = runCli({"inspect", save});
    EXPECT_NE(text.out.find("\n  manager: Already edited, nothing changed\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n  team Arsenal: Already edited, nothing changed\n"), std::string::npos) << text.out;
    const Json json = Json::parse(runCli({"inspect", "--json", save}).out);
    // The JSON gives such an edit an outcome of its own with 0 bytes and 0 records, so a program
    // can tell it from one that would still write.
    EXPECT_EQ(json["manager"]["outcome"].text(), "AlreadyEdited");
    EXPECT_EQ(json["manager"]["bytes"].number(), 0);
    EXPECT_EQ(json["managedClubs"][0]["team"]["playerRecords"].number(), 0);
}

TEST(CommandLineInspect, AFileWithNoManagerBlockIsSaidToBeNoSavedGame) {
    TempDir dir;
    const Bytes sample = SampleSave::build(*ClubCatalogue::findClub("Arsenal"));
    SaveImage unmanaged(SampleSave::kLength);
    unmanaged.put(1, sample);
    unmanaged.put(SampleSave::kManagerBlock, {0});  // the club prefix gone, the figures kept
    // Three ways to have no manager block: its beginning overwritten, the file ending shortly
    // after the block starts, and no bytes at all. Each must give the same message.
    const std::map<std::string, Bytes> files{
        {"unmanaged", unmanaged.bytes()},
        {"cut short", Bytes(sample.begin(), sample.begin() + SampleSave::kManagerBlock + 15)},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        testing::writeFile(dir / name, bytes);
        const std::string save = pathToUtf8(dir / name);
        const Result text = runCli({"inspect", save});
        EXPECT_EQ(text.status, cli::kExitNotFound);
        // In text form an unrecognised file gives nothing on standard output. With --json, further
        // down, the object still comes and carries the message as "error".
        EXPECT_EQ(text.out, "");
        EXPECT_EQ(text.err, "talvane-cli: \"" + save + "\": no manager block found; is this a saved game?\n");

        const Result json = runCli({"inspect", save, "--json"});
        EXPECT_EQ(json.status, cli::kExitNotFound);
        const Json parsed = Json::parse(json.out);
        EXPECT_EQ(parsed["managedClubs"].size(), 0U);
        EXPECT_EQ(parsed["error"].text(), "no manager block found; is this a saved game?");
        // The figures are looked for apart from the club: the overwritten file still has them,
        // while the other two end too early.
        EXPECT_EQ(parsed["figures"].isNull(), name != "unmanaged");
    }
}

#ifdef TALVANE_TEST_JSON
// Whatever bytes a file's name holds, inspect --json writes valid UTF-8 JSON
// that gives the name back; a file that cannot be opened gives an object of
// the same kind, with "error".
TEST(CommandLineInspect, JsonIsValidForAnyNameAndForAFileThatCannotBeOpened) {
    TempDir dir;
    const std::string sample = pathToUtf8(dir / "s");
    ASSERT_EQ(runCli({"sample", sample}).status, 0);
    // The content is the same for every made file, so a difference between the cases can come only
    // from the name.
    const Bytes bytes = readFile(dir / "s");
    struct Case {
        std::string name;
        bool made;
        int status;
    };
    const Case cases[] = {
        {"GAME\xff\xfe.001", true, 0},  // not UTF-8
        {"S\xc3\xa9"
         "ance \x1b[31m.001",
         true, 0},                       // UTF-8, with an escape sequence
        {"\xed\xa0\x80.001", true, 0},   // an encoded surrogate is no UTF-8 either
        {"LOST\xc0\xaf.001", false, 1},  // an overlong form, and no such file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.name));
        if (c.made) {
            testing::writeFile(dir / pathFromUtf8(c.name), bytes);
        }
        // Joined as plain text, so that the name's bytes reach the command exactly as the case
        // gives them and the path can be compared byte for byte below.
        const std::string path = pathToUtf8(dir.path()) + "/" + c.name;
        const Result r = runCli({"inspect", "--json", path});
        EXPECT_EQ(r.status, c.status) << r.err;
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(r.out)) << r.out;
        ASSERT_TRUE(parsed.is_object());
        // Whether the path is UTF-8 is decided by the library, whose dump throws when it is not.
        // The program's own check is thus measured against a separate one.
        bool utf8 = true;
        try {
            (void)nlohmann::json(path).dump();  // refuses a string that is not UTF-8
        } catch (const nlohmann::json::type_error&) {
            utf8 = false;
        }
        if (utf8) {
            EXPECT_EQ(parsed["file"], path);
            EXPECT_FALSE(parsed.contains("fileNameBytes"));
        } else {
            // Replaced, flagged, and to be had back from the bytes.
            EXPECT_NE(parsed["file"].get<std::string>().find("\xef\xbf\xbd"), std::string::npos);
            std::string hex;
            for (const char b : path) {
                constexpr std::string_view digits = "0123456789abcdef";
                // The high four bits come first. The cast is needed because char may be signed:
                // 0xff would be -1, and shifting it would give an index outside the digits.
                hex += digits[static_cast<unsigned char>(b) >> 4];
                hex += digits[static_cast<unsigned char>(b) & 0xF];
            }
            // The bytes are those of the whole path as it was given, not of the last part alone.
            EXPECT_EQ(parsed["fileNameBytes"], hex);
        }
        if (c.made) {
            EXPECT_EQ(parsed["length"], bytes.size());
            EXPECT_EQ(parsed["managedClubs"][0]["name"], "Arsenal");
            EXPECT_FALSE(parsed.contains("error"));
        } else {
            EXPECT_NE(parsed["error"].get<std::string>().find("does not exist"), std::string::npos) << r.out;
            // A length would be a made-up figure for a file that could not be opened, so the
            // member is left out altogether.
            EXPECT_FALSE(parsed.contains("length"));
        }
    }
}

#endif

#ifndef _WIN32
// A name with control characters in it is shown escaped wherever the command
// line echoes it as text, so that it cannot move the cursor, recolour or
// clear the terminal.
TEST(CommandLineNames, ControlCharactersAreShownEscaped) {
    TempDir dir;
    // Holds an escape sequence, a carriage return, the single byte 0x9b, which some terminals take
    // as the start of a sequence, and the same control character in its two-byte UTF-8 form.
    const std::string name = "A\x1b[2J\rB\x9b\xc2\x9b.001";
    const std::string save = pathToUtf8(dir.path()) + "/" + name;
    const std::string missing = pathToUtf8(dir.path()) + "/gone\x1b]0;x\x07";
    // The order counts: the first command makes the file that later ones open. Between them they
    // place control characters in paths, a club, an option, an extra argument, a command and an
    // option's value.
    const std::vector<std::vector<std::string>> commands{
        {"sample", save},
        {"inspect", save},
        {"inspect", missing},
        {"team", missing, "Arsenal"},
        {"team", save, "Arsenal\x1b[31m"},
        {"manager", "--bogus\x1b[31m", save},
        {"manager", save, "extra\x1b[31m"},
        {"revert", save, missing},
        {"frobnicate\x1b[31m"},
        {"--print-completion", "bash\x1b[31m"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result r = runCli(args);
        const std::string both = r.out + r.err;
        // Each run has to echo the name in its escaped form. Without this check, a message that
        // left the name out would pass the count below.
        EXPECT_NE(both.find("\\x1b"), std::string::npos) << both;
        // Counts raw control bytes and lets just the line end through. 0x9B counts wherever it
        // stands, so the second half of the two-byte form must have been escaped as well.
        EXPECT_EQ(std::ranges::count_if(both,
                                        [](char c) {
                                            const auto byte = static_cast<unsigned char>(c);
                                            return (byte < 0x20 && c != '\n') || byte == 0x7F || byte == 0x9B;
                                        }),
                  0)
            << both;
    }
    EXPECT_NE(runCli({"inspect", save})
                  .out.find("Saved game: " + pathToUtf8(dir.path()) + "/A\\x1b[2J\\x0dB\\x9b\\xc2\\x9b.001 ("),
              std::string::npos);
}
#endif

TEST(CommandLineClubs, ListsDivisionsByNumberOrName) {
    const Result premier = runCli({"clubs", "1"});
    EXPECT_EQ(premier.status, 0);
    EXPECT_EQ(premier.out.rfind("Arsenal\nAston Villa\nBlacburn Rovers\n", 0), 0U);
    // One line per club and no heading when a single division is asked for, hence 20 lines for the
    // first.
    EXPECT_EQ(std::ranges::count(premier.out, '\n'), 20);
    // A division's number and its name in mixed case must give the very same list.
    EXPECT_EQ(runCli({"clubs", "third DIVISION"}).out, runCli({"clubs", "4"}).out);

    const Result all = runCli({"clubs"});
    EXPECT_EQ(all.firstLine(), "Premier League");
    EXPECT_NE(all.out.find("\nFirst Division\n  Barnsley\n"), std::string::npos);
    // The full list puts a heading over each division: 92 clubs and 4 headings make 96 lines.
    EXPECT_EQ(std::ranges::count(all.out, '\n'), 92 + 4);
}

TEST(CommandLineClubs, SampleForAnotherClub) {
    TempDir dir;
    const std::string save = pathToUtf8(dir / "WOLVES.001");
    EXPECT_EQ(runCli({"sample", "--club", "Wolves", save}).status, 0);
    EXPECT_EQ(runCli({"team", save, "Wolves"}).firstLine(), "Patched 16");
    // Run after the team edit on the same file: the refusal depends on which club the manager
    // runs, not on whether the file was edited before.
    EXPECT_EQ(runCli({"team", save, "Arsenal"}).firstLine(), "NotManager");
}

TEST(CommandLineHelp, EveryCommandHasItsOwnHelp) {
    EXPECT_EQ(runCli({"--version"}).out, "talvane-cli " TALVANE_VERSION "\n");
    // A value may follow its option after "=".
    const Result completion = runCli({"--print-completion=bash"});
    EXPECT_EQ(completion.status, 0) << completion.err;
    EXPECT_EQ(completion.out, runCli({"--print-completion", "bash"}).out);
    EXPECT_EQ(runCli({"--print-man=talvane"}).out, runCli({"--print-man", "talvane"}).out);
    const Result help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(runCli({"help"}).out, help.out);
    EXPECT_EQ(runCli({"-h"}).out, help.out);
    EXPECT_NE(
        help.out.find("\n  talvane-cli cash [--dry-run] [--list[=FILE]] [--backup] [--yes] [--force] SAVE [CLUB]\n"),
        std::string::npos);
    EXPECT_NE(help.out.find("\n  talvane-cli saves [--json] [DIR...]\n"), std::string::npos);

    // Goes through the command table itself, so a command added there is covered here without a
    // new case.
    for (const cli::CommandSpec& command : cli::commands()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        const Result own = runCli({name, "--help"});
        EXPECT_EQ(own.status, 0);
        EXPECT_EQ(own.err, "");
        EXPECT_TRUE(own.out.starts_with("Usage: talvane-cli " + name)) << own.out;
        for (const cli::OptionSpec* option : command.options) {
            // An option has to begin a line of its own in the help, indented by two spaces; a
            // mention inside a sentence would not do.
            EXPECT_NE(own.out.find("\n  " + std::string(option->name)), std::string::npos) << own.out;
        }
        EXPECT_NE(help.out.find("\n  " + name + " "), std::string::npos);
        // The same from "help COMMAND" and with the option anywhere.
        EXPECT_EQ(runCli({"help", name}).out, own.out);
        // The extra x would be wrong for some commands, such as clubs, where it is no division.
        // Asking for help comes before such checks.
        EXPECT_EQ(runCli({name, "x", "-h"}).out, own.out);
    }
    const Result unknown = runCli({"help", "tema"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'tema'; did you mean 'team'?"), std::string::npos) << unknown.err;
}

TEST(CommandLineHelp, SpeaksThePlayersWordsAndLeavesTheTechnicalDetailToTheManualPage) {
    // Words of the program's inner workings, which the manual page explains.
    const std::string_view jargon[] = {"search window", "ownership window", "CRC-32", "FIFO",
                                       "manager block", "record",           "U+FFFD"};
    // The general help first, then one text per command from the table, so that each is searched
    // for every word.
    std::vector<std::string> helps{runCli({"--help"}).out};
    for (const cli::CommandSpec& command : cli::commands()) {
        helps.push_back(runCli({std::string(command.name), "--help"}).out);
    }
    for (const std::string& help : helps) {
        for (const std::string_view word : jargon) {
            EXPECT_EQ(help.find(word), std::string::npos) << "\"" << word << "\" in\n" << help;
        }
    }
    const std::string manual = runCli({"--print-man"}).out;
    for (const std::string_view word : {"ownership window", "CRC\\-32", "FIFO"}) {  // roff escapes "-"
        EXPECT_NE(manual.find(word), std::string::npos) << word;
    }
}

TEST(CommandLineHelp, SuggestsTheNearestNames) {
    struct Case {
        std::vector<std::string> args;
        std::string hint;  // empty: no suggestion at all
    };
    // The saved game named here need not exist: status 2 in every row shows that commands, options
    // and clubs are checked before a file is opened. The empty hint asks for silence, because a
    // name close to nothing known should bring no misleading suggestion.
    const Case cases[] = {
        {{"team", "GAME.001", "arsenal"}, "did you mean \"Arsenal\"?"},
        {{"team", "GAME.001", "ARSENAL"}, "did you mean \"Arsenal\"?"},
        {{"team", "GAME.001", "Blackburn Rovers"}, "did you mean \"Blacburn Rovers\"?"},
        {{"team", "GAME.001", "Bristol"}, "did you mean \"Bristol City\" or \"Bristol Rovers\"?"},
        {{"cash", "GAME.001", "Villa"}, "did you mean \"Aston Villa\"?"},
        {{"team", "GAME.001", "Real Madrid"}, ""},
        {{"manger", "GAME.001"}, "did you mean 'manager'?"},
        {{"team", "--dryrun", "GAME.001", "Arsenal"}, "did you mean '--dry-run'?"},
        {{"--verison"}, "did you mean '--version'?"},
    };
    for (const Case& c : cases) {
        const Result r = runCli(c.args);
        // Labels a failure with the club where there is a third argument, and otherwise with the
        // first word, which is the mistyped one in the shorter rows. Taking index 2 without asking
        // would run past their end.
        SCOPED_TRACE(c.args[c.args.size() > 2 ? 2 : 0]);
        EXPECT_EQ(r.status, 2);
        if (c.hint.empty()) {
            EXPECT_EQ(r.err.find("did you mean"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
        }
    }
}

// Whatever a program's body throws ends it with a message and status 1,
// never silently; a body that returns keeps its own status and says nothing.
TEST(LastResort, TurnsAnEscapingExceptionIntoAMessageAndStatusOne) {
    struct Case {
        const char* name;
        std::function<int()> body;
        int status;
        const char* said;  // a part of the message, or nothing
    };
    // Covers an exception with wording of its own, one whose text is passed on, and a thrown int
    // that is no std::exception and carries no text. The last row returns 3, which must come
    // through unchanged.
    const Case cases[] = {
        {"out of memory", []() -> int { throw std::bad_alloc(); }, 1, "not enough memory"},
        {"a library's error", []() -> int { throw std::runtime_error("vector too long"); }, 1, "vector too long"},
        {"something else", []() -> int { throw 42; }, 1, "unexpected error"},
        {"no exception", [] { return cli::kExitNotFound; }, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> told;
        // Messages are collected in a vector instead of being printed, so the test can also see
        // that there was exactly one, or none.
        const int status = common::withLastResort(c.body, [&](std::string_view m) { told.emplace_back(m); });
        EXPECT_EQ(status, c.status);
        if (c.said == nullptr) {
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_EQ(told.size(), 1U);
            EXPECT_NE(told.front().find(c.said), std::string::npos) << told.front();
        }
    }
}

// Without CLUB, cash and team edit the club the saved game's manager runs,
// exactly as they edit it when it is named.
TEST(CommandLineWithoutClub, EditsTheClubTheManagerRuns) {
    TempDir dir;
    for (const std::string club : {"Arsenal", "Blacburn Rovers", "QPR", "Wolves"}) {
        SCOPED_TRACE(club);
        const Bytes sample = SampleSave::build(*ClubCatalogue::findClub(club));
        const std::string named = pathToUtf8(dir / "NAMED.001");
        const std::string found = pathToUtf8(dir / "FOUND.001");
        // The one line by which the two ways of calling may differ. It goes to standard error, so
        // standard output can be compared for equality.
        const std::string editing = "Editing " + club + ", the club this saved game's manager runs\n";
        struct Case {
            std::vector<std::string> options;
            std::string input;
            std::string firstLine;
        };
        const std::vector<Case> cases{
            {{"team"}, "", "Patched 16"},       {{"team", "--dry-run"}, "", "Patched 16"},
            {{"cash", "--yes"}, "", "Patched"}, {{"cash"}, "y\n", "Patched"},
            {{"cash"}, "n\n", "Declined"},
        };
        for (const Case& c : cases) {
            // Both files start from the same bytes in each case, so equal bytes afterwards mean
            // that the two calls made the same edit, or that both made none.
            testing::writeFile(dir / "NAMED.001", sample);
            testing::writeFile(dir / "FOUND.001", sample);
            std::vector<std::string> withClub = c.options;
            withClub.insert(withClub.end(), {named, club});
            std::vector<std::string> without = c.options;
            without.push_back(found);
            const Result expected = runCli(withClub, c.input);
            const Result r = runCli(without, c.input);
            EXPECT_EQ(r.status, expected.status) << r.err;
            EXPECT_EQ(r.firstLine(), c.firstLine);
            EXPECT_EQ(r.out, expected.out);
            // The club is named first, before the reminder.
            EXPECT_EQ(r.err, editing + expected.err);
            EXPECT_EQ(readFile(dir / "FOUND.001"), readFile(dir / "NAMED.001"));
        }
    }
}

TEST(CommandLineWithoutClub, NoManagedClubOrSeveralWritesNothing) {
    TempDir dir;
    const ClubEntry wolves = *ClubCatalogue::findClub("Wolves");
    SaveImage none(SampleSave::kLength);
    none.put(1, SampleSave::build(wolves));
    // Overwriting the first byte of the block is enough for no club to be found, while the rest of
    // the file stays an ordinary sample.
    none.put(SampleSave::kManagerBlock, {0});
    SaveImage two(SampleSave::kLength);
    two.put(1, SampleSave::build(wolves));
    // Copies 23 bytes of another club's block to a place 300 further on, so one file names two
    // clubs. The message expected below lists Arsenal first although its block comes second.
    two.put(SampleSave::kManagerBlock + 300,
            testing::slice(SampleSave::build(*ClubCatalogue::findClub("Arsenal")), SampleSave::kManagerBlock, 23));
    struct Case {
        std::string name;
        Bytes file;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"none", none.bytes(), cli::kExitNotManager, "NotManager\n",
         "no club's manager block was found, so there is no club to edit; nothing was written"},
        {"two", two.bytes(), cli::kExitUsage, "",
         "the saved game's manager runs several clubs: \"Arsenal\", \"Wolves\"; name the one to edit as CLUB"},
    };
    for (const Case& c : cases) {
        // The plain commands stand beside ones with --backup, --yes and --list, because none of
        // these options may lead to a write, a copy or a listing while the club is undecided. The
        // "y" held ready as input must not help either.
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"team"}, {"team", "--backup"}, {"cash"}, {"cash", "--yes", "--list"}}) {
            SCOPED_TRACE(c.name + " " + command.back());
            testing::writeFile(dir / "GAME.001", c.file);
            std::vector<std::string> args = command;
            args.push_back(pathToUtf8(dir / "GAME.001"));
            const Result r = runCli(args, "y\n");
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.out, c.out);
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("REMINDER"), std::string::npos) << r.err;
            EXPECT_EQ(readFile(dir / "GAME.001"), c.file);
            EXPECT_FALSE(std::filesystem::exists(dir / "GAME.001.bak"));
        }
    }
}

TEST(CommandLineSaves, ListsTheSavedGamesAsTextAndAsJson) {
    TempDir dir;
    FinderEnvironment environment;
    // The search takes its starting points from this object, so the test looks into its own folder
    // and not into the home folder of whoever runs it.
    environment.home = dir / "home";
    const std::filesystem::path tactics =
        dir / "home" / ".wine" / "drive_c" / "Program Files (x86)" / "Quarrow" / "Dugstone 97" / "Tactics";
    std::filesystem::create_directories(tactics);
    ASSERT_EQ(runCli({"sample", pathToUtf8(tactics / "GAME1.001"), "--club", "QPR"}).status, 0);
#ifdef _WIN32
    const std::filesystem::path odd = pathFromUtf8("GAME 2 \xc3\xa9.002");  // no quotes in Windows names
#else
    const std::filesystem::path odd = pathFromUtf8("GAME \"2\" \xff\xc3.002");  // bytes that are no UTF-8
#endif
    std::filesystem::create_directories(dir / "copies" / "old");
    testing::writeFile(dir / "copies" / "old" / odd, Bytes(10, 0));
    // Makes the second file an hour older than the first, which settles the order: the newer one
    // is expected at index 0. Files made within the same moment could come either way.
    std::filesystem::last_write_time(dir / "copies" / "old" / odd,
                                     std::filesystem::last_write_time(tactics / "GAME1.001") - std::chrono::hours(1));

    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> dirs{pathToUtf8(dir / "copies")};
    EXPECT_TRUE(cli::listSavedGames(environment, dirs, true, out, err));
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    // Valid UTF-8 whatever the names hold.
    EXPECT_TRUE(common::isUtf8(text)) << text;
    const Json parsed = Json::parse(text);
    ASSERT_EQ(parsed.size(), 2U);
    EXPECT_EQ(parsed[0]["path"].text(), pathToUtf8(tactics / "GAME1.001"));
    EXPECT_EQ(parsed[0]["size"].number(), SampleSave::kLength);
    // The time itself differs from run to run, so its length is compared with that of a sample in
    // the expected form.
    EXPECT_EQ(parsed[0]["modified"].text().size(), std::string("2026-12-14T04:25:07Z").size());
    ASSERT_EQ(parsed[0]["managedClubs"].size(), 1U);
    EXPECT_EQ(parsed[0]["managedClubs"][0]["name"].text(), "QPR");
    EXPECT_TRUE(parsed[0]["managedClubs"][0]["cashFindsMoney"].boolean());
    const std::string oddPath = pathToUtf8(dir / "copies" / "old" / odd);
#ifdef _WIN32
    EXPECT_EQ(parsed[1]["path"].text(), oddPath);
#else
    // The bytes that are no UTF-8 are replaced in "path", and the path is
    // given exactly, in hexadecimal, in "pathBytes".
    EXPECT_EQ(parsed[1]["path"].text(),
              pathToUtf8(dir / "copies" / "old") + "/GAME \"2\" \xef\xbf\xbd\xef\xbf\xbd.002");
    const std::string hex = parsed[1]["pathBytes"].text();
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    // The replacement characters in "path" lose which bytes stood there. Only the hexadecimal form
    // leads back to the real name, and it is given just for paths that need it.
    EXPECT_EQ(bytes, oddPath);
    EXPECT_FALSE(parsed[0].has("pathBytes"));
#endif
    // Ten zero bytes are no real saved game, but the file is still listed, with an empty list of
    // clubs.
    EXPECT_EQ(parsed[1]["managedClubs"].size(), 0U);

    std::ostringstream listing;
    std::string modified = parsed[0]["modified"].text();
    // Turns the JSON form of the time into the one used in the text: character 10, the T, becomes
    // a space, and character 19, the Z, becomes " UTC".
    modified.replace(10, 1, " ").replace(19, 1, " UTC");
    EXPECT_TRUE(cli::listSavedGames(environment, {}, false, listing, err));
    EXPECT_EQ(listing.str().substr(0, listing.str().find("  manager")),
              pathToUtf8(tactics / "GAME1.001") + "\n  2400000 bytes, changed " + modified + "\n");
    EXPECT_NE(listing.str().find("  manager of QPR; Unlimited Cash finds the money (a first-time saved game)\n"),
              std::string::npos);

    // Nothing found: an empty array, and where it looked on standard error.
    std::ostringstream empty;
    std::ostringstream where;
    std::filesystem::remove(tactics / "GAME1.001");
    EXPECT_TRUE(cli::listSavedGames(environment, {}, true, empty, where));
    // With --json the output stays valid JSON even when nothing is found; the explanation goes to
    // the other stream, where it cannot spoil it.
    EXPECT_EQ(empty.str(), "[]\n");
    EXPECT_EQ(where.str().find("talvane-cli: no saved games found; looked for the game's Tactics folder in:\n  Wine "
                               "prefix " +
                               pathToUtf8(dir / "home" / ".wine") +
                               " (drives drive_c)\ntalvane-cli: looked for Wine prefixes and game folders, by "
                               "launcher, in:\n"),
              0U)
        << where.str();
}

// The game running from the saved game's folder: every command that would
// write refuses before it reads, unless forced; a dry run, inspect and saves
// say so.
class CommandLineWhileTheGameRuns : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(game_ / "Tactics");
        ASSERT_EQ(runCli({"sample", save_}).status, 0);
        // This edit and its listing have to be made before the program starts, since an unforced
        // edit is refused from then on.
        ASSERT_EQ(runCli({"team", "--list=" + pathToUtf8(dir_ / "undo.txt"), save_}).status, 0);
        edited_ = readFile(pathFromUtf8(save_));
        running_ = std::make_unique<testing::RunningProgram>(game_ / "DUG.EXE", dir_.path());
        if (running_->cannotRunHere()) {
            // Skipping in SetUp also keeps the test's body from running, so it does not go on
            // without the running program.
            GTEST_SKIP() << "this machine cannot start this build's programs itself (Exec format error)";
        }
        ASSERT_NE(running_->id(), 0U);
        // Ends with the resolved path, because the program reports where the executable really
        // lies, which may differ from the temporary folder's path if a link is on the way.
        named_ = "the game is running (process " + std::to_string(running_->id()) + ", " +
                 pathToUtf8(std::filesystem::canonical(game_ / "DUG.EXE")) + ")";
    }

    // The members' order matters. They are built from top to bottom, and each path uses the one
    // before it; they are destroyed in reverse, so the running program goes before the folder that
    // holds its executable.
    TempDir dir_;
    std::filesystem::path game_ = dir_ / "Dugstone 97";
    std::string save_ = pathToUtf8(game_ / "Tactics" / "GAME1.001");
    Bytes edited_;
    std::unique_ptr<testing::RunningProgram> running_;
    std::string named_;
};

TEST_F(CommandLineWhileTheGameRuns, EditsAndRevertAreRefusedBeforeAnythingIsRead) {
    const std::string undo = pathToUtf8(dir_ / "undo.txt");
    const std::string refusal = "talvane-cli: " + named_ + ": close it first, or give --force";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"manager", save_},
             {"cash", save_},
             {"cash", "--yes", "--backup", save_, "Arsenal"},
             {"team", "--list", save_},
             {"revert", save_, undo},
         }) {
        // Everything needed to go ahead is there, a terminal and a yes, so a refusal can come only
        // from the running game.
        const Result result = runCli(args, "y\n", true);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.out, "") << args[0];
        EXPECT_TRUE(result.err.starts_with(refusal)) << result.err;
        // Neither the club nor the reminder: nothing was read.
        EXPECT_EQ(result.err.find("Editing"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("[y/N]"), std::string::npos) << result.err;
        // The file must still be as the fixture's own edit left it, which is the state before this
        // command and not the unedited sample.
        EXPECT_EQ(readFile(pathFromUtf8(save_)), edited_) << args[0];
    }
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(save_ + ".bak")));
    // revert's --force does more, and its refusal says so.
    EXPECT_NE(runCli({"revert", save_, undo}).err.find("--force (which also reverts a saved game that is not as"),
              std::string::npos);
}

TEST_F(CommandLineWhileTheGameRuns, ForceEditsAndDryRunWarns) {
    const Result dry = runCli({"cash", "--dry-run", save_});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.firstLine(), "Patched");
    EXPECT_NE(dry.err.find("talvane-cli: warning: " + named_), std::string::npos) << dry.err;
    // The dry run warns and goes on, where a real edit would stop, because it writes nothing that
    // the game could overwrite.
    EXPECT_EQ(readFile(pathFromUtf8(save_)), edited_);

    const Result forced = runCli({"cash", "--force", "--yes", save_});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find(named_ + "; going on all the same, as --force asks"), std::string::npos) << forced.err;
    EXPECT_NE(readFile(pathFromUtf8(save_)), edited_);
    // Here --force is needed twice over: the game still runs, and the cash edit has changed the
    // file since the listing was made. All 208 listed bytes still hold what the team edit wrote,
    // so they are reverted and the cash edit stays.
    const Result reverted = runCli({"revert", "--force", save_, pathToUtf8(dir_ / "undo.txt")});
    EXPECT_EQ(reverted.status, 0) << reverted.err;
    EXPECT_EQ(reverted.firstLine(), "Reverted 208 bytes");
}

TEST_F(CommandLineWhileTheGameRuns, InspectAndSavesSayTheGameIsRunning) {
    const Result text = runCli({"inspect", save_});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Note: " + named_ + ": close it before editing"), std::string::npos) << text.out;
    const Result json = runCli({"inspect", "--json", save_});
    const Json parsed = Json::parse(json.out);
    // The JSON reader keeps numbers as double, so the process number is converted before it is
    // compared.
    EXPECT_EQ(parsed["gameRunning"]["process"].number(), static_cast<double>(running_->id()));
    const Result saves = runCli({"saves", pathToUtf8(game_)});
    EXPECT_NE(saves.out.find("  " + named_ + ": close it before editing\n"), std::string::npos) << saves.out;
    const Result savesJson = runCli({"saves", "--json", pathToUtf8(game_)});
    EXPECT_EQ(Json::parse(savesJson.out)[0]["gameRunning"]["process"].number(), static_cast<double>(running_->id()));

#ifdef __linux__
    // A look that cannot list the processes finds no game, and fails nothing.
    {
        // Listing the processes fails while this object lives, hence the block around it. Not
        // knowing counts as no game found: inspect stays silent and the edit goes ahead without
        // --force.
        const testing::FailingSystemCall failing(SystemCall::ListProcesses, EMFILE);
        EXPECT_EQ(runCli({"inspect", save_}).out.find("the game is running"), std::string::npos);
        EXPECT_EQ(runCli({"manager", save_}).status, 0);
    }
#endif
    // Once the game has ended, nothing is said.
    running_.reset();
    EXPECT_EQ(runCli({"inspect", save_}).out.find("the game is running"), std::string::npos);
    EXPECT_TRUE(Json::parse(runCli({"inspect", "--json", save_}).out)["gameRunning"].isNull());
    EXPECT_EQ(runCli({"manager", save_}).status, 0);
}

#ifndef _WIN32
// Renames one file over another the first time anything is written to it.
class RenamingOnFirstWrite final : public std::streambuf {
public:
    RenamingOnFirstWrite(std::filesystem::path from, std::filesystem::path to)
        : from_(std::move(from)), to_(std::move(to)) {}

protected:
    // With no buffer set, the first character written lands here and triggers the rename; the flag
    // keeps later ones from trying it again with a file that is gone. Returning a value other than
    // eof reports success, so the text is dropped but the stream stays good.
    int_type overflow(int_type c) override {
        if (!renamed_) {
            std::filesystem::rename(from_, to_);
            renamed_ = true;
        }
        return traits_type::not_eof(c);
    }

private:
    std::filesystem::path from_;
    std::filesystem::path to_;
    bool renamed_ = false;
};

// The file that is standard output renamed over the saved game after the
// streams were checked by the path, before the edit opens it: the edit
// compares what it opened with the streams and writes nothing. The rename is
// made while the edit names the club the saved game's manager runs, which it
// says between the two.
TEST_F(CommandLine, AStandardStreamRenamedOverTheSavedGameBeforeTheOpenIsRefused) {
    const std::filesystem::path output = dir_ / "out.txt";
    // The copy has the saved game's own bytes, so after the rename the path still leads to a file
    // the edit could patch. What stops it must be the comparison with the streams and not the
    // content.
    std::filesystem::copy_file(dir_ / "GAME.001", output);
    // Keeps the test program's real standard output under another number, so that it can be put
    // back after the run.
    const int kept = ::dup(1);
    ASSERT_GE(kept, 0);
    // Opened before the rename and then made descriptor 1. A descriptor stays with its file when
    // that is renamed, so standard output and the saved game's path end up as one file.
    const int into = ::open(output.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(into, 0);
    ::dup2(into, 1);
    ::close(into);
    RenamingOnFirstWrite renaming(output, dir_ / "GAME.001");
    std::ostream err(&renaming);
    std::istringstream in;
    std::ostringstream out;
    // No club is given, so that the command has to name the one it found. That line is the first
    // thing written to err and sets off the rename at the right moment.
    const int status = cli::run(std::vector<std::string>{"team", "--list", save_}, in, out, err, false);
    ::dup2(kept, 1);
    ::close(kept);
    // Standard output is back in place by now, so a failed check is reported where the test's
    // reader looks for it and not in the renamed file.
    EXPECT_EQ(status, cli::kExitFileError) << out.str();
    // The old name being gone shows that the rename took place; without it, the run would not have
    // tested the moment in question.
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(current() == pristine_) << "the file at the saved game's path was edited";
}
#endif

}  // namespace
}  // namespace talvane
