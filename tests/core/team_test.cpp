/*
 * Pins down which bytes the super team edit reads and changes, using small saved games built in
 * memory. Each test places a manager block and, where needed, player records in an image, runs the
 * edit through runOn, and compares the bytes before and after with the reported outcome. The edit
 * first looks for the club's own manager block in the ownership window, and without one it writes
 * nothing. It then walks the club's squad window in search of player records. Positions count from
 * 1, and both windows include their start and exclude their end.
 */
#include <gtest/gtest.h>

#include "core/club_catalogue.h"
#include "core/super_team_edit.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::Bytes;
using testing::changedPositions;
using testing::EditRun;
using testing::readFile;
using testing::RecordingProgress;
using testing::runEdit;
using testing::SaveImage;
using testing::slice;
using testing::TempDir;
using testing::writeFile;

const ClubEntry kArsenal = *ClubCatalogue::findClub("Arsenal");  // team number 53
// These eleven figures must begin exactly 12 bytes after the start of the prefix, which makes the
// whole block 23 bytes long.
const Bytes kBlock{150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 0};
// The thirteen stats that replace bytes 3 to 15 of a 16-byte player record. The three prefix bytes
// before them are kept.
const Bytes kSuperStats{200, 255, 100, 200, 100, 100, 100, 100, 100, 100, 255, 255, 99};
constexpr FilePosition kOwnStart = SuperTeamEdit::kOwnershipStart;
constexpr FilePosition kOwnEnd = SuperTeamEdit::kOwnershipEnd;

// The club prefix, nine bytes, then the manager figures.
Bytes managerBlock(std::uint8_t team, std::uint8_t third = 0) {
    Bytes bytes{team, 1, third, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    bytes.insert(bytes.end(), kBlock.begin(), kBlock.end());
    return bytes;
}

// A player record whose last stat byte is the given value.
Bytes playerRecord(std::uint8_t team, std::uint8_t third, std::uint8_t lastStat) {
    return {team, 1, third, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, lastStat};
}

// The default position lies well inside the ownership window, so tests about player records get
// past the ownership check without having to think of it.
SaveImage saveWith(const Bytes& manager, FilePosition managerAt = kOwnStart + 20) {
    SaveImage image(kOwnEnd + 100);
    image.put(managerAt, manager);
    return image;
}

EditRun runOn(const SaveImage& image, const ClubEntry& club = kArsenal) {
    return runEdit(
        image, [&club](const auto& path, ProgressSink& progress) { return SuperTeamEdit::run(path, club, progress); });
}

TEST(OwnershipCheck, AcceptsOnlyTheClubsOwnManagerBlock) {
    Bytes laterBlock = managerBlock(53);
    // The extra byte moves the figures from offset 12 to offset 13, while the prefix stays valid.
    laterBlock.insert(laterBlock.begin() + 12, 0);  // figures one byte too late

    struct Case {
        const char* name;
        SaveImage image;
        EditOutcome::Kind expected;
    };
    // The third prefix byte may be 0 or 2, but not 1. Only the start of the prefix has to lie in
    // the window: at kOwnEnd - 1 the rest of the block runs past it and still counts. In the last
    // case the file is kOwnStart + 61 bytes long and the block starts at kOwnStart + 40, so 22 of
    // its 23 bytes fit and the check fails.
    const Case cases[] = {
        {"own block", saveWith(managerBlock(53)), EditOutcome::Kind::Patched},
        {"third prefix byte 2", saveWith(managerBlock(53, 2)), EditOutcome::Kind::Patched},
        {"block at the window start", saveWith(managerBlock(53), kOwnStart), EditOutcome::Kind::Patched},
        {"last prefix start in the window", saveWith(managerBlock(53), kOwnEnd - 1), EditOutcome::Kind::Patched},
        {"prefix at the window end is not examined", saveWith(managerBlock(53), kOwnEnd),
         EditOutcome::Kind::NotManager},
        {"third prefix byte 1", saveWith(managerBlock(53, 1)), EditOutcome::Kind::NotManager},
        {"figures one byte later", saveWith(laterBlock), EditOutcome::Kind::NotManager},
        {"another club's block", saveWith(managerBlock(52)), EditOutcome::Kind::NotManager},
        {"no block at all", SaveImage(kOwnEnd + 100), EditOutcome::Kind::NotManager},
        {"file ends before the window", SaveImage(kOwnStart - 1), EditOutcome::Kind::NotManager},
        {"block cut off by the end", SaveImage(kOwnStart + 40 + 21).put(kOwnStart + 40, slice(managerBlock(53), 1, 22)),
         EditOutcome::Kind::NotManager},
    };
    for (const Case& c : cases) {
        const EditRun run = runOn(c.image);
        EXPECT_EQ(run.outcome().kind, c.expected) << c.name;
        if (c.expected == EditOutcome::Kind::NotManager) {
            // A refusal must show both in the report, with no writes listed, and on disk, with no
            // byte changed.
            EXPECT_TRUE(run.outcome().writes.empty()) << c.name;
            EXPECT_EQ(run.after, run.before) << c.name;
        }
    }
}

TEST(SuperTeamEdit, RewritesEveryRecognisedPlayerRecord) {
    const FilePosition t = kArsenal.squad.start + 500;
    SaveImage image = saveWith(managerBlock(53));
    image.put(t, playerRecord(53, 2, 85));
    image.put(t + 16, playerRecord(53, 0, 70));  // back to back
    image.put(t + 100, playerRecord(53, 0, 99));
    const EditRun run = runOn(image);

    ASSERT_EQ(run.outcome().kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(run.outcome().patchedRecords, 3U);
    // Progress is reported once per record, as the running count.
    EXPECT_EQ(run.progress, (std::vector<std::uint32_t>{1, 2, 3}));
    for (FilePosition at : {t, t + 16, t + 100}) {
        EXPECT_EQ(slice(run.after, at, 3), slice(run.before, at, 3)) << at;
        EXPECT_EQ(slice(run.after, at + 3, 13), kSuperStats) << at;
    }
    // A write that stores the value already there is still listed but changes nothing: 39 writes,
    // 38 changed bytes.
    EXPECT_EQ(changedPositions(run.before, run.after).size(), 3U * 13U - 1U);  // the last 99 was 99 already
    // Thirteen writes per record, in ascending order.
    ASSERT_EQ(run.outcome().writes.size(), 39U);
    // Traces the first record only: its writes run from T+3 to T+15, leaving out the prefix at T
    // to T+2.
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(run.outcome().writes[i].position, t + 3 + i);
    }
}

TEST(SuperTeamEdit, SkipsRecordsWhoseLastStatIsOutOfRange) {
    const FilePosition t = kArsenal.squad.start + 500;
    // 69 and 100 lie just outside the accepted range. Its ends, 70 and 99, are accepted in the
    // test above.
    for (std::uint8_t last : {std::uint8_t{69}, std::uint8_t{100}, std::uint8_t{0}, std::uint8_t{255}}) {
        SaveImage image = saveWith(managerBlock(53));
        image.put(t, playerRecord(53, 0, last));
        image.put(t + 16, playerRecord(53, 0, 80));  // the walk resumes at T+16
        const EditRun run = runOn(image);
        ASSERT_EQ(run.outcome().kind, EditOutcome::Kind::Patched) << int{last};
        EXPECT_EQ(run.outcome().patchedRecords, 1U) << int{last};
        EXPECT_EQ(slice(run.after, t, 16), slice(run.before, t, 16)) << int{last};
        // The second record starts at T+16, so its stats start at T+19.
        EXPECT_EQ(slice(run.after, t + 19, 13), kSuperStats) << int{last};
    }
}

TEST(SuperTeamEdit, NeverExaminesAPrefixInsideTheRecordBefore) {
    // A second record whose prefix starts anywhere from T+3 to T+15 is
    // skipped with the first record's stats, whether that record was
    // recognised or not.
    const FilePosition t = kArsenal.squad.start + 500;
    // 85 makes the first record a recognised one and 50 does not. Either way its 16 bytes are
    // passed over as a whole.
    for (std::uint8_t firstLast : {std::uint8_t{85}, std::uint8_t{50}}) {
        for (FilePosition offset = 3; offset <= 15; ++offset) {
            SaveImage image = saveWith(managerBlock(53));
            image.put(t, playerRecord(53, 0, 0));
            image.put(t + offset, playerRecord(53, 0, 90));
            // T+15 holds the first record's last stat. At offset 15 that byte is also the second
            // record's team number, so it is left alone.
            if (offset < 15) {
                image.put(t + 15, {firstLast});
            }
            const EditRun run = runOn(image);
            ASSERT_EQ(run.outcome().kind, EditOutcome::Kind::Patched);
            // At offset 15 the first record's last stat reads as 53, the team number, which is
            // below 70, so neither record is patched.
            const bool firstRecognised = offset < 15 && firstLast == 85;
            EXPECT_EQ(run.outcome().patchedRecords, firstRecognised ? 1U : 0U)
                << "offset " << offset << ", last stat " << int{firstLast};
        }
    }
}

TEST(SuperTeamEdit, WindowEdgesAndOtherClubs) {
    struct Case {
        const char* name;
        FilePosition at;
        std::uint8_t team;
        std::uint32_t expected;
    };
    // A prefix one before the window end counts although its record runs 15 bytes past it. The
    // record at start - 16 ends right before the window, so no part of it is inside.
    const Case cases[] = {
        {"first position of the window", kArsenal.squad.start, 53, 1},
        {"prefix starting one before the window end", kArsenal.squad.end - 1, 53, 1},
        {"prefix starting at the window end", kArsenal.squad.end, 53, 0},
        {"before the window", kArsenal.squad.start - 16, 53, 0},
        {"another club's record", kArsenal.squad.start + 10, 52, 0},
    };
    for (const Case& c : cases) {
        SaveImage image = saveWith(managerBlock(53));
        image.put(c.at, playerRecord(c.team, 0, 80));
        const EditRun run = runOn(image);
        // The outcome is Patched even when no player record is found: it depends on the manager
        // block, not on the count.
        ASSERT_EQ(run.outcome().kind, EditOutcome::Kind::Patched) << c.name;
        EXPECT_EQ(run.outcome().patchedRecords, c.expected) << c.name;
        // The record's last stat is 80, not 99, so all thirteen bytes change when it is patched.
        // With 0 expected, no byte of the file may differ.
        EXPECT_EQ(changedPositions(run.before, run.after).size(), c.expected * 13U) << c.name;
    }
}

}  // namespace
}  // namespace talvane
