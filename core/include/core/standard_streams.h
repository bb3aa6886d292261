// Set-up that each of the program's executables makes first thing, and what
// the standard streams write into.
#pragma once

#include <optional>
#include <string>

#include "core/saved_game_file.h"

namespace talvane {

// Makes sure that descriptors 0, 1 and 2 (standard input, output and error)
// are open, opening the null device in place of any that is closed. Without
// this, a program started with one of them closed (say `2>&-`) would get the
// saved game as that descriptor when it opens it, and the messages meant for
// that stream would be written into the saved game. Does nothing on Windows,
// where files never take the place of the standard handles.
void ensureStandardDescriptors();

// Whether ensureStandardDescriptors found standard output (1) or error (2)
// closed and put the null device in its place: what is written there goes
// nowhere.
bool standardStreamWasClosed(int stream);

// A file on a disk that standard output or error writes into, as far as it
// can be told. On Windows under Wine, a standard handle made from a Unix
// descriptor gives its file index without its volume, or nothing at all.
struct StandardStreamFile {
    FileIdentity identity;
    bool volumeKnown = true;
    bool indexKnown = true;

    // Whether this may be the file: always, unless what is known of it tells
    // the two apart.
    [[nodiscard]] bool mayBe(const FileIdentity& file) const {
        return (!indexKnown || identity.index == file.index) && (!volumeKnown || identity.volume == file.volume);
    }
    // Whether its whole identity is known.
    [[nodiscard]] bool known() const { return volumeKnown && indexKnown; }
};

// The file that standard output (1) or error (2) writes into, when it is a
// regular file (redirected into one, say `> FILE` or `1<> FILE`); nothing
// when it is a terminal, a pipe, a device or closed.
std::optional<StandardStreamFile> standardStreamFile(int stream);

// Puts the null device in place of standard output (1) or error (2): nothing
// written there afterwards, a refusal's message included, reaches the file
// it was. Ends the program at once (status 1) if the null device cannot be
// opened, rather than write on.
void silenceStandardStream(int stream);

// When standard output (1) or error (2) is a regular file, has the system put
// every byte written to it so far on the disk; nothing to do for a terminal,
// a pipe or a device. Why it failed, if it did.
std::optional<std::string> flushStandardStreamToDisk(int stream);

}  // namespace talvane
