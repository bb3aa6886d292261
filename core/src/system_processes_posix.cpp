// The running processes on POSIX systems: on Linux each one's folder in
// /proc (its program file, current folder, command line and environment).
// Elsewhere none are listed.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

#include "system_calls_p.h"
#include "system_file_p.h"
#include "system_processes_p.h"

namespace talvane::detail {
namespace {

#if defined(__linux__)

// The longest command line and environment read; the rest is passed over.
constexpr std::size_t kMostRead = 256 * 1024;

// Where a link of the process's folder leads; none when it cannot be read.
std::optional<std::filesystem::path> linkAt(int folder, const std::string& name) {
    std::array<char, 4096> target{};
    const ssize_t length = systemCall(SystemCall::ReadProcess,
                                      [&] { return ::readlinkat(folder, name.c_str(), target.data(), target.size()); });
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    std::string_view text(target.data(), static_cast<std::size_t>(length));
    // A program file replaced or removed since it was started.
    constexpr std::string_view kDeleted = " (deleted)";
    if (text.ends_with(kDeleted)) {
        text.remove_suffix(kDeleted.size());
    }
    if (!text.starts_with('/')) {
        return std::nullopt;  // not a path: a kernel thread's, say
    }
    return std::filesystem::path(text);
}

// A file of the process's folder, up to kMostRead bytes.
std::optional<std::string> fileAt(int folder, const std::string& name) {
    int fd = -1;
    do {
        fd = systemCall(SystemCall::ReadProcess,
                        [&] { return ::openat(folder, name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK); });
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 4096> chunk{};
    while (text.size() < kMostRead) {
        const ssize_t got = systemCall(SystemCall::ReadProcess, [&] { return ::read(fd, chunk.data(), chunk.size()); });
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            closeDescriptor(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    closeDescriptor(fd);
    return text;
}

// Words separated by NUL bytes, as /proc gives a command line or an
// environment.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    while (!text.empty()) {
        const auto end = text.find('\0');
        result.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return result;
}

class ProcProcess final : public RunningProcess {
public:
    ProcProcess(int table, std::uint64_t id, std::string name) : table_(table), id_(id), name_(std::move(name)) {}

    [[nodiscard]] std::uint64_t id() const override { return id_; }
    std::optional<std::filesystem::path> program() override { return linkAt(table_, name_ + "/exe"); }
    std::optional<std::filesystem::path> folder() override { return linkAt(table_, name_ + "/cwd"); }

    std::optional<std::vector<std::string>> arguments() override {
        const std::optional<std::string> text = fileAt(table_, name_ + "/cmdline");
        if (!text) {
            return std::nullopt;
        }
        return words(*text);
    }

    std::optional<std::string> environment(std::string_view name) override {
        if (!environment_) {
            const std::optional<std::string> text = fileAt(table_, name_ + "/environ");
            if (!text) {
                return std::nullopt;
            }
            environment_ = words(*text);
        }
        for (const std::string& entry : *environment_) {
            if (entry.size() > name.size() + 1 && entry.starts_with(name) && entry[name.size()] == '=') {
                return entry.substr(name.size() + 1);
            }
        }
        return std::nullopt;
    }

    std::optional<std::filesystem::path> userHome() override {
        struct stat info {};
        if (systemCall(SystemCall::ReadProcess, [&] { return ::fstatat(table_, name_.c_str(), &info, 0); }) != 0) {
            return std::nullopt;
        }
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        // getpwuid_r gives its error rather than setting errno.
        if (systemCall(SystemCall::ReadProcess,
                       [&] { return ::getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found); }) != 0 ||
            found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
            return std::nullopt;
        }
        return std::filesystem::path(found->pw_dir);
    }

private:
    int table_;
    std::uint64_t id_;
    std::string name_;
    std::optional<std::vector<std::string>> environment_;
};

#endif

}  // namespace

void forEachProcess(const ProcessTable& table, const std::function<bool(RunningProcess&)>& visit) {
#if defined(__linux__)
    const int folder = systemCall(SystemCall::ListProcesses,
                                  [&] { return ::open(table.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folder < 0) {
        return;
    }
    // A second descriptor for the listing: closedir closes it.
    const int listed = systemCall(SystemCall::ListProcesses, [&] { return ::dup(folder); });
    DIR* entries = listed < 0 ? nullptr : systemCall(SystemCall::ListProcesses, static_cast<DIR*>(nullptr), [&] {
        return ::fdopendir(listed);
    });
    if (entries == nullptr) {
        if (listed >= 0) {
            closeDescriptor(listed);
        }
        closeDescriptor(folder);
        return;
    }
    // An entry that cannot be read ends the listing: the processes after it
    // are passed over, as those that cannot be read are.
    while (const dirent* entry = systemCall(SystemCall::ListProcesses, static_cast<dirent*>(nullptr),
                                            [&] { return ::readdir(entries); })) {
        const std::string_view name(entry->d_name);
        std::uint64_t id = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
        if (error != std::errc() || end != name.data() + name.size() || id == table.self || id == table.parent) {
            continue;
        }
        ProcProcess process(folder, id, std::string(name));
        if (visit(process)) {
            break;
        }
    }
    (void)systemCall(SystemCall::Close, [&] { return ::closedir(entries); });
    closeDescriptor(folder);
#else
    (void)table;
    (void)visit;
#endif
}

std::uint64_t thisProcessId() {
    return static_cast<std::uint64_t>(::getpid());
}

std::uint64_t parentProcessId() {
    return static_cast<std::uint64_t>(::getppid());
}

}  // namespace talvane::detail

#endif
