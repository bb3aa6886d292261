// "Edit Manager": raises the manager's rating and the directors' and
// supporters' confidence to 1000 each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/edit_outcome.h"
#include "core/saved_game_file.h"

namespace talvane {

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

    // Reads the block's bytes from the file's position one at a time, calling
    // afterRead(offset) right after each byte is read, and stops at the first
    // byte that does not fit. True when all eleven fit.
    template <typename AfterRead>
    static bool match(SavedGameFile& file, AfterRead&& afterRead) {
        for (std::size_t offset = 0; offset < kLength; ++offset) {
            const auto byte = file.readByte();
            afterRead(offset);
            if (!accepts(offset, byte)) {
                return false;
            }
        }
        return true;
    }
};

struct ManagerRatingsEdit {
    static constexpr FilePosition kWindowStart = 2351000;
    static constexpr FilePosition kWindowEnd = 2352300;
    static constexpr std::uint8_t kLowByte = 232;  // 1000 = 3 * 256 + 232
    static constexpr std::uint8_t kHighByte = 3;
    // The dialog's progress bar runs to this; the count of bytes read stays
    // below it.
    static constexpr std::uint32_t kProgressMaximum = 2000;

    // Finds the first RatingBlock in the window and writes 1000 into its three
    // figures. progress receives the running count of bytes read. The
    // writes are planned during the walk and made, all at once, only when
    // the block was found (see SavedGameFile::commit); a failure of the file
    // is the result instead of an outcome.
    static Result<EditOutcome> run(const std::filesystem::path& path, ProgressSink& progress,
                                   const EditOptions& options = {});
};

}  // namespace talvane
