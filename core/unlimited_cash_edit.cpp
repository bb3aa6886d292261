#include "core/unlimited_cash_edit.h"

#include <tuple>
#include <variant>

namespace talvane {

EditOutcome UnlimitedCashEdit::run(const std::filesystem::path& path, const ClubEntry& club, const Confirm& confirm,
                                   const EditOptions& options) {
    // The file is open while the reminder is on screen.
    auto opened = SavedGameFile::open(path, options.mode, options.opener, options.readChunk);
    if (auto* failure = std::get_if<FileFailure>(&opened)) {
        return failedToOpen(std::move(*failure));
    }
    auto& file = std::get<SavedGameFile>(opened);

    if (!confirm || !confirm()) {
        return finishEdit(file, EditOutcome::Kind::Declined);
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
            return finishEdit(file, EditOutcome::Kind::NotFound);
        }
    }
    if (!found) {
        return finishEdit(file, EditOutcome::Kind::EndOfFile);
    }

    // Bytes 4 to 7 first, then the first byte; bytes 2 and 3 already read 50, 1.
    for (std::size_t index : {3U, 4U, 5U, 6U, 0U}) {
        file.writeByteAt(after[index] - 1, kPatchedRecord[index]);
    }
    return finishEdit(file, EditOutcome::Kind::Patched);
}

}  // namespace talvane
