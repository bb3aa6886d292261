// Making an edit's writes: the step before them, and undoing an edit from its
// listing.
#include <gtest/gtest.h>

#include "core/manager_ratings_edit.h"
#include "core/revert_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const ClubEntry kArsenal = *ClubCatalogue::findClub("Arsenal");

// A sample saved game in a folder of its own.
class Sample : public ::testing::Test {
protected:
    void SetUp() override { writeFile(path, original); }

    TempDir dir;
    const std::filesystem::path path = dir / "GAME.001";
    const Bytes original = SampleSave::build(kArsenal);
};

TEST_F(Sample, TheStepBeforeTheWritesSeesTheFileAsOpenedAndCanStopThem) {
    int calls = 0;
    Bytes seen;
    EditOptions options;
    options.beforeCommit = [&](const SavedGameFile& file) -> Result<void> {
        ++calls;
        EXPECT_EQ(file.path(), path);
        auto content = file.readAll();
        if (!content) {
            return content.failure();
        }
        seen = *content;
        return FileFailure{dir / "GAME.BAK", "cannot be made: disk full", false};
    };
    NoProgress progress;
    const auto stopped = SuperTeamEdit::run(path, kArsenal, progress, options);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.failure().path, dir / "GAME.BAK");
    EXPECT_FALSE(stopped.failure().partlyWritten);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen == original);
    EXPECT_TRUE(readFile(path) == original);

    // Not asked when there is nothing to write, nor in a dry run.
    writeFile(path, Bytes(100, 0));
    EXPECT_EQ(ManagerRatingsEdit::run(path, progress, options)->kind, EditOutcome::Kind::EndOfFile);
    writeFile(path, original);
    EXPECT_EQ(UnlimitedCashEdit::run(
                  path, kArsenal, [] { return false; }, options)
                  ->kind,
              EditOutcome::Kind::Declined);
    options.mode = AccessMode::DryRun;
    EXPECT_EQ(ManagerRatingsEdit::run(path, progress, options)->kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(readFile(path) == original);
}

TEST_F(Sample, RevertPutsBackWhatEachEditWrote) {
    NoProgress progress;
    for (int edit = 0; edit < 3; ++edit) {
        SCOPED_TRACE(edit);
        const Result<EditOutcome> done = edit == 0   ? ManagerRatingsEdit::run(path, progress)
                                         : edit == 1 ? UnlimitedCashEdit::run(path, kArsenal, [] { return true; })
                                                     : SuperTeamEdit::run(path, kArsenal, progress);
        ASSERT_TRUE(done);
        ASSERT_FALSE(readFile(path) == original);

        EditOptions dry;
        dry.mode = AccessMode::DryRun;
        const auto listed = RevertEdit::run(path, done->writes, dry);
        ASSERT_TRUE(listed);
        EXPECT_TRUE(listed->reverted());
        EXPECT_FALSE(readFile(path) == original);

        const auto reverted = RevertEdit::run(path, done->writes);
        ASSERT_TRUE(reverted);
        EXPECT_TRUE(reverted->reverted());
        EXPECT_TRUE(readFile(path) == original);
        ASSERT_EQ(reverted->writes.size(), done->writes.size());
        for (std::size_t i = 0; i < done->writes.size(); ++i) {
            const ByteWrite& w = done->writes[i];
            EXPECT_EQ(reverted->writes[i], (ByteWrite{w.position, w.newValue, w.oldValue}));
        }
        EXPECT_EQ(listed->writes, reverted->writes);
    }
}

TEST_F(Sample, RevertWritesNothingUnlessEveryListedByteIsAsTheEditLeftIt) {
    const auto length = static_cast<FilePosition>(original.size());
    // Position 1 holds 'T', the first letter of the sample's tag.
    struct Case {
        const char* name;
        std::vector<ByteWrite> listing;
        RevertOutcome::Mismatch mismatch;
    };
    const Case cases[] = {
        {"the first byte differs", {{1, 0, 'X'}, {2, 0, 'A'}}, {1, 'T', 'X'}},
        {"a later byte differs", {{1, 0, 'T'}, {2, 0, 'X'}}, {2, 'A', 'X'}},
        {"a position past the end", {{1, 0, 'T'}, {length + 1, 0, 5}}, {length + 1, std::nullopt, 5}},
        {"position 0", {{0, 0, 5}}, {0, std::nullopt, 5}},
        {"a byte listed twice, last value not there", {{1, 0, 'T'}, {1, 'T', 'Y'}}, {1, 'T', 'Y'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RevertEdit::run(path, c.listing);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->reverted());
        ASSERT_TRUE(result->mismatch);
        EXPECT_EQ(*result->mismatch, c.mismatch);
        EXPECT_TRUE(result->writes.empty());
        EXPECT_TRUE(readFile(path) == original);
    }

    // A byte written twice by the listing gets the value it had first.
    const auto twice = RevertEdit::run(path, std::vector<ByteWrite>{{1, 'a', 'b'}, {1, 'b', 'T'}});
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->reverted());
    EXPECT_EQ(readFile(path).front(), 'a');

    EXPECT_FALSE(RevertEdit::run(dir / "missing.001", std::vector<ByteWrite>{{1, 0, 1}}));
}

// Another program that changes the saved game's length while the edit writes
// (here just before its writes) is found out: the edit is a file failure
// that says so, not "Patched", whether the file was cut short (the writes
// then grow it back with zeros) or lengthened.
TEST_F(Sample, ALengthChangedDuringTheEditIsAFailure) {
    const std::uintmax_t lengths[] = {original.size() / 2, original.size() + 10};
    for (const std::uintmax_t changed : lengths) {
        SCOPED_TRACE(changed);
        writeFile(path, original);
        EditOptions options;
        options.beforeCommit = [&](const SavedGameFile&) -> Result<void> {
            std::error_code error;
            std::filesystem::resize_file(path, changed, error);
            if (error) {
                // Windows refuses it while the edit holds the file locked.
                return FileFailure{path, "cannot be resized: " + error.message(), false};
            }
            return {};
        };
        NoProgress progress;
        const auto done = SuperTeamEdit::run(path, kArsenal, progress, options);
        ASSERT_FALSE(done);
        if (done.failure().reason.rfind("cannot be resized", 0) == 0) {
            continue;
        }
        EXPECT_TRUE(done.failure().partlyWritten);
        EXPECT_NE(done.failure().reason.find("another program changed the saved game"), std::string::npos)
            << done.failure().reason;
    }
}

// Two edits of one saved game never run at once: while one holds it open for
// writing, another is refused at once and writes nothing; a dry run still
// reads it.
TEST_F(Sample, ASecondEditOfTheSameSavedGameIsRefused) {
    NoProgress progress;
    {
        Result<SavedGameFile> first = SavedGameFile::open(path);
        ASSERT_TRUE(first);
        const auto second = ManagerRatingsEdit::run(path, progress);
        ASSERT_FALSE(second);
        EXPECT_FALSE(second.failure().partlyWritten);
        EXPECT_NE(second.failure().reason.find("another run of Talvane"), std::string::npos) << second.failure().reason;
        EXPECT_TRUE(readFile(path) == original);
        const auto dry = ManagerRatingsEdit::run(path, progress, testing::dryRunOptions());
        ASSERT_TRUE(dry);
        EXPECT_EQ(dry->kind, EditOutcome::Kind::Patched);
    }
    // Once the first is closed, the file is free again.
    const auto later = ManagerRatingsEdit::run(path, progress);
    ASSERT_TRUE(later) << describe(later.failure());
    EXPECT_FALSE(readFile(path) == original);
}

}  // namespace
}  // namespace talvane
