// Undoes an edit from the listing of the bytes it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/edit_outcome.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

struct RevertOutcome {
    // A listed position that does not hold the value the edit wrote there.
    struct Mismatch {
        FilePosition position = 0;
        // What it holds now; nothing when the position lies outside the file.
        std::optional<std::uint8_t> current;
        // The value the listing says the edit wrote.
        std::uint8_t expected = 0;
        friend bool operator==(const Mismatch&, const Mismatch&) = default;
    };

    // Set when the file is not as the edit left it; nothing was written then.
    std::optional<Mismatch> mismatch;
    // Set when the file is not in the state the listing names (another
    // saved game, or this one changed since): what it is; nothing was
    // written then.
    std::optional<FileState> otherState;
    // Set when every listed position holds what it held before the edit
    // already (an edit that changed nothing): nothing was written.
    bool changesNothing = false;
    // Every byte written back (in a dry run: that would be), in order: from
    // the value the edit wrote to the value it found.
    std::vector<ByteWrite> writes;

    [[nodiscard]] bool reverted() const { return !mismatch.has_value() && !otherState.has_value(); }
};

struct RevertEdit {
    // When expected is given, first checks that the file has that length
    // and checksum (the state the edit left it in); if not, nothing is
    // written and the outcome says what the file is. Then checks that every
    // position of the listing (EditOutcome::writes of an edit, in any order)
    // holds the listing's newValue now. If one does not, or lies outside the
    // file, nothing is written and the outcome names the first such position
    // in the file. When every position's oldValue equals its newValue there
    // is nothing to write, and the outcome says so. Otherwise each listed
    // position gets its oldValue back, in the order of the file, through the
    // same commit as the edits (options.beforeCommit, interruptions held,
    // read back after the flush; nothing written in a dry run). A position
    // listed more than once must hold the newValue of its last listing and
    // gets the oldValue of its first. The time taken is the same whatever the
    // listing's order. A failure of the file is the result instead of an
    // outcome.
    static Result<RevertOutcome> run(const std::filesystem::path& path, std::span<const ByteWrite> listing,
                                     const EditOptions& options = {}, std::optional<FileState> expected = std::nullopt);
};

}  // namespace talvane
