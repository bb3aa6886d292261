/*
 * Keeps a stack of the edits made to saved games so that the newest can be taken back. recording()
 * supplies the options an edit runs with, record() turns its outcome into a listing of writes, and
 * undoLast() hands the newest listing to RevertEdit.
 */
#include "ui/edit_journal.h"

#include "core/revert_edit.h"

namespace talvane::ui {

EditOptions EditJournal::recording() const {
    EditOptions options;
    options.opener = opener_;
    options.noteState = true;
    return options;
}

void EditJournal::record(std::string_view edit, const std::filesystem::path& savedGame,
                         const Result<EditOutcome>& outcome) {
    if (!outcome) {
        // Failed partway: what it set out to write is what may need undoing.
        if (const auto& partial = outcome.failure().partialEdit) {
            records_.push_back(EditRecord{std::string(edit), savedGame, *partial});
        }
        return;
    }
    // An edit that changed nothing gets no record, so an undo is not spent on it.
    if (!outcome->patched() || outcome->writes.empty() || outcome->changesNothing()) {
        return;
    }
    EditListing listing{
        .name = pathToUtf8(savedGame.filename()), .identity = outcome->identity, .writes = outcome->writes};
    if (outcome->state) {
        listing.length = outcome->state->length;
        listing.checksum = outcome->state->checksum;
    }
    records_.push_back(EditRecord{std::string(edit), savedGame, std::move(listing)});
}

void EditJournal::forget() {
    records_.clear();
}

Result<EditJournal::Undo> EditJournal::undoLast() {
    // With nothing recorded, the answer is the same as after a successful undo.
    if (records_.empty()) {
        return Undo::Undone;
    }
    const EditRecord& last = records_.back();
    EditOptions options;
    options.opener = opener_;
    const Result<RevertOutcome> reverted = RevertEdit::run(last.savedGame, last.listing, options);
    if (!reverted) {
        return reverted.failure();
    }
    if (!reverted->reverted()) {
        return Undo::ChangedSince;
    }
    // Dropped only after a completed revert, so a failed or refused one can be tried again. last
    // refers into records_ and is invalid from here on.
    records_.pop_back();
    return Undo::Undone;
}

}  // namespace talvane::ui
