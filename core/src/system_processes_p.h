// The operating system's part of the look for a running game: the running
// processes and what each says of itself, read only as far as asked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/running_game.h"

namespace talvane::detail {

// One running process. Each fact is read when first asked for; none when
// it cannot be read (another user's process, one that has ended meanwhile).
class RunningProcess {
public:
    RunningProcess() = default;
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    virtual ~RunningProcess() = default;

    [[nodiscard]] virtual std::uint64_t id() const = 0;
    // Its program file.
    virtual std::optional<std::filesystem::path> program() = 0;
    // POSIX systems: its current folder.
    virtual std::optional<std::filesystem::path> folder() { return std::nullopt; }
    // POSIX systems: its command line, word by word.
    virtual std::optional<std::vector<std::string>> arguments() { return std::nullopt; }
    // POSIX systems: one of its environment variables; none when it is not
    // set, or empty.
    virtual std::optional<std::string> environment(std::string_view /*name*/) { return std::nullopt; }
    // POSIX systems: the home folder of the user it runs as.
    virtual std::optional<std::filesystem::path> userHome() { return std::nullopt; }
};

// Calls visit for each running process of the table but its self and
// parent (for a parent of 0, the one that started self), until visit
// returns true. Processes that cannot be listed are
// passed over.
void forEachProcess(const ProcessTable& table, const std::function<bool(RunningProcess&)>& visit);

// This process and the one that started it (0 on Windows, where
// forEachProcess finds it in the same snapshot as the processes it visits).
std::uint64_t thisProcessId();
std::uint64_t parentProcessId();

}  // namespace talvane::detail
