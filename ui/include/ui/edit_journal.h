// What the window remembers of the edits it made to the open saved game, so
// that the player can take them back, newest first. Only in memory: nothing
// is written but the saved game itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/edit_listing.h"
#include "core/edit_outcome.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane::ui {

// One edit that wrote: the saved game it was given, and its listing (the
// file it wrote to, the state it left it in, every byte written with the
// value it had; for an edit whose writes failed partway, every byte it set
// out to write, some of which it did not, and no checksum).
struct EditRecord {
    // The edit's name, as the window's button gives it ("Super Team").
    std::string edit;
    std::filesystem::path savedGame;
    EditListing listing;
};

class EditJournal {
public:
    EditJournal() = default;
    EditJournal(const EditJournal&) = delete;
    EditJournal& operator=(const EditJournal&) = delete;

    // The options to run an edit with: its outcome then names the state it
    // leaves the saved game in.
    [[nodiscard]] EditOptions recording() const;
    // Keeps what an edit run with recording() wrote, when it wrote anything,
    // under the edit's name: also when it failed after its first write ("may
    // be partly edited"), from what its failure says it set out to write.
    void record(std::string_view edit, const std::filesystem::path& savedGame, const Result<EditOutcome>& outcome);
    // The file layer the edits and undos open the saved game through (for
    // tests); the system's when not set.
    void openThrough(BackendOpener opener) { opener_ = std::move(opener); }

    [[nodiscard]] bool empty() const { return records_.empty(); }
    // The name of the edit undoLastEdit() takes back; empty when there is none.
    [[nodiscard]] std::string_view newestEdit() const {
        return records_.empty() ? std::string_view() : records_.back().edit;
    }
    [[nodiscard]] std::size_t size() const { return records_.size(); }
    void forget();

    enum class Undo {
        Undone,        // the newest edit's bytes are back as it found them
        ChangedSince,  // the file is not as that edit left it: nothing written
    };
    // Writes back the bytes the newest edit found, through the same revert
    // as the command line's, only when the path still leads to the file it
    // wrote, as the edit left it (the same file, of the same length and, but
    // after an edit that failed partway, the same checksum) and every
    // position it wrote still holds what it wrote or what it found there
    // (RevertEdit's rule: a byte that holds its old value already, one that
    // an edit cut short did not reach, is left as it is). Undone forgets that
    // edit; ChangedSince and a failure of the file keep it. Nothing to undo:
    // ChangedSince is never the answer, Undone is, and nothing is written.
    Result<Undo> undoLast();

private:
    BackendOpener opener_;
    std::vector<EditRecord> records_;
};

}  // namespace talvane::ui
