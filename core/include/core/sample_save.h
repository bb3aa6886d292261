// A synthetic saved game on which all three edits succeed for one club: for
// trying the program without a real saved game, and for tests and timings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/club_catalogue.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

struct SampleSave {
    static constexpr std::uint32_t kLength = 2'400'000;
    static constexpr std::uint32_t kPlayerRecords = 16;
    // Where the club prefix of the manager block stands; its RatingBlock
    // follows 12 bytes later.
    static constexpr FilePosition kManagerBlock = 2351100;
    // The money record stands this far into the club's money window.
    static constexpr FilePosition kMoneyOffset = 50;
    // The first player record stands this far into the squad window, and
    // each next one this much further on.
    static constexpr FilePosition kFirstRecordOffset = 100;
    static constexpr FilePosition kRecordSpacing = 40;

    // The bytes of the sample for the club.
    static std::vector<std::uint8_t> build(const ClubEntry& club);
    // Writes the sample to a new file, made in one step: anything standing at
    // the path already (a symbolic link included, which is not followed) is
    // left as it is and refused. A file that could not be written whole is
    // removed again.
    static Result<void> write(const std::filesystem::path& path, const ClubEntry& club);
};

}  // namespace talvane
