/*
 * Builds the starting inputs of the three edits, each paired with the outcome it must give. In
 * each list a local helper places runs of bytes at the start and end of the edit's windows, a few
 * builders are then adjusted by hand, and seed() turns them into bytes. Many cases sit one byte
 * either side of a limit, so they depend on exactly how the walks consume bytes and when they test
 * the window's end.
 */
#include "oracle/seed_inputs.h"

#include <array>

namespace talvane::fuzzing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = EditOutcome::Kind;

// Fits the manager figures at all eleven offsets: 150, 120 and 200 are at least 100, the 2, 1 and
// 3 after them lie in 1 to 3, and the rest are zero.
const Bytes kBlock{150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 0};

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes zeros(std::size_t n) {
    return Bytes(n, 0);
}

// Needs n no larger than the size. head(kBlock, 6) gives 150, 2, 0, 0, 120, 1.
Bytes head(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Positions of the clubs used below in the club table.
constexpr std::uint8_t kArsenal = 0;
// These index the club table unchecked, so reordering that table silently changes whose signature
// and team number a seed carries.
constexpr std::uint8_t kBarnsley = 20;
constexpr std::uint8_t kSouthend = 38;
constexpr std::uint8_t kWolves = 43;
constexpr std::uint8_t kBournemouth = 45;
constexpr std::uint8_t kWigan = 91;

// Takes the builder's bytes at once, so adjustments must be made before this call. The record
// count stays 0 for the manager and cash edits, whose walks count no records.
SeedInput seed(std::string name, const InputBuilder& input, Kind kind, std::uint32_t records = 0) {
    return {std::move(name), input.bytes(), kind, records};
}

std::vector<SeedInput> managerSeeds() {
    auto at = [](Bytes start, Bytes end, std::uint8_t flagBits = 0) {
        InputBuilder b;
        b.flagBits = flagBits;
        b.shares = {{0, std::move(start)}, {0, std::move(end)}};
        return b;
    };
    InputBuilder cutInside = at(kBlock, {});
    cutInside.flagBits = flags::kCutFile;
    cutInside.cut = 600 + 64;  // ends at the window's start + 600
    InputBuilder cutEmpty = at({}, {}, flags::kCutFile);
    cutEmpty.cut = cutInside.cut;
    InputBuilder tiny = at(kBlock, {});
    tiny.flagBits = flags::kTinyFile;
    tiny.cut = 100;
    // Filler 120 fits offset 0 and fails at offset 1, so attempts use two bytes each. The plant
    // must lie where an attempt starts, or its first byte is spent as a failing offset 1.
    InputBuilder planted = at({}, {}, flags::kPlant | flags::kFill);
    planted.filler = 120;
    planted.plant = 500;
    // Six bytes fit and the seventh read finds no byte. The position is then past the window's
    // end, which is tested before the end of the file, hence NotFound and not EndOfFile.
    InputBuilder endsInBlock = at({}, head(kBlock, 6), flags::kShortFile);
    // An attempt that starts on the window's last position may run past it, so a block there is
    // patched, while one byte later it is missed. In block-inside-failed-attempt the extra 150
    // starts an attempt that uses up the block's own 150 as offset 1. Nothing is reread, and the
    // attempt starting at 120 fails at offset 8, where a zero follows.
    return {
        seed("block-at-window-start", at(kBlock, {}), Kind::Patched),
        seed("block-at-window-end", at({}, kBlock), Kind::Patched),
        seed("block-inside-failed-attempt", at(join({{150}, kBlock}), {}), Kind::NotFound),
        seed("block-after-window-end", at({}, join({{50}, kBlock})), Kind::NotFound),
        seed("high-byte-4", at({150, 4, 0, 0, 120, 1, 0, 0, 200, 3, 0}, {}), Kind::NotFound),
        seed("low-byte-99", at({150, 2, 0, 0, 99, 1, 0, 0, 200, 3, 0}, {}), Kind::NotFound),
        seed("dry-run-then-twice", at(kBlock, {}, flags::kDryRunFirst | flags::kEditTwice), Kind::Patched),
        seed("file-ends-inside-window", cutInside, Kind::Patched),
        seed("file-ends-inside-window-no-block", cutEmpty, Kind::EndOfFile),
        seed("file-ends-inside-last-block", endsInBlock, Kind::NotFound),
        seed("file-before-window", tiny, Kind::EndOfFile),
        seed("planted-in-filler", planted, Kind::Patched),
    };
}

std::vector<SeedInput> cashSeeds() {
    const auto& clubs = ClubCatalogue::all();
    auto at = [](std::uint8_t club, Bytes start, Bytes end, std::uint8_t flagBits = 0) {
        InputBuilder b;
        b.clubIndex = club;
        b.flagBits = flagBits;
        b.shares = {{0, std::move(start)}, {0, std::move(end)}};
        return b;
    };
    // Copies the club's fixed-size signature into a vector so that join and head can work on it.
    auto signature = [&clubs](std::uint8_t club) {
        const auto& s = clubs[club].moneySignature;
        return Bytes(s.begin(), s.end());
    };
    InputBuilder planted = at(kWigan, {}, {}, flags::kPlant | flags::kFill);
    planted.filler = 24;
    planted.plant = 778;  // an even distance into the filler, where an attempt starts
    InputBuilder plantedWolves = at(kWolves, {}, {}, flags::kPlant);
    plantedWolves.plant = 999;
    InputBuilder cut = at(kArsenal, {}, {}, flags::kCutFile);
    cut.cut = 300 + 64;
    // The window cases mirror the manager ones: a record starting on the last position counts, one
    // after it does not. The declined seed holds a valid record, so an edit that ignored the
    // answer would show up as writes. With four signature bytes before the end of the file, the
    // fifth read fails beyond the window, giving NotFound.
    return {
        seed("arsenal-record", at(kArsenal, join({zeros(10), signature(kArsenal)}), {}), Kind::Patched),
        seed("barnsley-record", at(kBarnsley, join({zeros(10), signature(kBarnsley)}), {}), Kind::Patched),
        seed("record-inside-failed-attempt", at(kArsenal, join({{49}, signature(kArsenal)}), {}), Kind::NotFound),
        seed("record-at-window-end", at(kArsenal, {}, signature(kArsenal)), Kind::Patched),
        seed("record-after-window-end", at(kArsenal, {}, join({{7}, signature(kArsenal)})), Kind::NotFound),
        seed("other-clubs-record", at(kArsenal, signature(kBarnsley), {}), Kind::NotFound),
        seed("declined", at(kArsenal, signature(kArsenal), {}, flags::kDecline), Kind::Declined),
        seed("dry-run-then-twice", at(kBarnsley, signature(kBarnsley), {}, flags::kDryRunFirst | flags::kEditTwice),
             Kind::Patched),
        seed("file-ends-inside-record", at(kArsenal, {}, head(signature(kArsenal), 4), flags::kShortFile),
             Kind::NotFound),
        seed("file-ends-inside-window", cut, Kind::EndOfFile),
        seed("planted-in-filler", planted, Kind::Patched),
        seed("planted-wolves", plantedWolves, Kind::Patched),
    };
}

std::vector<SeedInput> teamSeeds() {
    const auto& clubs = ClubCatalogue::all();
    // The walks accept 0 or 2 as the third byte. Manager blocks use the default 0 and records
    // default to 2, so both are exercised.
    auto prefix = [&clubs](std::uint8_t club, std::uint8_t third = 0) {
        return Bytes{clubs[club].teamNumber, 1, third};
    };
    // 3 prefix bytes, 9 that the ownership check skips, then the 11 figures: 23 bytes, the last at
    // distance 22.
    auto managerBlock = [&](std::uint8_t club) { return join({prefix(club), zeros(9), kBlock}); };
    // Sixteen bytes: the prefix, twelve that are not examined, and the last, which must be 70 to
    // 99 for the record to be patched.
    auto record = [&](std::uint8_t club, std::uint8_t last, std::uint8_t third = 2) {
        return join({prefix(club, third), Bytes(12, 40), {last}});
    };
    // Shares: squad start, squad end, ownership start, ownership end.
    auto at = [](std::uint8_t club, Bytes squadStart, Bytes squadEnd, Bytes ownStart, Bytes ownEnd,
                 std::uint8_t flagBits = 0) {
        InputBuilder b;
        b.clubIndex = club;
        b.flagBits = flagBits;
        b.shares = {
            {0, std::move(squadStart)}, {0, std::move(squadEnd)}, {0, std::move(ownStart)}, {0, std::move(ownEnd)}};
        return b;
    };
    // The first record passes the window test and is patched whole; the second starts 16 bytes on,
    // beyond the end, so one record is expected.
    InputBuilder atSquadEnd =
        at(kArsenal, {}, join({record(kArsenal, 85), record(kArsenal, 85)}), managerBlock(kArsenal), {});
    atSquadEnd.shares[1].first = 1;  // the first record starts just before the window's end
    InputBuilder lastManagerBlock = at(kArsenal, record(kArsenal, 85), {}, {}, managerBlock(kArsenal));
    lastManagerBlock.shares[3].first = 1;  // the prefix starts just before the window's end
    // The ownership check runs before the squad patch, so the valid record here is never reached.
    InputBuilder endsInSquad = at(kArsenal, record(kArsenal, 85), {}, {}, {}, flags::kCutFile);
    endsInSquad.cut = 64 + 200;  // ends 200 positions into the squad window
    InputBuilder endsAfterBlock = at(kArsenal, record(kArsenal, 90), {}, managerBlock(kArsenal), {}, flags::kCutFile);
    // 64 + 22 = 86 fits in the low twelve bits, so it does not disturb the 2 above them.
    endsAfterBlock.cut = 2 << 12 | (64 + 22);  // ends with the manager block's last byte
    InputBuilder planted = at(kSouthend, {}, {}, {}, {}, flags::kPlant | flags::kFill);
    planted.filler = 99;
    planted.plant = 1234;
    InputBuilder plantedWolves = at(kWolves, {}, {}, {}, {}, flags::kPlant);
    plantedWolves.plant = 4000;
    InputBuilder plantedBournemouth = at(kBournemouth, {}, {}, {}, {}, flags::kPlant | flags::kEditTwice);
    plantedBournemouth.plant = 300;
    // Of the last bytes 85, 70, 69, 99 and 100, three are in range, and a refused record still
    // leaves the walk at the start of the next. In prefix-inside-record the second prefix is
    // overwritten as part of the first record, so it counts once. Having no records is still
    // Patched, with 0. Unlike the manager ratings walk, the ownership check refuses a block whose
    // prefix starts on the window's last position.
    return {
        seed("one-record", at(kArsenal, record(kArsenal, 85), {}, managerBlock(kArsenal), {}), Kind::Patched, 1),
        seed("back-to-back-and-rejected",
             at(kArsenal,
                join({record(kArsenal, 85), record(kArsenal, 70), record(kArsenal, 69), record(kArsenal, 99),
                      record(kArsenal, 100)}),
                {}, managerBlock(kArsenal), {}),
             Kind::Patched, 3),
        seed("prefix-inside-record",
             at(kArsenal, join({prefix(kArsenal), prefix(kArsenal), Bytes(9, 40), {80, 80}}), {},
                managerBlock(kArsenal), {}),
             Kind::Patched, 1),
        seed("no-records", at(kArsenal, {}, {}, managerBlock(kArsenal), {}), Kind::Patched, 0),
        seed("records-at-squad-end", atSquadEnd, Kind::Patched, 1),
        seed("manager-prefix-53-1-1",
             at(kArsenal, record(kArsenal, 85), {}, join({prefix(kArsenal, 1), zeros(9), kBlock}), {}),
             Kind::NotManager),
        seed("manager-block-one-late",
             at(kArsenal, record(kArsenal, 85), {}, join({prefix(kArsenal), zeros(10), kBlock}), {}), Kind::NotManager),
        seed("manager-block-at-window-end", at(kArsenal, record(kArsenal, 85), {}, {}, managerBlock(kArsenal)),
             Kind::NotManager),
        seed("manager-block-just-inside-window-end", lastManagerBlock, Kind::Patched, 1),
        seed("other-clubs-manager", at(kArsenal, record(kArsenal, 85), {}, managerBlock(kBarnsley), {}),
             Kind::NotManager),
        seed("dry-run-then-twice",
             at(kWigan, record(kWigan, 75), {}, managerBlock(kWigan), {}, flags::kDryRunFirst | flags::kEditTwice),
             Kind::Patched, 1),
        seed("file-ends-in-squad-window", endsInSquad, Kind::NotManager),
        seed("file-ends-after-manager-block", endsAfterBlock, Kind::Patched, 1),
        seed("planted-in-filler-southend", planted, Kind::Patched, 1),
        seed("planted-wolves", plantedWolves, Kind::Patched, 1),
        seed("planted-bournemouth-twice", plantedBournemouth, Kind::Patched, 1),
    };
}

}  // namespace

// With no default case, a compiler can warn here when Edit gains a value; corpusName needs the
// same addition. A value outside the three gives an empty list.
std::vector<SeedInput> seedInputs(Edit edit) {
    switch (edit) {
        case Edit::ManagerRatings: return managerSeeds();
        case Edit::UnlimitedCash: return cashSeeds();
        case Edit::SuperTeam: return teamSeeds();
    }
    return {};
}

std::string corpusName(Edit edit) {
    switch (edit) {
        case Edit::ManagerRatings: return "manager";
        case Edit::UnlimitedCash: return "cash";
        case Edit::SuperTeam: return "team";
    }
    return {};
}

}  // namespace talvane::fuzzing
