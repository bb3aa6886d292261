#include "core/super_team_edit.h"

#include "core/manager_ratings_edit.h"
#include "edit_run_p.h"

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

Result<EditOutcome> SuperTeamEdit::run(const std::filesystem::path& path, const ClubEntry& club, ProgressSink& progress,
                                       const EditOptions& options) {
    Result<SavedGameFile> opened = detail::openForEdit(path, options);
    if (!opened) {
        return std::move(opened).failure();
    }
    SavedGameFile& file = *opened;

    if (!OwnershipCheck::passes(file, club.teamNumber)) {
        return detail::finishEdit(file, options, EditOutcome::Kind::NotManager);
    }

    std::uint32_t patched = 0;
    file.seek(club.squad.start);
    while (!file.atEnd()) {
        const auto first = file.readByte();
        if (file.position() > club.squad.end) {
            break;
        }
        if (first != club.teamNumber || !readPrefixRest(file)) {
            continue;
        }
        const FilePosition stats = file.position();
        file.seek(stats + static_cast<FilePosition>(kSuperStats.size() - 1));
        const auto last = file.readByte();
        if (!last || *last < kLastStatMin || *last > kLastStatMax) {
            continue;
        }
        for (std::size_t i = 0; i < kSuperStats.size(); ++i) {
            file.writeByteAt(stats + static_cast<FilePosition>(i), kSuperStats[i]);
        }
        if (file.failure()) {
            break;
        }
        progress.report(++patched);
    }
    return detail::finishEdit(file, options, EditOutcome::Kind::Patched, patched);
}

}  // namespace talvane
