#include "core/unlimited_cash_edit.h"

#include <tuple>

#include "edit_run_p.h"

namespace talvane {

Result<EditOutcome> UnlimitedCashEdit::run(const std::filesystem::path& path, const ClubEntry& club,
                                           const Confirm& confirm, const EditOptions& options) {
    // The file is open while the reminder is on screen.
    Result<SavedGameFile> opened = detail::openForEdit(path, options);
    if (!opened) {
        return std::move(opened).failure();
    }
    SavedGameFile& file = *opened;

    if (!confirm || !confirm()) {
        return detail::finishEdit(file, options, EditOutcome::Kind::Declined);
    }
    // The reminder may have stayed open a long time: the path must still lead
    // to the file that was opened, or the edit would patch a file the user
    // no longer sees there.
    Result<bool> stillThere = file.isStillAtPath();
    if (!stillThere || !*stillThere) {
        (void)file.close();
        if (!stillThere) {
            return std::move(stillThere).failure();
        }
        return FileFailure{path, std::string(kReplacedReason), false};
    }

    const CashSignature& signature = club.moneySignature;
    // position() right after each byte of the record was read.
    std::array<FilePosition, std::tuple_size_v<CashSignature>> after{};
    bool found = false;

    file.seek(club.moneyStart);
    while (!file.atEnd()) {
        std::size_t matched = 0;
        while (matched < signature.size() && file.readByte() == signature[matched]) {
            after[matched++] = file.position();
        }
        found = matched == signature.size();
        if (found) {
            break;
        }
        if (file.position() > club.moneyEnd) {
            return detail::finishEdit(file, options, EditOutcome::Kind::NotFound);
        }
    }
    if (!found) {
        return detail::finishEdit(file, options, EditOutcome::Kind::EndOfFile);
    }

    // Bytes 4 to 7 first, then the first byte; bytes 2 and 3 already read 50, 1.
    for (std::size_t index : {3U, 4U, 5U, 6U, 0U}) {
        file.writeByteAt(after[index] - 1, kPatchedRecord[index]);
    }
    return detail::finishEdit(file, options, EditOutcome::Kind::Patched);
}

}  // namespace talvane
