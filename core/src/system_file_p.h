// Operating-system pieces of the file layer that the rest of the program does
// not see: holding interruptions during a commit, making a new file, and
// finding where a path leads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#ifndef _WIN32
#include <signal.h>
#endif

#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane::detail {

// While one lives, SIGINT, SIGTERM and SIGHUP are held for the calling
// thread (on Windows, Ctrl+C and Ctrl+Break for the process); any that came
// meanwhile take effect when it ends.
class HeldInterruptions {
public:
    HeldInterruptions();
    HeldInterruptions(const HeldInterruptions&) = delete;
    HeldInterruptions& operator=(const HeldInterruptions&) = delete;
    ~HeldInterruptions();

private:
#ifndef _WIN32
    sigset_t previous_{};
#endif
};

// Makes a file that must not exist yet (a symbolic link standing at the path
// counts as existing and is not followed), in one step, writes the bytes and
// has them put on the disk. If anything fails after the file was made, the
// file is removed again.
Result<void> createNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Where the path leads now (a symbolic link is followed), nothing when it
// leads nowhere.
Result<std::optional<FileIdentity>> identityAt(const std::filesystem::path& path);

// Called between the runs a commit writes, when set. Only a test build of the
// command line sets it, to slow a commit down; it cannot change what is
// written.
extern void (*pauseBetweenCommittedRuns)();

}  // namespace talvane::detail
