// Operating-system pieces of the file layer that the rest of the program does
// not see: holding interruptions during a commit, the file-size limit, making
// a new file, and finding where a path leads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <signal.h>
#endif

#include "core/result.h"
#include "core/saved_game_file.h"
#include "core/standard_streams.h"

namespace talvane::detail {

// While one lives, every signal that can be held is held for the calling
// thread: all but SIGKILL and SIGSTOP, so every one whose default action
// ends the program (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM,
// SIGXCPU, SIGXFSZ, the real-time ones ...). So that another thread (a window
// toolkit's, say) cannot take one sent to the process and end it, each of
// those whose action is still the default one is caught, by a handler
// installed the first time one is made and kept for the program's life: it
// keeps the signal while one lives and otherwise acts as the default action
// does (ends or stops the program), so that holding costs no call for each
// signal. On Windows, Ctrl+C and Ctrl+Break are held for the process. Any
// that came meanwhile take effect when it ends.
//
// Where the system will not hold them (the mask or a handler cannot be set),
// nothing is held and failure() says why: the caller then writes nothing,
// since a signal could end the program halfway through its writes. A handler
// that could not be set is tried again by the next one made.
class HeldInterruptions {
public:
    HeldInterruptions();
    HeldInterruptions(const HeldInterruptions&) = delete;
    HeldInterruptions& operator=(const HeldInterruptions&) = delete;
    ~HeldInterruptions();

    // Why the interruptions are not held ("... cannot be held off: " and the
    // system's reason); nothing when they are.
    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

    // Whether a signal (or Ctrl+C) has come since and waits to take effect:
    // a long task done while they are held, such as a backup copy, stops
    // early and cleans up instead of keeping the user waiting.
    [[nodiscard]] bool interruptionWaiting() const;

private:
    void release();

    std::optional<std::string> failure_;
#ifndef _WIN32
    sigset_t previous_{};
#endif
};

// How many bytes from its start this process may write into a file (the
// file-size limit, RLIMIT_FSIZE); nothing when there is no limit. A write
// past it fails, and on POSIX systems also ends the program with SIGXFSZ. A
// limit that cannot be read is a failure ("this program's file-size limit
// (ulimit -f) cannot be read: " and the system's reason), and the caller
// writes nothing.
Result<std::optional<std::uint64_t>> fileSizeLimit();

// A new file with a name of its own, beside the file it is meant to become.
struct TemporaryFile {
    std::filesystem::path path;
    std::unique_ptr<FileBackend> file;
};

// How the name of such a new file begins.
inline constexpr std::string_view kTemporaryCopyPrefix = "talvane-copy-";

// Makes a new, empty file in target's folder, with a short name that is
// nobody else's (kTemporaryCopyPrefix and a few more characters). permissions (POSIX systems) become its
// permission bits, set through the open file; owner (POSIX systems, when
// the program runs as the administrator) becomes its owner.
Result<TemporaryFile> createTemporaryBeside(const std::filesystem::path& target,
                                            std::optional<std::uint32_t> permissions,
                                            std::optional<FileOwner> owner = std::nullopt);

// Has the system put the folder that holds path on the disk (its names),
// where the folder lets itself be flushed (POSIX systems).
void flushFolderOf(const std::filesystem::path& path);

// The reason openSystemFile gives for a folder.
inline constexpr std::string_view kIsAFolder = "is a folder, not a saved game";

// The reason createNewFile gives when something stands at the path.
inline constexpr std::string_view kAlreadyExists = "already exists; it is left as it is";

// Gives the closed file at from the name to, in one step and only if nothing
// (a link included) stands at to: false, and from left as it was, when
// something does.
Result<bool> nameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the file at path (not a folder); false when it cannot.
bool removeFile(const std::filesystem::path& path);

// Makes a file that must not exist yet (a symbolic link standing at the path
// counts as existing and is not followed), in one step, writes the bytes and
// has them put on the disk. If anything fails after the file was made, the
// file is removed again.
Result<void> createNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Where the path leads now (a symbolic link is followed), nothing when it
// leads nowhere.
Result<std::optional<FileIdentity>> identityAt(const std::filesystem::path& path);

// The standard streams' questions (standard_streams.cpp decides what to do
// with the answers).

// POSIX systems: whether descriptor fd (0, 1 or 2) is closed; nothing when
// the system cannot tell. False on Windows.
std::optional<bool> descriptorClosed(int fd);

// POSIX systems: closes descriptor fd, as a clean-up does: a failure is not
// reported, since the descriptor is gone all the same. Nothing on Windows.
void closeDescriptor(int fd);

// POSIX systems: opens the null device, for reading or writing, as the
// lowest free descriptor; that descriptor, or -1. -1 on Windows.
int openNullDevice(bool forReading);

// The regular file on a disk that standard output (1) or error (2) writes
// into; nothing when it is a terminal, a pipe, a device or no stream at all.
// A stream whose kind or identity the system cannot give may be any file:
// one whose identity is not known.
std::optional<StandardStreamFile> regularFileOfStream(int stream);

// Puts the null device in place of standard output (1) or error (2); false
// when it cannot be opened or put there.
bool nullDeviceInPlaceOf(int stream);

// Has the system put what was written to standard output (1) or error (2)
// on the disk, when it is a regular file; why it failed, if it did. A stream
// whose kind the system cannot give is flushed as a file would be, and a
// failure then is said, whatever the stream turns out to be.
std::optional<std::string> flushStream(int stream);

// Called between the runs a commit writes, when set. Only a test build of the
// command line sets it, to slow a commit down; it cannot change what is
// written.
extern void (*pauseBetweenCommittedRuns)();

}  // namespace talvane::detail
