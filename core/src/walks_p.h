// What the edits' walks look for in a saved game, the ownership walk that
// Super Team and inspect share, and how far a walk reads ahead. Inside the
// core only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/saved_game_file.h"
#include "core/super_team_edit.h"

namespace talvane::detail {

// Says that the walk over the file goes on to position last: the next read
// of the file brings in everything up to it at once, where the file's read
// chunk would take several reads (unless that is 1).
struct ReadAhead {
    static void to(SavedGameFile& file, FilePosition last) { file.readAheadEnd_ = last; }
};

// Every record of a club starts with the club prefix: the team number, 1, and
// then 0 or 2.
struct ClubPrefix {
    static constexpr std::uint8_t kSecond = 1;
    static constexpr bool acceptsThird(std::optional<std::uint8_t> byte) { return byte == 0 || byte == 2; }

    // Reads the two bytes after a first byte equal to the team number; true
    // when they complete a club prefix. Stops at the first byte that does
    // not fit.
    template <typename Walk>
    static bool readRest(Walk& walk) {
        return walk.readByte() == kSecond && acceptsThird(walk.readByte());
    }
};

// The manager's three figures as the saved game keeps them: eleven bytes,
// three little-endian figures of four bytes each whose first two bytes hold a
// value from 356 to 1023 with a low byte of at least 100; the last figure's
// fourth byte is not part of the pattern.
struct RatingBlock {
    static constexpr std::size_t kLength = 11;

    // Whether the byte at the given offset of the block fits the pattern. No
    // byte (a read past the end of the file) never fits.
    static constexpr bool accepts(std::size_t offset, std::optional<std::uint8_t> byte) {
        if (!byte) {
            return false;
        }
        switch (offset % 4) {
            case 0: return *byte >= 100;              // a figure's low byte
            case 1: return *byte >= 1 && *byte <= 3;  // a figure's high byte
            default: return *byte == 0;               // a figure's upper bytes
        }
    }

    // Offsets of the low and high bytes of the three figures.
    static constexpr bool isFigureByte(std::size_t offset) { return offset % 4 < 2; }

    // Reads the block's bytes from the walk's position one at a time, calling
    // afterRead(offset) right after each byte is read, and stops at the first
    // byte that does not fit. True when all eleven fit.
    template <typename Walk, typename AfterRead>
    static bool match(Walk& walk, AfterRead&& afterRead) {
        for (std::size_t offset = 0; offset < kLength; ++offset) {
            const auto byte = walk.readByte();
            afterRead(offset);
            if (!accepts(offset, byte)) {
                return false;
            }
        }
        return true;
    }
};

// The manager block of the club: the club prefix, nine bytes that are not
// examined, then a RatingBlock. Finding it in the window proves that the
// saved game's manager runs the club.
struct OwnershipCheck {
    static constexpr FilePosition kWindowStart = SuperTeamEdit::kOwnershipStart;
    static constexpr FilePosition kWindowEnd = SuperTeamEdit::kOwnershipEnd;
    static constexpr FilePosition kSkippedBytes = 9;
    // The last position the walk can read: that of the last byte of a
    // manager block whose prefix starts just before the window's end.
    static constexpr FilePosition kLastRead = kWindowEnd - 1 + 3 + kSkippedBytes + RatingBlock::kLength - 1;

    // Walks the window from its start; true when the club's manager block
    // was found. Walk is the saved game file, or anything that reads,
    // seeks, skips and ends as it does (SavedGameFile's readByte, seek,
    // position, atEnd and skipBytesOtherThan).
    template <typename Walk>
    static bool passes(Walk& walk, std::uint8_t teamNumber) {
        walk.seek(kWindowStart);
        while (!walk.atEnd()) {
            // Bytes other than the team number before the window's end only
            // lead to the next iteration.
            walk.skipBytesOtherThan(teamNumber, kWindowEnd);
            if (walk.atEnd()) {
                break;
            }
            const auto first = walk.readByte();
            if (walk.position() > kWindowEnd) {
                return false;
            }
            if (first != teamNumber || !ClubPrefix::readRest(walk)) {
                continue;
            }
            walk.seek(walk.position() + kSkippedBytes);
            if (RatingBlock::match(walk, [](std::size_t) {})) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace talvane::detail
