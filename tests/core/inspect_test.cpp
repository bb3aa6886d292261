/*
 * Checks the inspection of a saved game against independent answers. The first test writes files
 * with manager blocks at chosen or pseudo-random places, asks the super team edit in a dry run
 * about each club in the catalogue, and expects inspect's own reading to give the same clubs in
 * the same order. The second takes a sample save and checks the club, figures and byte counts
 * reported, then that the file is unchanged. Positions in the images count from 1.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/inspect.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::Bytes;
using testing::SaveImage;
using testing::slice;
using testing::TempDir;
using testing::writeFile;

// Three figures, low byte first, with zero bytes above: 150 + 2 * 256 = 662, 120 + 256 = 376 and
// 200 + 3 * 256 = 968.
const Bytes kBlock{150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 0};

// A 12-byte prefix that begins with the club's number, then the 11 bytes of figures, 23 bytes in
// total.
Bytes managerBlock(std::uint8_t team) {
    Bytes bytes{team, 1, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    bytes.insert(bytes.end(), kBlock.begin(), kBlock.end());
    return bytes;
}

std::vector<std::string_view> names(const std::vector<ClubEntry>& clubs) {
    std::vector<std::string_view> result;
    for (const ClubEntry& club : clubs) {
        result.push_back(club.name);
    }
    return result;
}

// The clubs whose ownership check the super team edit itself passes.
std::vector<std::string_view> managedByTheEdit(const std::filesystem::path& path) {
    std::vector<std::string_view> managed;
    EditOptions dryRun;
    // The clubs are tried one after another on the same file, so an edit that wrote for one club
    // would change what the next check reads.
    dryRun.mode = AccessMode::DryRun;
    for (const ClubEntry& club : ClubCatalogue::all()) {
        NoProgress progress;
        const Result<EditOutcome> outcome = SuperTeamEdit::run(path, club, progress, dryRun);
        // A failed run counts as managed too, so an error shows up as a mismatch instead of
        // passing for "not the manager".
        if (!outcome || outcome->kind != EditOutcome::Kind::NotManager) {
            managed.push_back(club.name);
        }
    }
    return managed;
}

// The clubs inspect finds, from its one read of the window.
std::vector<std::string_view> managedByInspect(const std::filesystem::path& path) {
    const Result<Inspect::Ownership> ownership = Inspect::ownership(path);
    if (!ownership) {
        // Without this failure, an error would look like an empty list and agree with the cases
        // that expect no club.
        ADD_FAILURE() << ownership.failure().reason;
        return {};
    }
    return names(ownership->managed);
}

// Every club's check over the window in memory agrees with the edit's own
// check on the file: for blocks at the window's edges, blocks cut off by the
// end of the file, and windows full of near misses.
TEST(Inspect, ManagedClubsAgreeWithTheOwnershipCheckOfEveryClub) {
    constexpr FilePosition start = SuperTeamEdit::kOwnershipStart;
    constexpr FilePosition end = SuperTeamEdit::kOwnershipEnd;
    struct Case {
        std::string name;
        Bytes file;
        std::vector<std::string_view> expected;
    };
    std::vector<Case> cases{
        {"Arsenal and Wolves",
         SaveImage(end + 100).put(start + 5, managerBlock(53)).put(start + 600, managerBlock(88)).bytes(),
         {"Arsenal", "Wolves"}},
        {"block at the window's start", SaveImage(end + 100).put(start, managerBlock(60)).bytes(), {"Coventry"}},
        {"prefix just before the end",
         SaveImage(end + 100).put(end - 1, managerBlock(136)).bytes(),
         {"Wigan Athletic"}},
        {"prefix at the end", SaveImage(end + 100).put(end, managerBlock(136)).bytes(), {}},
        {"file ends inside the block", SaveImage(start + 20).put(start, slice(managerBlock(53), 1, 20)).bytes(), {}},
        {"empty file", {}, {}},
    };
    // The fixed seed gives the same images on each run, so a mismatch can be repeated.
    std::mt19937 random(97);
    for (int i = 0; i < 4; ++i) {
        // Bytes drawn from those the check looks for, so that many attempts
        // get far before they fail.
        constexpr std::uint8_t alphabet[] = {53, 88, 1, 0, 2, 9, 150, 120, 200, 3, 99};
        SaveImage image(end + 40);
        for (FilePosition p = start; p <= end + 40; ++p) {
            image.put(p, {alphabet[random() % std::size(alphabet)]});
        }
        // Whole blocks for the numbers 53, 88 and 123, starting anywhere from start to end - 1.
        // They may overlap and spoil each other, so these cases carry no fixed list and rest on
        // the comparison with the edit.
        for (int block = 0; block < 3; ++block) {
            image.put(start + static_cast<FilePosition>(random() % (end - start)),
                      managerBlock(static_cast<std::uint8_t>(53 + block * 35)));
        }
        cases.push_back({"random " + std::to_string(i), image.bytes(), {}});
    }

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "GAME.001", c.file);
        const auto expected = managedByTheEdit(dir / "GAME.001");
        EXPECT_EQ(managedByInspect(dir / "GAME.001"), expected);
        if (!c.name.starts_with("random")) {
            EXPECT_EQ(expected, c.expected);
        }
    }
}

TEST(Inspect, ReportsTheManagedClubTheFiguresAndWhatEachEditWouldDo) {
    TempDir dir;
    const ClubEntry wolves = *ClubCatalogue::findClub("Wolves");
    SaveImage image(SampleSave::kLength);
    image.put(1, SampleSave::build(wolves));
    // Figures of 1023, 356 and 1000.
    image.put(SampleSave::kManagerBlock + 12, {255, 3, 0, 0, 100, 1, 0, 0, 232, 3, 0});
    writeFile(dir / "GAME.001", image.bytes());
    const Bytes before = image.bytes();

    const Result<Inspection> inspected = Inspect::run(dir / "GAME.001");
    ASSERT_TRUE(inspected.ok());
    const Inspection& inspection = *inspected;
    EXPECT_EQ(inspection.length, SampleSave::kLength);
    ASSERT_EQ(inspection.managed.size(), 1U);
    EXPECT_EQ(inspection.managed[0].club.name, "Wolves");
    EXPECT_EQ(inspection.managed[0].cash.kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(inspection.managed[0].cash.bytes, 5U);
    EXPECT_EQ(inspection.managed[0].team.patchedRecords, SampleSave::kPlayerRecords);
    EXPECT_EQ(inspection.managed[0].team.bytes, SampleSave::kPlayerRecords * 13);
    // Two bytes for each of the three figures are counted, even though the third is 1000 already.
    EXPECT_EQ(inspection.manager.bytes, 6U);
    ASSERT_TRUE(inspection.figures.has_value());
    // 1023 is 255 + 3 * 256.
    EXPECT_EQ(inspection.figures->rating, 1023);
    EXPECT_EQ(inspection.figures->directors, 356);
    EXPECT_EQ(inspection.figures->supporters, 1000);
    EXPECT_EQ(testing::readFile(dir / "GAME.001"), before);
}

}  // namespace
}  // namespace talvane
