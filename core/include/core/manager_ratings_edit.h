// "Edit Manager": raises the manager's rating and the directors' and
// supporters' confidence to 1000 each.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/edit_outcome.h"
#include "core/saved_game_file.h"

namespace talvane {

struct ManagerRatingsEdit {
    static constexpr FilePosition kWindowStart = 2351000;
    static constexpr FilePosition kWindowEnd = 2352300;
    static constexpr std::uint8_t kLowByte = 232;  // 1000 = 3 * 256 + 232
    static constexpr std::uint8_t kHighByte = 3;

    // Finds the manager's three figures, the first eleven bytes in the
    // window that read as three little-endian figures of four bytes each
    // (the last one's fourth byte aside) whose first two bytes hold a value
    // from 356 to 1023 with a low byte of at least 100, and writes 1000 into
    // each. progress receives the running count of bytes read. The
    // writes are planned during the walk and made, all at once, only when
    // the block was found (see SavedGameFile::commit); a failure of the file
    // is the result instead of an outcome.
    static Result<EditOutcome> run(const std::filesystem::path& path, ProgressSink& progress,
                                   const EditOptions& options = {});
};

}  // namespace talvane
