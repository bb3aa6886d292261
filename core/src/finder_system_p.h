// The operating system's part of the saved-game search: what a file is (size,
// time of last change, identity), which drives Windows has, and where a
// Windows folder lies on the Unix side when the program runs under Wine.
// Each platform's system layer (system_file_posix.cpp, system_file_windows.cpp)
// answers them, with the same calls and the same identity as the file layer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/saved_game_file.h"

namespace talvane::detail {

struct FileFacts {
    std::uint64_t size = 0;
    // Whole seconds, for any date a file system can hold (beyond 2262 too).
    std::chrono::sys_seconds modified{};
    FileIdentity identity;
};

// The facts of the file path leads to (a link is followed); none when there
// is no file there that can be examined.
std::optional<FileFacts> fileFacts(const std::filesystem::path& path);

// Windows: the root folders of the fixed drives ("C:\\", "D:\\" ...). Empty
// elsewhere.
std::vector<std::filesystem::path> fixedDrives();

// Under Wine, the Windows path ("Z:\\home\\me") that a Unix path stands for,
// by Wine's own translation (the drive that maps the nearest folder above
// it); none on Windows itself, on other systems, and for a path no drive
// reaches.
std::optional<std::filesystem::path> wineDosPath(const std::string& unixPath);

// Windows: true when what path leads to, after every link, junction or (under
// Wine, whose final paths follow them) Unix symbolic link, lies outside
// root; a path whose end cannot be found counts as outside. False
// elsewhere.
bool leadsOutside(const std::filesystem::path& path, const std::filesystem::path& root);

// Windows: true when path is a reparse point (a link or junction, or under
// Wine a Unix symbolic link). False elsewhere: there the directory entry
// tells.
bool isReparsePoint(const std::filesystem::path& path);

}  // namespace talvane::detail
