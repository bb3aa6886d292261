// Undoes an edit from its listing: the bytes it wrote, and what it left the
// saved game as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/edit_listing.h"
#include "core/edit_outcome.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

struct RevertOutcome {
    // A listed position that holds neither the value the edit wrote there
    // nor the one it found.
    struct Mismatch {
        FilePosition position = 0;
        // What it holds now; nothing when the position lies outside the file.
        std::optional<std::uint8_t> current;
        // The value the listing says the edit wrote.
        std::uint8_t expected = 0;
        // The value the listing says the edit found.
        std::uint8_t original = 0;
        friend bool operator==(const Mismatch&, const Mismatch&) = default;
    };

    // Set when a listed position holds neither value (the file changed since
    // the edit, or is another file): nothing was written then.
    std::optional<Mismatch> mismatch;
    // Set when the listing names the file its edit wrote to and the path
    // leads to another (one put in its place since): nothing was written
    // then.
    bool otherFile = false;
    // Set when the file is not of the length, or has not the checksum, that
    // the listing names (another saved game, this one changed since, or an
    // edit cut short): what it is; nothing was written then. mismatch and
    // changesNothing then say what the revert would have found without the
    // file and the state (otherFile too).
    std::optional<FileState> otherState;
    // Set when every listed position holds its value from before the edit
    // already (an edit that changed nothing, or one undone since): nothing
    // was written.
    bool changesNothing = false;
    // The listed positions (each counted once) that the edit changed, by the
    // listing, but that held their value from before the edit already (not
    // reached by an edit cut short, or put back since), and so were left as
    // they were.
    std::size_t alreadyHeld = 0;
    // Every byte written back (in a dry run: that would be), in order: from
    // the value the edit wrote to the value it found.
    std::vector<ByteWrite> writes;

    [[nodiscard]] bool reverted() const { return !mismatch.has_value() && !otherFile && !otherState.has_value(); }
};

struct RevertEdit {
    // First checks, on the file opened, what the listing names of the file
    // as its edit left it: the same file (its identity), the same length and
    // the same checksum, each when the listing has it (its name is left to
    // the caller, who knows what the file is called); if one differs,
    // nothing is written and the outcome says what the file is. Every
    // position of the listing's writes (EditOutcome::writes of an edit, in
    // any order) must hold the write's newValue now or its oldValue: a
    // position holding its oldValue already is left as it is (a byte the edit
    // did not change, or did not reach when its commit failed partway), and
    // one that holds anything else, or lies outside the file, means nothing
    // is written and the outcome names the first such position in the file.
    // When no position is left to write, the outcome says so. Otherwise each
    // position that holds its newValue gets its oldValue back, in the order
    // of the file, through the same commit as the edits (options.beforeCommit,
    // interruptions held, read back after the flush; nothing written in a dry
    // run). A position listed more than once must hold the newValue of its
    // last listing or the oldValue of its first, and gets the oldValue of its
    // first. The time taken is the same whatever the order of the writes. A
    // failure of the file is the result instead of an outcome.
    static Result<RevertOutcome> run(const std::filesystem::path& path, const EditListing& listing,
                                     const EditOptions& options = {});
};

}  // namespace talvane
