#include "core/backup.h"

#include <string>
#include <system_error>
#include <utility>

#include "system_file_p.h"

namespace talvane {
namespace {

// Whether anything (a link included) stands at the path.
Result<bool> taken(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return false;
    }
    if (error) {
        return FileFailure{path, "cannot be checked for a backup copy: " + error.message()};
    }
    return true;
}

}  // namespace

std::filesystem::path BackupCopy::nameFor(const std::filesystem::path& savedGame, unsigned number) {
    std::filesystem::path name = savedGame;
    name += number == 0 ? std::string(".bak") : ".bak." + std::to_string(number);
    return name;
}

Result<std::filesystem::path> BackupCopy::write(const std::filesystem::path& savedGame,
                                                std::span<const std::uint8_t> content) {
    for (unsigned number = 0; number <= kLastNumber; ++number) {
        const std::filesystem::path name = nameFor(savedGame, number);
        const Result<bool> before = taken(name);
        if (!before) {
            return before.failure();
        }
        if (*before) {
            continue;
        }
        Result<void> made = detail::createNewFile(name, content);
        if (made) {
            return name;
        }
        // Another program took the name meanwhile: the next one.
        if (const Result<bool> after = taken(name); after && *after) {
            continue;
        }
        FileFailure failure = std::move(made).failure();
        failure.path = name;
        return failure;
    }
    return FileFailure{nameFor(savedGame, kLastNumber),
                       "cannot be made: every backup name up to this one is taken; remove some copies"};
}

std::function<Result<void>(const SavedGameFile&)> BackupCopy::beforeCommit(
    std::function<void(const std::filesystem::path&)> made) {
    return [made = std::move(made)](const SavedGameFile& file) -> Result<void> {
        Result<std::vector<std::uint8_t>> content = file.readAll();
        if (!content) {
            return std::move(content).failure();
        }
        Result<std::filesystem::path> copy = write(file.path(), *content);
        if (!copy) {
            return std::move(copy).failure();
        }
        if (made) {
            made(*copy);
        }
        return {};
    };
}

}  // namespace talvane
