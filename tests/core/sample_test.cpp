/*
 * Checks that a freshly written sample is accepted by the manager, cash and team edits in turn for
 * each club in the catalogue, and that writing a sample refuses a path already in use.
 */
#include <gtest/gtest.h>

#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::readFile;
using testing::TempDir;

TEST(SampleSave, EveryEditSucceedsOnTheSampleOfEveryClub) {
    TempDir dir;
    for (const ClubEntry& club : ClubCatalogue::all()) {
        SCOPED_TRACE(std::string(club.name));
        const auto path = dir / "sample.001";
        // Each club reuses the same name, and SampleSave::write refuses a path that exists.
        std::filesystem::remove(path);
        ASSERT_TRUE(SampleSave::write(path, club));
        ASSERT_EQ(std::filesystem::file_size(path), SampleSave::kLength);

        NoProgress progress;
        const auto manager = ManagerRatingsEdit::run(path, progress);
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->kind, EditOutcome::Kind::Patched);
        // The callback answers the edit's question with yes. The edits share one file, so each
        // must still accept what the ones before it left.
        const auto cash = UnlimitedCashEdit::run(path, club, [] { return true; });
        ASSERT_TRUE(cash);
        EXPECT_EQ(cash->kind, EditOutcome::Kind::Patched);
        const auto team = SuperTeamEdit::run(path, club, progress);
        ASSERT_TRUE(team);
        EXPECT_EQ(team->kind, EditOutcome::Kind::Patched);
        EXPECT_EQ(team->patchedRecords, SampleSave::kPlayerRecords);
    }
}

TEST(SampleSave, NeverReplacesAnExistingFile) {
    TempDir dir;
    const auto path = dir / "GAME.001";
    testing::writeFile(path, {1, 2, 3});
    const auto written = SampleSave::write(path, *ClubCatalogue::findClub("Arsenal"));
    ASSERT_FALSE(written);
    EXPECT_NE(written.failure().reason.find("already exists"), std::string::npos);
    // The refusal must also leave the old three bytes as they were.
    EXPECT_EQ(readFile(path), (testing::Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace talvane
