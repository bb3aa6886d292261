#include "ui/edit_journal.h"

#include "core/revert_edit.h"

namespace talvane::ui {

EditOptions EditJournal::recording() {
    noted_.reset();
    EditOptions options;
    options.opener = opener_;
    options.beforeCommit = [this](const SavedGameFile& file) -> Result<void> {
        noted_ = Noted{file.identity(), file.length(), file.writes()};
        return {};
    };
    return options;
}

void EditJournal::record(std::string_view edit, const std::filesystem::path& savedGame,
                         const Result<EditOutcome>& outcome) {
    std::optional<Noted> noted = std::exchange(noted_, std::nullopt);
    if (!noted) {
        return;
    }
    if (!outcome) {
        // Failed partway: what it set out to write is what may need undoing.
        if (outcome.failure().partlyWritten) {
            records_.push_back(
                EditRecord{std::string(edit), savedGame, noted->identity, noted->length, std::move(noted->writes)});
        }
        return;
    }
    if (!outcome->patched() || outcome->writes.empty()) {
        return;
    }
    records_.push_back(EditRecord{std::string(edit), savedGame, noted->identity, noted->length, outcome->writes});
}

void EditJournal::forget() {
    records_.clear();
    noted_.reset();
}

Result<EditJournal::Undo> EditJournal::undoLast() {
    if (records_.empty()) {
        return Undo::Undone;
    }
    const EditRecord& last = records_.back();
    bool replaced = false;
    EditOptions options;
    options.opener = opener_;
    options.beforeCommit = [&last, &replaced](const SavedGameFile& file) -> Result<void> {
        if (file.identity() != last.identity || file.length() != last.length) {
            replaced = true;
            return FileFailure{last.savedGame, "is not the file that was edited", false};
        }
        return {};
    };
    const Result<RevertOutcome> reverted = RevertEdit::run(last.savedGame, last.writes, options);
    if (replaced) {
        return Undo::ChangedSince;
    }
    if (!reverted) {
        return reverted.failure();
    }
    if (!reverted->reverted()) {
        return Undo::ChangedSince;
    }
    records_.pop_back();
    return Undo::Undone;
}

}  // namespace talvane::ui
