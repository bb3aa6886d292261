// What an edit wrote to a saved game, and what it left the saved game as:
// all that undoing it takes (RevertEdit). The window keeps one for each edit
// it made; the command line's --list writes one as text, and revert reads it
// back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/saved_game_file.h"

namespace talvane {

struct EditListing {
    // The saved game's file name, without its folder, as the edit was given
    // it (UTF-8); empty when not known.
    std::string name = {};
    // The file the edit wrote to, found through the file it opened; nothing
    // when not known (a listing read back from its text).
    std::optional<FileIdentity> identity = std::nullopt;
    // The length of the file after the edit (no edit changes it); nothing
    // when not known.
    std::optional<std::uint64_t> length = std::nullopt;
    // The CRC-32 of the file as the edit left it; nothing when not known
    // (after an edit that failed partway no one knows what the file holds).
    std::optional<std::uint32_t> checksum = std::nullopt;
    // Every byte the edit wrote, with the value it had (EditOutcome::writes),
    // in any order; for an edit that failed partway, every byte it set out to
    // write.
    std::vector<ByteWrite> writes = {};

    // The state the edit left the file in, when both its length and its
    // checksum are known.
    [[nodiscard]] std::optional<FileState> state() const {
        if (length && checksum) {
            return FileState{*length, *checksum};
        }
        return std::nullopt;
    }
};

}  // namespace talvane
