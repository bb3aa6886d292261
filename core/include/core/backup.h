// A copy of the saved game beside itself, made just before an edit writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

struct BackupCopy {
    // SAVE.bak, then SAVE.bak.1 up to this.
    static constexpr unsigned kLastNumber = 999;
    // The copy is made this many bytes at a time, whatever the file's size.
    static constexpr std::size_t kChunk = 1 << 20;

    // The name tried for the copy: number 0 is SAVE.bak, number n SAVE.bak.n.
    static std::filesystem::path nameFor(const std::filesystem::path& savedGame, unsigned number);

    // Whether a file of this name would look like a backup copy: its name
    // holds ".bak" (in any case), as every copy's does. A file named so is
    // always a whole copy, so no other file the program makes is named so.
    static bool looksLikeBackup(const std::filesystem::path& file);

    // Where the bytes of the copy come from: exactly into.size() bytes from
    // the 0-based offset.
    using Source = std::function<Result<void>(std::uint64_t offset, std::span<std::uint8_t> into)>;

    // Copies length bytes from source, kChunk at a time, into a new file
    // under a temporary name in the saved game's folder, has it put on the
    // disk, and only then gives it the first of the backup names that nothing
    // stands at (an existing file or link is never replaced). So a file with
    // a backup's name is always a whole copy. permissions (POSIX systems)
    // become the copy's permission bits; owner (POSIX systems) its owner when
    // the program runs as the administrator (a copy of another user's saved
    // game is that user's). Every signal that would end the
    // program waits until the copy has its name (or is removed). A copy that
    // would pass the file-size limit is refused before anything is made. The
    // name of the copy, or why it could not be made; nothing is left behind
    // then.
    static Result<std::filesystem::path> write(const std::filesystem::path& savedGame, std::uint64_t length,
                                               const Source& source,
                                               std::optional<std::uint32_t> permissions = std::nullopt,
                                               std::optional<FileOwner> owner = std::nullopt);

    // The same for bytes in memory.
    static Result<std::filesystem::path> write(const std::filesystem::path& savedGame,
                                               std::span<const std::uint8_t> content);

    // For EditOptions::beforeCommit: copies the open file's content as it
    // was opened, keeping its permission bits and owner, and tells made the copy's
    // name. A failed copy stops the edit before it writes.
    static std::function<Result<void>(const SavedGameFile&)> beforeCommit(
        std::function<void(const std::filesystem::path&)> made);
};

// Writes bytes into a new file at path, or when anything (a link included)
// stands there, at path.1, path.2 ... up to path.999, the first name that is
// free: no file is ever replaced. The file is put on the disk, with its name,
// before this returns the name it got. A file that cannot be written whole is
// removed again.
Result<std::filesystem::path> writeNewNumberedFile(const std::filesystem::path& path,
                                                   std::span<const std::uint8_t> bytes);

}  // namespace talvane
