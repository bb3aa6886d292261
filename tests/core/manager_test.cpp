#include <gtest/gtest.h>

#include <numeric>

#include "core/manager_ratings_edit.h"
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

constexpr FilePosition kStart = ManagerRatingsEdit::kWindowStart;
constexpr FilePosition kEnd = ManagerRatingsEdit::kWindowEnd;
const Bytes kBlock{150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 0};
const Bytes kPatchedBlock{232, 3, 0, 0, 232, 3, 0, 0, 232, 3, 0};

EditRun runOn(const SaveImage& image) {
    return runEdit(image,
                   [](const auto& path, ProgressSink& progress) { return ManagerRatingsEdit::run(path, progress); });
}

SaveImage windowImage() {
    return SaveImage(kEnd + 200);
}

TEST(ManagerRatingsEdit, RaisesTheFirstBlockToOneThousand) {
    const EditRun run = runOn(windowImage().put(kStart, kBlock));
    ASSERT_EQ(run.outcome().kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(slice(run.after, kStart, 11), kPatchedBlock);
    // The third figure's high byte was 3 already.
    EXPECT_EQ(changedPositions(run.before, run.after),
              (std::vector<FilePosition>{kStart, kStart + 1, kStart + 4, kStart + 5, kStart + 8}));
    // Written low byte then high byte, figure by figure.
    std::vector<FilePosition> order;
    for (const auto& w : run.outcome().writes) {
        order.push_back(w.position);
    }
    EXPECT_EQ(order, (std::vector<FilePosition>{kStart, kStart + 1, kStart + 4, kStart + 5, kStart + 8, kStart + 9}));
    // One report per byte read, counting up from 1.
    std::vector<std::uint32_t> expected(11);
    std::iota(expected.begin(), expected.end(), 1U);
    EXPECT_EQ(run.progress, expected);
}

TEST(ManagerRatingsEdit, OnlyTheFirstBlockIsPatched) {
    const EditRun run = runOn(windowImage().put(kStart + 40, kBlock).put(kStart + 80, kBlock));
    ASSERT_EQ(run.outcome().kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(slice(run.after, kStart + 40, 11), kPatchedBlock);
    EXPECT_EQ(slice(run.after, kStart + 80, 11), kBlock);
    EXPECT_EQ(run.progress.back(), 41U + 10U);
}

TEST(ManagerRatingsEdit, NeverBacksUpIntoAFailedAttempt) {
    // The first attempt fails at the second byte (150 is no high byte), which
    // it consumed; the block that starts there is never tried.
    Bytes shifted{150};
    shifted.insert(shifted.end(), kBlock.begin(), kBlock.end());
    const EditRun run = runOn(windowImage().put(kStart, shifted));
    EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::NotFound);
    EXPECT_EQ(run.after, run.before);
    EXPECT_LE(run.progress.back(), kEnd - kStart + kBlock.size());
}

TEST(ManagerRatingsEdit, FindsABlockStartingAtTheWindowEndButNotOneLater) {
    const EditRun atEnd = runOn(windowImage().put(kEnd, kBlock));
    ASSERT_EQ(atEnd.outcome().kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(slice(atEnd.after, kEnd, 11), kPatchedBlock);

    // The byte at the window's end is below 100, so the block one later lies
    // past the window.
    const EditRun past = runOn(windowImage().put(kEnd, {99}).put(kEnd + 1, kBlock));
    EXPECT_EQ(past.outcome().kind, EditOutcome::Kind::NotFound);
    EXPECT_EQ(past.after, past.before);
}

TEST(ManagerRatingsEdit, FiguresOutsideTheRangeDoNotMatch) {
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"high byte 4 (a figure of 1124 or more)", 1, 4},
        {"high byte 0", 5, 0},
        {"low byte 99", 8, 99},
        {"upper byte not zero", 10, 1},
        {"upper byte of the first figure not zero", 3, 7},
    };
    for (const Case& c : cases) {
        Bytes block = kBlock;
        block[c.offset] = c.value;
        const EditRun run = runOn(windowImage().put(kStart, block));
        EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::NotFound) << c.name;
        EXPECT_EQ(run.after, run.before) << c.name;
    }
}

TEST(ManagerRatingsEdit, EndsWithEndOfFileWhenTheFileIsShorterThanTheWindow) {
    struct Case {
        const char* name;
        SaveImage image;
    };
    const Case cases[] = {
        {"file ends before the window", SaveImage(kStart - 1)},
        {"file ends inside the window", SaveImage(kStart + 500)},
        // The block's last byte would lie past the end: reading past the end
        // never completes a match, not even of a zero byte.
        {"block cut off by the end", SaveImage(kStart + 9).put(kStart, slice(kBlock, 1, 10))},
    };
    for (const Case& c : cases) {
        const EditRun run = runOn(c.image);
        EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::EndOfFile) << c.name;
        EXPECT_TRUE(run.outcome().writes.empty()) << c.name;
        EXPECT_EQ(run.after, run.before) << c.name;
    }
}

TEST(ManagerRatingsEdit, ProgressCountsNoMoreThanTheWindowAndOneBlock) {
    // Every first byte in the window starts an attempt that reads ten more.
    SaveImage image = windowImage();
    for (FilePosition p = kStart; p + 11 <= kEnd + 11; p += 11) {
        image.put(p, {150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 9});
    }
    const EditRun run = runOn(image);
    EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::NotFound);
    EXPECT_LE(run.progress.back(), kEnd - kStart + kBlock.size());
    EXPECT_GT(run.progress.back(), kEnd - kStart);
}

TEST(ManagerRatingsEdit, ReportsAFileThatCannotBeOpened) {
    TempDir dir;
    RecordingProgress progress;
    const auto result = ManagerRatingsEdit::run(dir / "missing.001", progress);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().reason, "does not exist");
    EXPECT_TRUE(progress.values.empty());
}

}  // namespace
}  // namespace talvane
