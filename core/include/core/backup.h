// A copy of the saved game beside itself, made just before an edit writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

struct BackupCopy {
    // SAVE.bak, then SAVE.bak.1 up to this.
    static constexpr unsigned kLastNumber = 999;

    // The name tried for the copy: number 0 is SAVE.bak, number n SAVE.bak.n.
    static std::filesystem::path nameFor(const std::filesystem::path& savedGame, unsigned number);

    // Writes content to the first of those names that nothing stands at,
    // made in one step (an existing file or link is never replaced) and on
    // the disk before this returns. The name of the copy, or why it could not
    // be made; nothing is left behind then.
    static Result<std::filesystem::path> write(const std::filesystem::path& savedGame,
                                               std::span<const std::uint8_t> content);

    // For EditOptions::beforeCommit: copies the open file's content as it
    // was opened, and tells made the copy's name. A failed copy stops the
    // edit before it writes.
    static std::function<Result<void>(const SavedGameFile&)> beforeCommit(
        std::function<void(const std::filesystem::path&)> made);
};

}  // namespace talvane
