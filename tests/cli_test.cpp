/*
 * Runs the whole command line in memory, with string streams for input, output and errors, and
 * checks exit statuses, messages and the bytes of a save on disk. The fixture has the sample
 * command create a save managed by Arsenal and keeps its bytes, so that each test can tell whether
 * a command changed the file. Outcomes of an edit are expected on standard output with the
 * outcome's name on the first line, while refused arguments and file errors are expected on
 * standard error with nothing on standard output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/cli.h"
#include "core/sample_save.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::TempDir;

// Status starts at -1, a value no test expects, so a result that was never filled in cannot pass
// for success.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
    // Without a newline, find returns npos and substr then gives the whole text; empty output
    // gives an empty line.
    [[nodiscard]] std::string firstLine() const { return out.substr(0, out.find('\n')); }
};

// Input defaults to empty, so a command that asks a question meets the end of input at once
// instead of waiting for a keyboard.
Result runCli(std::vector<std::string> args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.status = cli::run(args, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        save_ = pathToUtf8(dir_ / "GAME.001");
        // ASSERT, not EXPECT: a fatal failure in SetUp keeps the test body from running against a
        // save that does not exist.
        ASSERT_EQ(runCli({"sample", save_}).status, 0);
        pristine_ = readFile(dir_ / "GAME.001");
    }
    // Reads the file afresh on each call, so it shows what is on disk now, to be compared with
    // pristine_.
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
    // "@" stands for the path of the save, which is known only once the fixture has run. The cash
    // rows cover the answer to the reminder: "Y" and a padded "yes" go ahead, while "no" and the
    // end of input both decline with status 5. Aston Villa gives NotFound because the sample save
    // belongs to Arsenal.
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
    for (const Case& c : cases) {
        // Each case needs an unedited save, and the sample command refuses to write over an
        // existing file, so the old one is removed first.
        std::filesystem::remove(dir_ / "GAME.001");
        ASSERT_EQ(runCli({"sample", save_}).status, 0);
        std::vector<std::string> args = c.args;
        std::ranges::replace(args, std::string("@"), save_);
        const Result r = runCli(args, c.input);
        SCOPED_TRACE(args[0] + " " + args.back() + " <" + c.input + ">");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.firstLine(), c.firstLine);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // Ties the two together in both directions: status 0 must have changed the file, and any
        // other status must have left it alone. This relies on sample writing the same bytes every
        // time.
        EXPECT_EQ(current() != pristine_, c.status == 0);
    }
}

TEST_F(CommandLine, CashAsksTheReminderOnStandardError) {
    const Result r = runCli({"cash", save_, "Arsenal"}, "n\n");
    EXPECT_NE(r.err.find("IMPORTANT REMINDER!!\nThe Money editor works on first-time saved games\n"
                         "for the team you are managing ONLY.\n\nDo you wish to continue?\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.firstLine(), "Declined");
}

// The three runs put --dry-run before the save, between the save and the club, and at the end, so
// its place among the arguments must not matter.
TEST_F(CommandLine, DryRunListsTheWritesAndChangesNothing) {
    const Result r = runCli({"manager", "--dry-run", save_});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Patched\n"
              "write 2351112 232 (was 150)\nwrite 2351113 3 (was 2)\n"
              "write 2351116 232 (was 120)\nwrite 2351117 3 (was 1)\n"
              "write 2351120 232 (was 200)\nwrite 2351121 3 (was 3)\n"
              "Dry run: nothing was written.\n");

    const Result cash = runCli({"cash", save_, "--dry-run", "Arsenal"});  // asks nothing
    EXPECT_EQ(cash.status, 0);
    EXPECT_EQ(cash.err, "");
    // A write is listed even where the byte already holds the new value, so the list shows what
    // the edit writes, not what it alters.
    EXPECT_NE(cash.out.find("write 279550 49 (was 49)\n"), std::string::npos) << cash.out;

    const Result team = runCli({"team", save_, "Arsenal", "--dry-run"});
    EXPECT_EQ(team.firstLine(), "Patched 16");
    EXPECT_EQ(current(), pristine_);
}

TEST_F(CommandLine, EndOfFileSaysNothingWasChanged) {
    const auto shortSave = pathToUtf8(dir_ / "SHORT.001");
    // A thousand bytes end far before the positions near 2,351,112 that the manager edit writes
    // to.
    testing::writeFile(dir_ / "SHORT.001", Bytes(1000, 0));
    const Result r = runCli({"manager", shortSave});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.firstLine(), "EndOfFile");
    EXPECT_NE(r.out.find("nothing was changed"), std::string::npos);
}

TEST_F(CommandLine, RefusesBadInputBeforeTouchingTheFile) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string missing = pathToUtf8(dir_ / "missing.001");
    // Status 2 is for arguments that make no sense, 1 for files that are missing or in the way.
    // Club names must match exactly, including case, and --yes is refused by a command that has no
    // question to ask.
    const Case cases[] = {
        {{"team", save_, "arsenal"}, 2, "No club of this name is known: \"arsenal\""},
        {{"cash", save_, "Arsenal FC", "--yes"}, 2, "No club of this name is known"},
        {{"team", save_}, 2, "expected SAVE CLUB"},
        {{"manager", save_, "--yes"}, 2, "unknown option '--yes'"},
        {{"frobnicate"}, 2, "unknown command"},
        {{}, 2, "Usage:"},
        {{"clubs", "5"}, 2, "DIVISION"},
        {{"manager", missing}, 1, "missing.001\" does not exist"},
        {{"sample", save_}, 1, "already exists"},
    };
    for (const Case& c : cases) {
        const Result r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << r.out;
    }
    EXPECT_EQ(current(), pristine_);
    // Opening a save that is not there must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.001"));
}

TEST(CommandLineClubs, ListsDivisionsByNumberOrName) {
    const Result premier = runCli({"clubs", "1"});
    EXPECT_EQ(premier.status, 0);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with these names, spelled as the catalogue spells them.
    EXPECT_EQ(premier.out.rfind("Arsenal\nAston Villa\nBlacburn Rovers\n", 0), 0U);
    EXPECT_EQ(std::ranges::count(premier.out, '\n'), 20);
    EXPECT_EQ(runCli({"clubs", "third DIVISION"}).out, runCli({"clubs", "4"}).out);

    const Result all = runCli({"clubs"});
    EXPECT_EQ(all.firstLine(), "Premier League");
    EXPECT_NE(all.out.find("\nFirst Division\n  Barnsley\n"), std::string::npos);
    // One line for each of the 92 clubs and one for each of the 4 division headings, 96 in all.
    EXPECT_EQ(std::ranges::count(all.out, '\n'), 92 + 4);
}

// The club given to --club decides whose team edit is accepted: Wolves passes here and Arsenal is
// refused, the reverse of a default sample, which accepts Arsenal.
TEST(CommandLineClubs, SampleForAnotherClub) {
    TempDir dir;
    const std::string save = pathToUtf8(dir / "WOLVES.001");
    EXPECT_EQ(runCli({"sample", "--club", "Wolves", save}).status, 0);
    EXPECT_EQ(runCli({"team", save, "Wolves"}).firstLine(), "Patched 16");
    EXPECT_EQ(runCli({"team", save, "Arsenal"}).firstLine(), "NotManager");
}

TEST(CommandLineClubs, HelpAndVersion) {
    EXPECT_EQ(runCli({"--version"}).out, "talvane-cli 1.0.0\n");
    const Result help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("talvane-cli cash [--dry-run] [--yes] SAVE CLUB"), std::string::npos);
}

}  // namespace
}  // namespace talvane
