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
    // The older call for a file's facts, where statx is missing or refused
    // and on other systems (stat, fstat, lstat).
    Stat,
    // Opening a file or folder that exists (open): the saved game, a
    // listing, a launcher's settings, the null device.
    Open,
    // Making a new file (a backup, the copy a commit writes, a listing).
    Create,
    // Reading and writing its bytes at a position (pread, pwrite).
    Read,
    Write,
    // Putting what was written on the disk (fdatasync, or fsync).
    Flush,
    // Locking it for the edit (an open file's lock, or flock).
    Lock,
    // Closing a file.
    Close,
    // Giving a new file its owner and permissions (fchown, fchmod).
    SetOwner,
    // Linux: giving a file a new name without replacing anything there
    // (renameat2); where the file system cannot, the layer gives it a second
    // name (link) and removes the first (unlink).
    Rename,
    Link,
    Remove,
    // The standard streams: whether a descriptor is open (fcntl), and the
    // null device put in place of one (dup2).
    CheckDescriptor,
    Duplicate,
    // Linux: the list of running processes (opening /proc), and what one of
    // them says of itself (its program file, current folder, command line
    // and environment), for the look for the game running.
    ListProcesses,
    ReadProcess,
    Count
};

inline constexpr std::size_t kSystemCallCount = static_cast<std::size_t>(SystemCall::Count);

}  // namespace talvane
