/*
 * Searches a club's squad window for player records and overwrites the stats of each one that
 * qualifies, once a first walk has found the club's manager block. Both walks move the file's
 * single read position, so each seeks to its own window before it starts. Without that block, the
 * edit finishes as NotManager before any write.
 */
#include "core/super_team_edit.h"

#include <variant>

#include "core/manager_ratings_edit.h"

namespace talvane {
namespace {

// Reads the two bytes after a first byte equal to the team number; true when
// they complete a club prefix. Stops at the first byte that does not fit.
bool readPrefixRest(SavedGameFile& file) {
    return file.readByte() == ClubPrefix::kSecond && ClubPrefix::acceptsThird(file.readByte());
}

}  // namespace

bool OwnershipCheck::passes(SavedGameFile& file, std::uint8_t teamNumber) {
    file.seek(kWindowStart);
    while (!file.atEnd()) {
        const auto first = file.readByte();
        if (file.position() > kWindowEnd) {
            return false;
        }
        // A candidate that fails is not rewound: the loop goes on after the last byte read for it.
        if (first != teamNumber || !readPrefixRest(file)) {
            continue;
        }
        file.seek(file.position() + kSkippedBytes);
        if (RatingBlock::match(file, [](std::size_t) {})) {
            return true;
        }
    }
    return false;
}

EditOutcome SuperTeamEdit::run(const std::filesystem::path& path, const ClubEntry& club, ProgressSink& progress,
                               const EditOptions& options) {
    auto opened = SavedGameFile::open(path, options.mode, options.opener, options.readChunk);
    if (auto* failure = std::get_if<FileFailure>(&opened)) {
        return failedToOpen(std::move(*failure));
    }
    auto& file = std::get<SavedGameFile>(opened);

    if (!OwnershipCheck::passes(file, club.teamNumber)) {
        return finishEdit(file, EditOutcome::Kind::NotManager);
    }

    std::uint32_t patched = 0;
    file.seek(club.squad.start);
    while (!file.atEnd()) {
        const auto first = file.readByte();
        // The position is already one past the byte just read, so a record may start before
        // squad.end but not on it.
        if (file.position() > club.squad.end) {
            break;
        }
        if (first != club.teamNumber || !readPrefixRest(file)) {
            continue;
        }
        const FilePosition stats = file.position();
        file.seek(stats + static_cast<FilePosition>(kSuperStats.size() - 1));
        const auto last = file.readByte();
        // No byte here means that the record runs past the end of the file.
        if (!last || *last < kLastStatMin || *last > kLastStatMax) {
            continue;
        }
        for (std::size_t i = 0; i < kSuperStats.size(); ++i) {
            file.writeByteAt(stats + static_cast<FilePosition>(i), kSuperStats[i]);
        }
        // A record with a failed write is neither counted nor reported.
        if (file.failure()) {
            break;
        }
        progress.report(++patched);
    }
    return finishEdit(file, EditOutcome::Kind::Patched, patched);
}

}  // namespace talvane
