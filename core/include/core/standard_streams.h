// Set-up that each of the program's executables makes first thing.
#pragma once

namespace talvane {

// Makes sure that descriptors 0, 1 and 2 (standard input, output and error)
// are open, opening the null device in place of any that is closed. Without
// this, a program started with one of them closed (say `2>&-`) would get the
// saved game as that descriptor when it opens it, and the messages meant for
// that stream would be written into the saved game. Does nothing on Windows,
// where files never take the place of the standard handles.
void ensureStandardDescriptors();

}  // namespace talvane
