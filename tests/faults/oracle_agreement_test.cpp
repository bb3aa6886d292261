// The real edits against the plain walk of oracle/walk_oracle.h, on the
// hand-made seed inputs and on a few hundred seeded random saved games, with
// every check of the fuzz targets. Runs with any compiler, so ordinary builds
// check the agreement too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "fault_support.h"
#include "oracle/edit_harness.h"
#include "oracle/seed_inputs.h"

namespace talvane::faults {
namespace {

using fuzzing::EditRunner;
using fuzzing::Harness;
using fuzzing::InputBuilder;
using fuzzing::Verdict;
using Kind = EditOutcome::Kind;
using Bytes = std::vector<std::uint8_t>;

// Each seed carries its own expected outcome and record count, so this test pins exact results,
// where the random test below only asks that the checks pass and that each outcome turns up.
TEST(OracleAgreement, EachSeedGivesItsOutcomeAndPassesEveryCheck) {
    Harness harness;
    ASSERT_EQ(harness.setupProblem(), "");
    for (Edit edit : kEdits) {
        const auto seeds = fuzzing::seedInputs(edit);
        // An edit without seeds would skip the inner loop and pass with nothing checked.
        ASSERT_FALSE(seeds.empty());
        for (const auto& seed : seeds) {
            SCOPED_TRACE(editName(edit) + "/" + seed.name);
            const Verdict verdict = harness.check(fuzzing::decode(edit, seed.bytes));
            EXPECT_EQ(verdict.problem, "");
            // The kind is optional and is dereferenced on the next line, so a missing one has to
            // end the test here.
            ASSERT_TRUE(verdict.kind);
            EXPECT_EQ(outcomeName(*verdict.kind), outcomeName(seed.expectedKind));
            EXPECT_EQ(verdict.patchedRecords, seed.expectedRecords);
        }
    }
}

// Random inputs that hit the patterns often: pieces of the patterns the
// edits look for, whole or with a byte changed, between random bytes.
Bytes randomInput(Edit edit, std::mt19937& rng) {
    // Gives 0 to n - 1, and n must not be 0. Taking the remainder of the generator's raw output
    // keeps the inputs the same with every standard library, which std::uniform_int_distribution
    // does not promise.
    auto pick = [&rng](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    auto byte = [&rng] { return static_cast<std::uint8_t>(rng()); };

    InputBuilder input;
    // The index goes into the catalogue as it is, so 92 must not exceed the number of clubs there.
    input.clubIndex = static_cast<std::uint8_t>(pick(92));
    const ClubEntry& c = ClubCatalogue::all()[input.clubIndex];
    input.flagBits = byte();
    // The random byte sets a given bit half of the time, and this keeps kTinyFile in one case of
    // six, so a one-bit flag stays set in about 1 input of 12. For kDecline below it is about 1 in
    // 6, or some 25 of 150 inputs.
    if (pick(6) != 0) {
        input.flagBits &= static_cast<std::uint8_t>(~fuzzing::flags::kTinyFile);
    }
    if (pick(3) != 0) {
        input.flagBits &= static_cast<std::uint8_t>(~fuzzing::flags::kDecline);
    }
    input.cut = static_cast<std::uint16_t>(rng());
    // 150, the team number and the signature's first byte are also the first bytes of the pieces
    // built below, so a file filled with one of them is full of false starts.
    const std::uint8_t fillers[] = {0, 1, 2, 99, 100, 150, c.teamNumber, c.moneySignature[0], byte()};
    input.filler = fillers[pick(std::size(fillers))];
    input.plant = static_cast<std::uint16_t>(rng());

    const Bytes block{150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 0};
    const Bytes signature(c.moneySignature.begin(), c.moneySignature.end());
    const std::size_t anchors = fuzzing::anchorsOf(edit, c).size();
    for (std::size_t a = 0; a < anchors; ++a) {
        Bytes data;
        // From 0 to 5 pieces; with 0 the share is still added, with no data.
        const std::uint32_t pieces = pick(6);
        for (std::uint32_t i = 0; i < pieces; ++i) {
            Bytes piece;
            // Whole blocks, signatures and record-like pieces come up once in five each; 3 and 4
            // both fall to the default, so plain noise makes up two fifths.
            switch (pick(5)) {
                case 0: piece = block; break;
                case 1: piece = signature; break;
                case 2:
                    // Three bytes of head, twelve random ones and a last byte from 60 to 109 make
                    // 16 bytes; 30 of the 50 possible last bytes lie in 70 to 99.
                    piece = {c.teamNumber, 1, static_cast<std::uint8_t>(pick(2) * 2)};
                    for (int k = 0; k < 12; ++k) {
                        piece.push_back(byte());
                    }
                    piece.push_back(static_cast<std::uint8_t>(60 + pick(50)));  // 70 to 99 or not
                    if (pick(2) == 0) {
                        // Keeps the head and nine random bytes, then puts the 11-byte block after
                        // them, 23 bytes in all.
                        piece.resize(12);  // the manager block's prefix and skipped bytes
                        piece.insert(piece.end(), block.begin(), block.end());
                    }
                    break;
                default:
                    // The length runs from 0 to 19, so this piece can be empty.
                    piece.resize(pick(20));
                    for (auto& b : piece) {
                        b = pick(2) == 0 ? 0 : byte();
                    }
            }
            // The test for empty must come first: pick(0) would divide by zero.
            if (!piece.empty() && pick(4) == 0) {
                piece[pick(static_cast<std::uint32_t>(piece.size()))] = byte();
            }
            data.insert(data.end(), piece.begin(), piece.end());
        }
        input.shares.emplace_back(static_cast<std::uint8_t>(pick(64)), std::move(data));
    }
    // Returned in encoded form, so that random inputs pass through the same fuzzing::decode as the
    // seeds.
    return input.bytes();
}

TEST(OracleAgreement, SeededRandomSavedGamesPassEveryCheck) {
    Harness harness;
    ASSERT_EQ(harness.setupProblem(), "");
    constexpr int kFilesPerEdit = 150;
    // One generator with a fixed seed serves all the edits in turn. An added or removed draw in
    // randomInput, or another kFilesPerEdit, changes the inputs that follow, and a rare outcome
    // may then be missing from the set compared at the end.
    std::mt19937 rng(19970401);
    for (Edit edit : kEdits) {
        std::set<std::string> seen;  // outcomes met, so that the inputs are known to reach every branch
        for (int i = 0; i < kFilesPerEdit; ++i) {
            const Bytes input = randomInput(edit, rng);
            const Verdict verdict = harness.check(fuzzing::decode(edit, input));
            if (!verdict.problem.empty()) {
                ADD_FAILURE() << editName(edit) << " input " << i << ": " << verdict.problem;
                // A failed input adds nothing to the outcomes met, so one failure here can also
                // make the comparison of the sets fail.
                continue;
            }
            std::string name(verdict.kind ? outcomeName(*verdict.kind) : "no outcome");
            // SuperTeam can say Patched with no record changed, so the count is made part of the
            // name to tell none, one and several apart.
            if (verdict.kind == Kind::Patched && edit == Edit::SuperTeam) {
                name += verdict.patchedRecords == 0 ? " 0" : verdict.patchedRecords == 1 ? " 1" : " more";
            }
            seen.insert(name);
        }
        std::set<std::string> expected;
        switch (edit) {
            case Edit::ManagerRatings: expected = {"Patched", "NotFound", "EndOfFile"}; break;
            case Edit::UnlimitedCash: expected = {"Patched", "NotFound", "EndOfFile", "Declined"}; break;
            case Edit::SuperTeam: expected = {"Patched 0", "Patched 1", "Patched more", "NotManager"}; break;
        }
        // The sets must be equal: an outcome never reached fails the test, and so does one that
        // this edit is not expected to give, "no outcome" included.
        EXPECT_EQ(seen, expected) << editName(edit);
    }
}

// An edit that goes wrong in some way must be caught by the checks.
void overwrite(const std::filesystem::path& path, std::uint64_t position, std::uint8_t value) {
    // Opened for reading as well as writing, since std::ios::out alone would empty the file.
    std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
    // Positions count from 1, so position 5 is offset 4; 0 is not a valid position.
    io.seekp(static_cast<std::streamoff>(position - 1));
    io.put(static_cast<char>(value));
}

TEST(OracleAgreement, TheChecksCatchAnEditThatGoesWrong) {
    struct Broken {
        std::string name;
        Edit edit;
        // The name of one of the edit's seed inputs, which must exist or the test stops.
        std::string seed;
        // Changes what the real edit did.
        std::function<void(const std::filesystem::path&, EditOutcome&, ProgressSink&)> spoil;
        // Part of the problem's text, enough to show that the intended check caught the case and
        // not some other one.
        std::string expectedProblem;
    };
    auto shiftAll = [](const std::filesystem::path& path, EditOutcome& outcome, ProgressSink&) {
        // A walk one position off, which lists what it did faithfully.
        for (auto it = outcome.writes.rbegin(); it != outcome.writes.rend(); ++it) {
            // Undone from last to first, so that a position written twice ends with its oldest
            // value.
            overwrite(path, it->position, it->oldValue);
        }
        for (auto& w : outcome.writes) {
            w.position += 1;
            // Read after the position has moved and before the new byte goes in, so the list stays
            // true to the file. The seed needs a byte after each written one, or this index would
            // run past the end.
            w.oldValue = readFile(path)[w.position - 1];
            overwrite(path, w.position, w.newValue);
        }
    };
    // Each case spoils the file, the outcome or the progress reports after a real edit. In the
    // count case the 39 writes belong to three records, and adding one makes the outcome claim
    // four.
    const std::vector<Broken> cases = {
        {"writes a byte far from the window", Edit::ManagerRatings, "block-at-window-start",
         [](const auto& path, EditOutcome&, ProgressSink&) { overwrite(path, 5, 7); }, "the byte at 5 is 7"},
        {"leaves a changed byte out of the outcome", Edit::UnlimitedCash, "barnsley-record",
         [](const auto&, EditOutcome& outcome, ProgressSink&) { outcome.writes.pop_back(); },
         "is 49 after the edit, was 24 before, and should be 24"},
        {"says NotFound after writing", Edit::ManagerRatings, "block-at-window-end",
         [](const auto&, EditOutcome& outcome, ProgressSink&) { outcome.kind = Kind::NotFound; },
         "NotFound but 6 bytes were written"},
        {"patches one position late", Edit::ManagerRatings, "block-at-window-start", shiftAll,
         "where no whole manager block stands"},
        {"patches a record one position late", Edit::SuperTeam, "one-record", shiftAll,
         "where no player record stands"},
        {"says Patched where nothing stands", Edit::UnlimitedCash, "other-clubs-record",
         [](const auto&, EditOutcome& outcome, ProgressSink&) { outcome.kind = Kind::Patched; },
         "Patched with 0 writes, not 5"},
        {"counts a record too many", Edit::SuperTeam, "back-to-back-and-rejected",
         [](const auto&, EditOutcome& outcome, ProgressSink&) { outcome.patchedRecords += 1; },
         "Patched 4 records with 39 writes"},
        {"reports progress once too often", Edit::ManagerRatings, "block-at-window-start",
         [](const auto&, EditOutcome&, ProgressSink& progress) { progress.report(12); }, "the progress reports differ"},
        {"says NotManager where the plain walk patches nothing", Edit::SuperTeam, "no-records",
         [](const auto&, EditOutcome& outcome, ProgressSink&) { outcome.kind = Kind::NotManager; },
         "the edit says NotManager, the plain walk Patched"},
    };

    Harness harness;
    ASSERT_EQ(harness.setupProblem(), "");
    for (const Broken& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Kept in a variable because the iterator found next points into it.
        const auto seeds = fuzzing::seedInputs(broken.edit);
        const auto seed = std::ranges::find(seeds, broken.seed, &fuzzing::SeedInput::name);
        ASSERT_NE(seed, seeds.end());
        const EditRunner run = [&broken](Edit edit, const std::filesystem::path& path, const ClubEntry& c, bool yes,
                                         ProgressSink& progress, const EditOptions& options) {
            Result<EditOutcome> outcome = fuzzing::runRealEdit(edit, path, c, yes, progress, options);
            // A failed edit has no outcome to spoil and is passed on as it is.
            if (outcome) {
                broken.spoil(path, *outcome, progress);
            }
            return outcome;
        };
        const Verdict verdict = harness.check(fuzzing::decode(broken.edit, seed->bytes), run);
        // A spoiled edit that goes unnoticed leaves the problem empty, the search finds nothing
        // and the case fails.
        EXPECT_NE(verdict.problem.find(broken.expectedProblem), std::string::npos) << verdict.problem;
    }
}

}  // namespace
}  // namespace talvane::faults
