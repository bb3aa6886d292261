/*
 * Checks the cash edit, which searches a club's window in the save for its seven-byte money
 * signature and overwrites five of those bytes. Most tests build an image just longer than the
 * window, put a signature at a chosen position, run the edit through runOn and compare the file
 * before and after. The window's limits, the way the search moves on after a failed match, the
 * confirmation and the dry run are each pinned down. Any result other than Patched must leave the
 * file as it was.
 */
#include <gtest/gtest.h>

#include "core/club_catalogue.h"
#include "core/unlimited_cash_edit.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::Bytes;
using testing::changedPositions;
using testing::EditRun;
using testing::readFile;
using testing::runEdit;
using testing::SaveImage;
using testing::slice;
using testing::TempDir;
using testing::writeFile;

// The record as it reads after the edit. The second and third bytes, 50 and 1, are not written:
// they are already there as part of the signature that was matched.
const Bytes kPatchedRecord{49, 50, 1, 94, 208, 178, 87};

// Throws on an unknown name, so a misspelt club fails the test at once instead of running it on an
// empty entry.
ClubEntry club(const char* name) {
    auto entry = ClubCatalogue::findClub(name);
    if (!entry) {
        throw std::invalid_argument(name);
    }
    return *entry;
}

Bytes signatureOf(const ClubEntry& entry) {
    return Bytes(entry.moneySignature.begin(), entry.moneySignature.end());
}

// A cash edit run, and how often the reminder was shown.
struct CashRun : EditRun {
    int asked = 0;
};

// The confirmation callback counts its calls and gives the fixed answer, so a test can check both
// how often the user was asked and what followed. The count lives outside the callback and is
// joined to the finished run at the end.
CashRun runOn(const SaveImage& image, const ClubEntry& entry, bool answer = true) {
    int asked = 0;
    EditRun run = runEdit(image, [&](const auto& path, ProgressSink&) {
        return UnlimitedCashEdit::run(path, entry, [&] {
            ++asked;
            return answer;
        });
    });
    return CashRun{std::move(run), asked};
}

// The 100 bytes past the window leave room for a whole record that starts at moneyEnd or just
// after it. A search that fails then ends as NotFound, not because the file ran out.
SaveImage windowImage(const ClubEntry& entry) {
    return SaveImage(entry.moneyEnd + 100);
}

TEST(UnlimitedCashEdit, RewritesTheClubsMoneyRecord) {
    for (const char* name : {"Arsenal", "Barnsley", "Wigan Athletic", "Blackpool"}) {
        SCOPED_TRACE(name);
        const ClubEntry entry = club(name);
        const FilePosition m = entry.moneyStart + 123;
        const CashRun run = runOn(windowImage(entry).put(m, signatureOf(entry)), entry);
        ASSERT_EQ(run.outcome().kind, EditOutcome::Kind::Patched);
        EXPECT_EQ(run.asked, 1);
        EXPECT_EQ(slice(run.after, m, 7), kPatchedRecord);
        // Asks only that no other byte changed, not that all five did. Arsenal's record already
        // starts with 49, so its first byte is written without showing up as a change.
        for (FilePosition p : changedPositions(run.before, run.after)) {
            EXPECT_TRUE(p == m || (p >= m + 3 && p <= m + 6)) << p;
        }
        // Bytes 4 to 7 first, the first byte last.
        std::vector<ByteWrite> expected{{m + 3, entry.moneySignature[3], 94},
                                        {m + 4, entry.moneySignature[4], 208},
                                        {m + 5, entry.moneySignature[5], 178},
                                        {m + 6, entry.moneySignature[6], 87},
                                        {m, entry.moneySignature[0], 49}};
        EXPECT_EQ(run.outcome().writes, expected);
    }
}

// The record is present and would be found, so the answer alone is what keeps the file unchanged.
TEST(UnlimitedCashEdit, AnsweringNoLeavesTheFileAsItWas) {
    const ClubEntry arsenal = club("Arsenal");
    const CashRun run = runOn(windowImage(arsenal).put(arsenal.moneyStart, signatureOf(arsenal)), arsenal, false);
    EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::Declined);
    EXPECT_EQ(run.asked, 1);
    EXPECT_TRUE(run.outcome().writes.empty());
    EXPECT_EQ(run.after, run.before);
}

// The true record begins at moneyStart + 1, well inside the window, so a search that started again
// from there would report Patched. The expected NotFound fixes the forward-only behaviour.
TEST(UnlimitedCashEdit, NeverBacksUpIntoAFailedAttempt) {
    // 49 49 50 1 ...: the attempt at the first 49 fails on the second, which
    // it consumed, so the record that starts there is never found.
    const ClubEntry arsenal = club("Arsenal");
    Bytes shifted{49};
    const Bytes signature = signatureOf(arsenal);
    shifted.insert(shifted.end(), signature.begin(), signature.end());
    const CashRun run = runOn(windowImage(arsenal).put(arsenal.moneyStart, shifted), arsenal);
    EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::NotFound);
    EXPECT_EQ(run.after, run.before);
}

// The window limits where a record may start, not where it ends: one starting at moneyEnd has its
// other six bytes beyond the window and is still patched, while one starting a single byte later
// is not found.
TEST(UnlimitedCashEdit, FindsARecordStartingAtTheWindowEndButNotOneLater) {
    const ClubEntry arsenal = club("Arsenal");
    const CashRun atEnd = runOn(windowImage(arsenal).put(arsenal.moneyEnd, signatureOf(arsenal)), arsenal);
    ASSERT_EQ(atEnd.outcome().kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(slice(atEnd.after, arsenal.moneyEnd, 7), kPatchedRecord);

    const CashRun past = runOn(windowImage(arsenal).put(arsenal.moneyEnd + 1, signatureOf(arsenal)), arsenal);
    EXPECT_EQ(past.outcome().kind, EditOutcome::Kind::NotFound);
    EXPECT_EQ(past.after, past.before);
}

TEST(UnlimitedCashEdit, AnotherClubsSignatureIsNotTaken) {
    // Aston Villa's record in Arsenal's window: bytes 1 to 3 match, byte 4 not.
    const ClubEntry arsenal = club("Arsenal");
    // A match on the first three bytes alone would accept this record and write into it, so the
    // later bytes have to count as well.
    const CashRun run =
        runOn(windowImage(arsenal).put(arsenal.moneyStart + 5, signatureOf(club("Aston Villa"))), arsenal);
    EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::NotFound);
    EXPECT_EQ(run.after, run.before);
}

TEST(UnlimitedCashEdit, EndsWithEndOfFileWhenTheFileEndsInsideTheWindow) {
    const ClubEntry arsenal = club("Arsenal");
    const Bytes signature = signatureOf(arsenal);
    struct Case {
        const char* name;
        SaveImage image;
    };
    // The file stops 10 bytes before the window, 100 bytes into it, and with only six bytes of a
    // record that needs seven. NotFound would claim that the window had been searched to its end,
    // so these cases must report EndOfFile instead.
    const Case cases[] = {
        {"file ends before the window", SaveImage(arsenal.moneyStart - 10)},
        {"file ends inside the window", SaveImage(arsenal.moneyStart + 100)},
        {"record cut off by the end",
         SaveImage(arsenal.moneyStart + 5).put(arsenal.moneyStart, slice(signature, 1, 6))},
    };
    for (const Case& c : cases) {
        const CashRun run = runOn(c.image, arsenal);
        EXPECT_EQ(run.outcome().kind, EditOutcome::Kind::EndOfFile) << c.name;
        EXPECT_EQ(run.after, run.before) << c.name;
    }
}

// A file that cannot be opened gives a failure with no outcome at all, and it comes before the
// question, so the user is never asked to confirm an edit that cannot happen.
TEST(UnlimitedCashEdit, AsksNothingWhenTheFileCannotBeOpened) {
    TempDir dir;
    int asked = 0;
    const auto outcome = UnlimitedCashEdit::run(dir / "missing.001", club("Arsenal"), [&] {
        ++asked;
        return true;
    });
    EXPECT_FALSE(outcome);
    EXPECT_EQ(asked, 0);
}

TEST(UnlimitedCashEdit, DryRunListsTheWritesAndChangesNothing) {
    const ClubEntry barnsley = club("Barnsley");
    TempDir dir;
    const auto path = dir / "GAME.001";
    const SaveImage image = windowImage(barnsley).put(barnsley.moneyStart + 1, signatureOf(barnsley));
    writeFile(path, image.bytes());
    EditOptions options;
    options.mode = AccessMode::DryRun;
    // Called directly because runOn has no way to pass options.
    const auto outcome = UnlimitedCashEdit::run(
        path, barnsley, [] { return true; }, options);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(outcome->writes.size(), 5U);
    // The list keeps the order of a real edit, with the record's first byte last: Barnsley's 24
    // would become 49. The file itself is compared with the image below.
    EXPECT_EQ(outcome->writes.back(), (ByteWrite{barnsley.moneyStart + 1, 24, 49}));
    EXPECT_EQ(readFile(path), image.bytes());
}

}  // namespace
}  // namespace talvane
