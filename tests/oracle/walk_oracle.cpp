/*
 * Replays each edit as a forward walk over the image: seek to a window, read byte by byte until a
 * pattern fits, the window is passed or the bytes run out, then overwrite chosen bytes of the
 * match. One cursor moves on with reads and writes alike, and a failed attempt is never rewound,
 * so the next starts after the byte that failed. Writes and progress values collect in the Result
 * in the order they happen, which is part of what is compared.
 */
#include "oracle/walk_oracle.h"

#include <array>

namespace talvane::oracle {
namespace {

// What a read past the last byte gives: equal to no byte value.
constexpr int kNoByte = -1;

// The saved game as the walks see it: 1-based positions, one byte at a time.
class Walk {
public:
    // Keeps references, so the image and the list of writes must outlive the walk.
    Walk(fuzzing::SavedGameImage& bytes, std::vector<ByteWrite>& writes) : bytes_(bytes), writes_(writes) {}

    void seek(std::uint64_t p) { next_ = p; }
    [[nodiscard]] std::uint64_t position() const { return next_; }
    [[nodiscard]] bool atEnd() const { return next_ > bytes_.length(); }

    // Moves on even past the last byte, so the window tests also count reads that found nothing.
    int readByte() {
        const std::uint64_t p = next_;
        next_ = next_ + 1;
        if (p < 1 || p > bytes_.length()) {
            return kNoByte;
        }
        return bytes_.at(p);
    }

    // The old value must be read before set replaces it. The cursor ends just after p, which the
    // squad patch relies on to carry on behind a record.
    void writeByteAt(std::uint64_t p, std::uint8_t v) {
        writes_.push_back(ByteWrite{static_cast<FilePosition>(p), static_cast<std::uint8_t>(bytes_.at(p)), v});
        bytes_.set(p, v);
        next_ = p + 1;
    }

private:
    fuzzing::SavedGameImage& bytes_;
    std::vector<ByteWrite>& writes_;
    std::uint64_t next_ = 1;
};

// The manager figures, eleven bytes: for each offset, whether a byte fits.
bool ratingByteFits(int offset, int b) {
    if (b == kNoByte) {
        return false;
    }
    switch (offset) {
        case 0:
        case 4:
        case 8: return b >= 100;
        case 1:
        case 5:
        case 9: return b == 1 || b == 2 || b == 3;
        default: return b == 0;  // offsets 2, 3, 6, 7 and 10
    }
}

}  // namespace

Result managerRatings(fuzzing::SavedGameImage& bytes) {
    Result result;
    Walk walk(bytes, result.writes);
    std::uint32_t count = 0;
    // position() right after offsets 0 to 10 of the current attempt were read.
    std::array<std::uint64_t, 11> after{};
    bool found = false;

    walk.seek(2351000);
    while (!walk.atEnd()) {
        for (int offset = 0; offset <= 10; ++offset) {
            const int b = walk.readByte();
            count = count + 1;
            result.progress.push_back(count);
            // Holds the position after the byte, hence the - 1 in the writes: a block at 2351000
            // gives after[0] = 2351001 and is written from 2351000.
            after[static_cast<std::size_t>(offset)] = walk.position();
            if (!ratingByteFits(offset, b)) {
                break;
            }
            if (offset == 10) {
                found = true;
            }
        }
        if (found) {
            break;
        }
        // Tested between attempts only, so one begun at 2352300 may read up to 2352310. EndOfFile
        // is left for a file that ends before the window is passed.
        if (walk.position() > 2352300) {
            result.kind = EditOutcome::Kind::NotFound;
            return result;
        }
    }
    if (!found) {
        result.kind = EditOutcome::Kind::EndOfFile;
        return result;
    }
    // The new values fit the pattern themselves, so a second run finds the same block again.
    walk.writeByteAt(after[0] - 1, 232);
    walk.writeByteAt(after[1] - 1, 3);
    walk.writeByteAt(after[4] - 1, 232);
    walk.writeByteAt(after[5] - 1, 3);
    walk.writeByteAt(after[8] - 1, 232);
    walk.writeByteAt(after[9] - 1, 3);
    result.kind = EditOutcome::Kind::Patched;
    return result;
}

// A refusal returns before anything is read, whatever the bytes hold.
Result unlimitedCash(fuzzing::SavedGameImage& bytes, const ClubEntry& club, bool userSaysYes) {
    Result result;
    if (!userSaysYes) {
        result.kind = EditOutcome::Kind::Declined;
        return result;
    }
    Walk walk(bytes, result.writes);
    const auto& signature = club.moneySignature;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t c = 0;
    std::uint64_t d = 0;
    std::uint64_t e = 0;
    bool found = false;

    walk.seek(club.moneyStart);
    while (!walk.atEnd()) {
        if (walk.readByte() == signature[0]) {
            a = walk.position();
            // Reading stops at the first mismatch, so a wrong second byte uses up two bytes, not
            // four. Reading all of them up front would shift where later attempts start.
            if (walk.readByte() == signature[1] && walk.readByte() == signature[2] && walk.readByte() == signature[3]) {
                b = walk.position();
                if (walk.readByte() == signature[4]) {
                    c = walk.position();
                    if (walk.readByte() == signature[5]) {
                        d = walk.position();
                        if (walk.readByte() == signature[6]) {
                            e = walk.position();
                            found = true;
                        }
                    }
                }
            }
        }
        if (found) {
            break;
        }
        if (walk.position() > club.moneyEnd) {
            result.kind = EditOutcome::Kind::NotFound;
            return result;
        }
    }
    if (!found) {
        result.kind = EditOutcome::Kind::EndOfFile;
        return result;
    }
    // For a signature at 1000, a is 1001 and b to e are 1004 to 1007, so the writes go to 1003,
    // 1004, 1005, 1006 and last to 1000.
    walk.writeByteAt(b - 1, 94);
    walk.writeByteAt(c - 1, 208);
    walk.writeByteAt(d - 1, 178);
    walk.writeByteAt(e - 1, 87);
    walk.writeByteAt(a - 1, 49);
    result.kind = EditOutcome::Kind::Patched;
    return result;
}

Result superTeam(fuzzing::SavedGameImage& bytes, const ClubEntry& club) {
    Result result;
    Walk walk(bytes, result.writes);
    const int team = club.teamNumber;

    // The ownership check.
    bool passed = false;
    walk.seek(2351000);
    while (!walk.atEnd()) {
        const int first = walk.readByte();
        // Tested right after the first byte: a prefix at 2352199 is still followed up, one at
        // 2352200 is not, even if it matches.
        if (walk.position() > 2352200) {
            break;
        }
        if (first != team) {
            continue;
        }
        // The byte read here is spent even if it is the team number, so a prefix starting on it is
        // missed.
        if (walk.readByte() != 1) {
            continue;
        }
        const int third = walk.readByte();
        if (third != 0 && third != 2) {
            continue;
        }
        walk.seek(walk.position() + 9);
        bool allEleven = true;
        for (int offset = 0; offset <= 10; ++offset) {
            if (!ratingByteFits(offset, walk.readByte())) {
                allEleven = false;
                break;
            }
        }
        if (allEleven) {
            passed = true;
            break;
        }
    }
    // Running out of bytes and passing the window both end here; this walk has no EndOfFile.
    if (!passed) {
        result.kind = EditOutcome::Kind::NotManager;
        return result;
    }

    // The squad patch.
    constexpr std::array<std::uint8_t, 13> stats{200, 255, 100, 200, 100, 100, 100, 100, 100, 100, 255, 255, 99};
    std::uint32_t patched = 0;
    walk.seek(club.squad.start);
    while (!walk.atEnd()) {
        const int first = walk.readByte();
        if (walk.position() > club.squad.end) {
            break;
        }
        if (first != team) {
            continue;
        }
        if (walk.readByte() != 1) {
            continue;
        }
        const int third = walk.readByte();
        if (third != 0 && third != 2) {
            continue;
        }
        const std::uint64_t p = walk.position();
        // Looks at the thirteenth byte before writing any. Past the end it is -1 and refused, so a
        // record cut short by the end of the file stays untouched.
        walk.seek(p + 12);
        const int last = walk.readByte();
        if (last < 70 || last > 99) {
            continue;
        }
        // Covers p to p + 12 and leaves the cursor at p + 13, where an adjoining record would
        // start. The prefix stays and the new last byte, 99, is in range, so a second run accepts
        // the record again.
        for (std::size_t i = 0; i < stats.size(); ++i) {
            walk.writeByteAt(p + i, stats[i]);
        }
        patched = patched + 1;
        // Reports records patched, where managerRatings reports bytes read.
        result.progress.push_back(patched);
    }
    result.kind = EditOutcome::Kind::Patched;
    result.patchedRecords = patched;
    return result;
}

}  // namespace talvane::oracle
