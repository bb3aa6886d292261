/*
 * Searches a fixed stretch of the saved game for one RatingBlock and overwrites every figure byte
 * in it. While a match is tried, its callback notes where each byte was read, so the write loop
 * can go straight back to those bytes once the whole block is recognised. Every exit after a
 * successful opening goes through finishEdit.
 */
#include "core/manager_ratings_edit.h"

#include <array>
#include <variant>

namespace talvane {

EditOutcome ManagerRatingsEdit::run(const std::filesystem::path& path, ProgressSink& progress,
                                    const EditOptions& options) {
    auto opened = SavedGameFile::open(path, options.mode, options.opener, options.readChunk);
    if (auto* failure = std::get_if<FileFailure>(&opened)) {
        return failedToOpen(std::move(*failure));
    }
    auto& file = std::get<SavedGameFile>(opened);

    std::uint32_t count = 0;
    // position() right after each byte of the block was read.
    std::array<FilePosition, RatingBlock::kLength> after{};
    bool found = false;

    file.seek(kWindowStart);
    while (!file.atEnd()) {
        found = RatingBlock::match(file, [&](std::size_t offset) {
            progress.report(++count);
            after[offset] = file.position();
        });
        if (found) {
            break;
        }
        // Tested only between attempts, so a match begun just inside the window may read past its
        // end.
        if (file.position() > kWindowEnd) {
            return finishEdit(file, EditOutcome::Kind::NotFound);
        }
    }
    if (!found) {
        return finishEdit(file, EditOutcome::Kind::EndOfFile);
    }

    // Each figure becomes 1000: low byte, then high byte, figure by figure.
    for (std::size_t offset = 0; offset < RatingBlock::kLength; ++offset) {
        if (RatingBlock::isFigureByte(offset)) {
            // The noted position is one past the byte: a byte read at 2,352,000 left 2,352,001 in
            // after, hence the - 1.
            file.writeByteAt(after[offset] - 1, offset % 4 == 0 ? kLowByte : kHighByte);
        }
    }
    return finishEdit(file, EditOutcome::Kind::Patched);
}

}  // namespace talvane
