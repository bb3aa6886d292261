/*
 * Finds a block of manager figures in the saved game and plans the writes that set each to 1000.
 * The search starts at the window's beginning and tries one match after another. Once the file is
 * open, every return goes through finishEdit, which closes it and, for a found block, makes or
 * only lists the writes.
 */
#include "core/manager_ratings_edit.h"

#include <array>

#include "edit_run_p.h"
#include "walks_p.h"

namespace talvane {

using detail::RatingBlock;

Result<EditOutcome> ManagerRatingsEdit::run(const std::filesystem::path& path, ProgressSink& progress,
                                            const EditOptions& options) {
    Result<SavedGameFile> opened = detail::openForEdit(path, options);
    if (!opened) {
        return std::move(opened).failure();
    }
    SavedGameFile& file = *opened;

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
        // Checked only after a failed match, so a block begun inside the window may end beyond it.
        if (file.position() > kWindowEnd) {
            return detail::finishEdit(file, options, EditOutcome::Kind::NotFound);
        }
    }
    if (!found) {
        return detail::finishEdit(file, options, EditOutcome::Kind::EndOfFile);
    }

    // Each figure becomes 1000: low byte, then high byte, figure by figure.
    for (std::size_t offset = 0; offset < RatingBlock::kLength; ++offset) {
        if (RatingBlock::isFigureByte(offset)) {
            // The stored position is one past the byte, hence the minus one.
            file.writeByteAt(after[offset] - 1, offset % 4 == 0 ? kLowByte : kHighByte);
        }
    }
    return detail::finishEdit(file, options, EditOutcome::Kind::Patched);
}

}  // namespace talvane
