// The calls to the operating system that the core's system layer makes
// through its seam, by name (POSIX systems). A test build can make any of them fail as the
// system would (core/testing/failing_system_call.h), to see that the
// fallback or the failure behind it works.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvane {

enum class SystemCall : std::uint8_t {
    // Linux: a file's facts (statx); where it is missing or refused, the
    // layer asks the older call instead.
    Statx,
    // Opening the saved game (open).
    Open,
    // Reading and writing its bytes at a position (pread, pwrite).
    Read,
    Write,
    // Putting what was written on the disk (fdatasync, or fsync).
    Flush,
    // Locking it for the edit (an open file's lock, or flock).
    Lock,
    // Linux: the list of running processes (opening /proc), and what one of
    // them says of itself (its program file, current folder, command line
    // and environment), for the look for the game running.
    ListProcesses,
    ReadProcess,
    Count
};

inline constexpr std::size_t kSystemCallCount = static_cast<std::size_t>(SystemCall::Count);

}  // namespace talvane
