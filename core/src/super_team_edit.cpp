/*
 * Scans a club's squad window for records that begin with the team number and the rest of the club
 * prefix, and overwrites the stats that follow with kSuperStats. The ownership check comes first,
 * so a club that fails it ends as NotManager before the scan writes anything. Both outcomes leave
 * through finishEdit.
 */
#include "core/super_team_edit.h"

#include "edit_run_p.h"
#include "walks_p.h"

namespace talvane {

Result<EditOutcome> SuperTeamEdit::run(const std::filesystem::path& path, const ClubEntry& club, ProgressSink& progress,
                                       const EditOptions& options) {
    Result<SavedGameFile> opened = detail::openForEdit(path, options);
    if (!opened) {
        return std::move(opened).failure();
    }
    SavedGameFile& file = *opened;

    if (!detail::OwnershipCheck::passes(file, club.teamNumber)) {
        return detail::finishEdit(file, options, EditOutcome::Kind::NotManager);
    }

    std::uint32_t patched = 0;
    file.seek(club.squad.start);
    // The squad window is longer than one read of the file; read it in one.
    detail::ReadAhead::to(file, club.squad.end);
    while (!file.atEnd()) {
        file.skipBytesOtherThan(club.teamNumber, club.squad.end);
        if (file.atEnd()) {
            break;
        }
        const auto first = file.readByte();
        // The position is already past the byte read: with an end of 100, byte 99 leaves 100 and
        // is examined, byte 100 leaves 101 and stops the scan.
        if (file.position() > club.squad.end) {
            break;
        }
        if (first != club.teamNumber || !detail::ClubPrefix::readRest(file)) {
            continue;
        }
        const FilePosition stats = file.position();
        file.seek(stats + static_cast<FilePosition>(kSuperStats.size() - 1));
        const auto last = file.readByte();
        // Team number and prefix can match by chance, so the last stat must also be in range
        // before anything is overwritten.
        if (!last || *last < kLastStatMin || *last > kLastStatMax) {
            continue;
        }
        for (std::size_t i = 0; i < kSuperStats.size(); ++i) {
            file.writeByteAt(stats + static_cast<FilePosition>(i), kSuperStats[i]);
        }
        // Checked before counting, so a record whose writes failed is not reported.
        if (file.failure()) {
            break;
        }
        progress.report(++patched);
    }
    // A scan that matched nothing also ends as Patched, with a count of 0.
    return detail::finishEdit(file, options, EditOutcome::Kind::Patched, patched);
}

}  // namespace talvane
