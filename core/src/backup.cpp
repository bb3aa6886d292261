/*
 * Makes a copy of a saved game under a backup name that was free, and writes other new files under
 * numbered names. The copy grows in a temporary file, goes to the disk, is closed, and only then
 * gets its backup name, so no half-written file ever bears one. Interruptions are held from before
 * the temporary file exists until it has been named or its removal tried. The hook for an edit's
 * commit feeds the same path from the open saved game, and its failure stops the edit before the
 * first write.
 */
#include "core/backup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "system_file_p.h"

namespace talvane {
namespace {

// Whether anything (a link included) stands at the path.
Result<bool> taken(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    // Asked before the error code, which may also be set when nothing is there; the other order
    // would turn a free name into a failure.
    if (status.type() == std::filesystem::file_type::not_found) {
        return false;
    }
    if (error) {
        return FileFailure{path, "cannot be checked for a backup copy: " + error.message()};
    }
    return true;
}

// Gives the whole copy at temporary the first free backup name.
Result<std::filesystem::path> nameCopy(const std::filesystem::path& savedGame, const std::filesystem::path& temporary) {
    for (unsigned number = 0; number <= BackupCopy::kLastNumber; ++number) {
        const std::filesystem::path name = BackupCopy::nameFor(savedGame, number);
        const Result<bool> before = taken(name);
        if (!before) {
            return before.failure();
        }
        if (*before) {
            continue;
        }
        // The look above only saves attempts: another program can take the name in between, so the
        // step that decides is this one, which refuses to replace anything.
        const Result<bool> named = detail::nameWithoutReplacing(temporary, name);
        if (named && *named) {
            return name;
        }
        // Something stands at the name after all: another program took it
        // meanwhile, or it is a link that leads nowhere, which only the
        // system's own refusal shows under Wine. The next one.
        if (named) {
            continue;
        }
        // A refusal counts as a taken name only if something now stands there. Otherwise the cause
        // lies elsewhere, and trying further numbers would hide it.
        if (const Result<bool> after = taken(name); after && *after) {
            continue;
        }
        return named.failure();
    }
    return FileFailure{BackupCopy::nameFor(savedGame, BackupCopy::kLastNumber),
                       "cannot be made: every backup name up to this one is taken; remove some copies"};
}

// Writes the whole copy into the open temporary file and puts it on the disk;
// stops as soon as the user interrupts (the copy is then removed, and the
// interruption takes effect once it is gone).
Result<void> fill(FileBackend& file, std::uint64_t length, const BackupCopy::Source& source,
                  const detail::HeldInterruptions& held) {
    // No larger than the file itself. For a length of 0 the buffer is empty and the loop never
    // runs, so a step of 0 cannot hang it.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(length, BackupCopy::kChunk)));
    for (std::uint64_t offset = 0; offset < length; offset += chunk.size()) {
        if (held.interruptionWaiting()) {
            return FileFailure{{}, "cannot be made: interrupted; nothing was edited", false};
        }
        // The last piece may be shorter: with a buffer of 4 bytes and a length of 10, the pieces
        // are 4, 4 and 2 bytes at offsets 0, 4 and 8.
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - offset));
        const std::span<std::uint8_t> piece(chunk.data(), size);
        if (Result<void> read = source(offset, piece); !read) {
            return read;
        }
        if (Result<void> written = file.write(offset, piece); !written) {
            return written;
        }
    }
    if (Result<void> flushed = file.flush(); !flushed) {
        return flushed;
    }
    // Closing can fail too, and that counts as a failed copy: the caller names the file only after
    // this succeeds.
    return file.close();
}

}  // namespace

std::filesystem::path BackupCopy::nameFor(const std::filesystem::path& savedGame, unsigned number) {
    std::filesystem::path name = savedGame;
    // Appended to the whole name, extension kept: "career.sav" gives "career.sav.bak" for 0 and
    // "career.sav.bak.2" for 2.
    name += number == 0 ? std::string(".bak") : ".bak." + std::to_string(number);
    return name;
}

bool BackupCopy::looksLikeBackup(const std::filesystem::path& file) {
    // Only the last part of the path counts, so a folder called "old.bak" does not make its files
    // backups. ".bak" may stand anywhere in the name, in either case: "Career.BAK.2" matches.
    std::string name = pathToUtf8(file.filename());
    std::ranges::transform(name, name.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return name.find(".bak") != std::string::npos;
}

Result<std::filesystem::path> BackupCopy::write(const std::filesystem::path& savedGame, std::uint64_t length,
                                                const Source& source, std::optional<std::uint32_t> permissions,
                                                std::optional<FileOwner> owner) {
    const Result<std::optional<std::uint64_t>> limit = detail::fileSizeLimit();
    if (!limit) {
        return FileFailure{nameFor(savedGame, 0), "cannot be made: " + limit.failure().reason + "; nothing was written",
                           false};
    }
    // Checked before anything is created. A copy exactly as long as the limit still passes, and
    // without a limit there is nothing to compare.
    if (*limit && length > **limit) {
        return FileFailure{nameFor(savedGame, 0),
                           "cannot be made: the copy of " + std::to_string(length) +
                               " bytes would pass this program's file-size limit of " + std::to_string(**limit) +
                               " bytes (ulimit -f); nothing was written",
                           false};
    }
    // From the temporary file's making until it has its name or is gone.
    const detail::HeldInterruptions held;
    if (held.failure()) {
        return FileFailure{nameFor(savedGame, 0), "cannot be made: " + *held.failure() + "; nothing was written",
                           false};
    }
    Result<detail::TemporaryFile> made = detail::createTemporaryBeside(savedGame, permissions, owner);
    if (!made) {
        // Named after the copy it was to become.
        FileFailure failure = std::move(made).failure();
        failure.path = nameFor(savedGame, 0);
        return failure;
    }
    detail::TemporaryFile temporary = std::move(made).value();
    // Filling and naming share one result, so that a failure of either goes through the single
    // clean-up below.
    Result<std::filesystem::path> named = [&]() -> Result<std::filesystem::path> {
        if (Result<void> filled = fill(*temporary.file, length, source, held); !filled) {
            FileFailure failure = std::move(filled).failure();
            // An interruption, for one, is reported without a path.
            if (failure.path.empty()) {
                failure.path = temporary.path;
            }
            return failure;
        }
        return nameCopy(savedGame, temporary.path);
    }();
    // The file may still be open if filling stopped early, so it is closed before its removal; the
    // first failure is the one reported.
    if (!named) {
        (void)temporary.file->close();
        FileFailure failure = std::move(named).failure();
        // The flag speaks of the saved game, which is untouched here, even if bytes of the copy
        // were written.
        failure.partlyWritten = false;
        failure.reason += detail::removeFile(temporary.path)
                              ? "; the unfinished copy was removed"
                              : "; the unfinished copy \"" + pathToUtf8(temporary.path) + "\" could not be removed";
        return failure;
    }
    return named;
}

Result<std::filesystem::path> BackupCopy::write(const std::filesystem::path& savedGame,
                                                std::span<const std::uint8_t> content) {
    // The offsets asked for stay within the content, since its size is the length given. Empty
    // content is never read at all.
    return write(savedGame, content.size(), [content](std::uint64_t offset, std::span<std::uint8_t> into) {
        std::memcpy(into.data(), content.data() + offset, into.size());
        return Result<void>();
    });
}

std::function<Result<void>(const SavedGameFile&)> BackupCopy::beforeCommit(
    std::function<void(const std::filesystem::path&)> made) {
    // The source refers to the open file and is used only during this call. Reading through that
    // file, not its path, copies the very file the edit will change, with its permissions and
    // owner.
    return [made = std::move(made)](const SavedGameFile& file) -> Result<void> {
        const Source source = [&file](std::uint64_t offset, std::span<std::uint8_t> into) {
            return file.readFromFile(offset, into);
        };
        Result<std::filesystem::path> copy =
            write(file.path(), file.length(), source, file.permissions(), file.owner());
        if (!copy) {
            return std::move(copy).failure();
        }
        // Told only once the copy has its final name; an empty callback is allowed.
        if (made) {
            made(*copy);
        }
        return {};
    };
}

Result<std::filesystem::path> writeNewNumberedFile(const std::filesystem::path& path,
                                                   std::span<const std::uint8_t> bytes) {
    // Tries the plain name first, then ".1", ".2" and so on: with "list.txt" taken, the bytes go
    // to "list.txt.1". Creating the file is itself the test for a free name, so nothing can slip
    // in between.
    for (unsigned number = 0; number <= BackupCopy::kLastNumber; ++number) {
        std::filesystem::path name = path;
        if (number > 0) {
            // Appended piece by piece: GCC 12 takes the concatenation for an
            // overlapping copy in a release build.
            name += ".";
            name += std::to_string(number);
        }
        Result<void> written = detail::createNewFile(name, bytes);
        if (written) {
            return name;
        }
        FileFailure failure = std::move(written).failure();
        // Only a taken name leads on to the next number; a full disk, say, ends the search at
        // once, with the name that was tried.
        if (failure.reason != detail::kAlreadyExists) {
            failure.path = name;
            return failure;
        }
    }
    return FileFailure{path, "cannot be made: every name up to \".999\" beside it is taken", false};
}

}  // namespace talvane
