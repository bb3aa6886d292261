// The calls to the operating system that the core's system layer makes
// through its seam, by name, with the POSIX calls and the Windows ones each
// stands for. A test build can make any of them fail as the system would
// (core/testing/failing_system_call.h), with an error number on POSIX
// systems and a Windows error code on Windows, to see that the fallback or
// the failure behind it works.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvane {

enum class SystemCall : std::uint8_t {
    // Linux: a file's facts (statx); where it is missing or refused, the
    // layer asks the older call instead.
    Statx,
    // The older call for a file's facts, where statx is missing or refused
    // and on other systems (stat, fstat, lstat). Windows: what an open file
    // or a path is (GetFileType, GetFileInformationByHandle and its Ex form,
    // GetFileSizeEx, GetFileAttributesW, GetFinalPathNameByHandleW).
    Stat,
    // Opening a file or folder that exists (open; CreateFileW, and _open for
    // the null device): the saved game, a listing, a launcher's settings,
    // the null device.
    Open,
    // Making a new file (a backup, the copy a commit writes, a listing):
    // mkostemp, open; CreateFileW.
    Create,
    // Reading and writing its bytes at a position (pread, pwrite; ReadFile,
    // WriteFile).
    Read,
    Write,
    // Putting what was written on the disk (fdatasync, or fsync;
    // FlushFileBuffers).
    Flush,
    // Locking it for the edit (an open file's lock, or flock; LockFileEx).
    Lock,
    // Closing a file, a folder or a listing of one (close, closedir;
    // CloseHandle, _close).
    Close,
    // Giving a new file its owner and permissions (fchown, fchmod).
    SetOwner,
    // Giving a file a new name without replacing anything there (Linux:
    // renameat2; Windows: MoveFileExW over the placeholder). Where the file
    // system cannot, the POSIX layer gives it a second name (link) and
    // removes the first (unlink; Windows: DeleteFileW, or the file removed
    // through its handle).
    Rename,
    Link,
    Remove,
    // The standard streams: whether a descriptor is open (POSIX: fcntl), or
    // which handle a stream is (Windows: GetStdHandle); and the null device
    // put in place of one (dup2; Windows: _dup2 and SetStdHandle).
    CheckDescriptor,
    Duplicate,
    // Holding the interruptions while a commit writes: the calling thread's
    // signal mask and the signals that wait (pthread_sigmask, sigpending);
    // Windows: the console's handler that holds Ctrl+C and Ctrl+Break
    // (SetConsoleCtrlHandler).
    HoldSignals,
    // POSIX systems: a signal's action read and set (sigaction), for the
    // handler that keeps a signal another thread takes while they are held.
    SignalAction,
    // POSIX systems: how far this process may write into a file, its
    // file-size limit (getrlimit).
    FileSizeLimit,
    // Windows: the drives there are, and which of them are fixed disks
    // (GetLogicalDrives, GetDriveTypeW), for the search for saved games.
    ListDrives,
    // Windows under Wine: the Windows path that a Unix path stands for
    // (wine_get_dos_file_name, found with GetModuleHandleW and
    // GetProcAddress).
    WinePath,
    // The list of running processes (Linux: /proc opened and its entries
    // read, with open, dup, fdopendir and readdir; Windows: the system's
    // process list, NtQuerySystemInformation found with GetModuleHandleW and
    // GetProcAddress), and what one of them says of itself (its program
    // file, and on Linux its current folder, command line, environment and
    // its user's home folder, getpwuid_r), for the look for the game
    // running.
    ListProcesses,
    ReadProcess,
    Count
};

inline constexpr std::size_t kSystemCallCount = static_cast<std::size_t>(SystemCall::Count);

}  // namespace talvane
