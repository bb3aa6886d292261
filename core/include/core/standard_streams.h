// Set-up that each of the program's executables makes first thing.
#pragma once

#include <optional>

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

// The file that standard output (1) or error (2) writes into, when it is a
// regular file (redirected into one, say `> FILE` or `1<> FILE`); nothing
// when it is a terminal, a pipe, a device or closed.
std::optional<FileIdentity> standardStreamFile(int stream);

}  // namespace talvane
