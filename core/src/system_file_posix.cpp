// The file layer on POSIX systems: descriptors, pread and pwrite.
#ifndef _WIN32

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "system_file_p.h"

// Saved games up to kMaxSavedGameLength, on 32-bit systems too: the build
// asks for 64-bit file offsets (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) >= sizeof(std::uint64_t), "file offsets must reach past 4 GiB");

namespace talvane {
namespace {

std::string errorText(int code) {
    return std::generic_category().message(code);
}

FileFailure because(std::string reason) {
    return FileFailure{{}, std::move(reason), false};
}

FileIdentity identityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// What a refused type of file is called.
std::string refusedType(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a folder, not a saved game";
    }
    return "is not a regular file";
}

class DescriptorFile final : public FileBackend {
public:
    DescriptorFile(int fd, std::uint64_t length, FileIdentity identity)
        : fd_(fd), length_(length), identity_(identity) {}
    ~DescriptorFile() override { (void)DescriptorFile::close(); }

    [[nodiscard]] std::uint64_t length() const override { return length_; }

    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t got = ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return because("cannot be read: " + errorText(errno));
            }
            if (got == 0) {
                return because("cannot be read: the file is shorter than when it was opened");
            }
            done += static_cast<std::size_t>(got);
        }
        return {};
    }

    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put =
                ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return because("cannot be written: " + errorText(put < 0 ? errno : EIO));
            }
            done += static_cast<std::size_t>(put);
        }
        return {};
    }

    Result<void> flush() override {
#if defined(__linux__)
        const int result = ::fdatasync(fd_);
#else
        const int result = ::fsync(fd_);
#endif
        if (result != 0) {
            return because("cannot be put on the disk: " + errorText(errno));
        }
        return {};
    }

    Result<void> close() override {
        if (fd_ < 0) {
            return {};
        }
        const int fd = fd_;
        fd_ = -1;
        // After EINTR the descriptor is gone all the same on the systems this
        // program runs on; trying again could close another file.
        if (::close(fd) != 0 && errno != EINTR) {
            return because("cannot be closed: " + errorText(errno));
        }
        return {};
    }

    [[nodiscard]] FileIdentity identity() const override {
        return identity_;
    }

private:
    int fd_;
    std::uint64_t length_;
    FileIdentity identity_;
};

}  // namespace

Result<std::unique_ptr<FileBackend>> openSystemFile(const std::filesystem::path& path, AccessMode mode) {
    // Not blocking: opening a FIFO or some devices would wait for a partner.
    // Not a controlling terminal, and not handed on to programs this one
    // starts.
    const int access = mode == AccessMode::ReadWrite ? O_RDWR : O_RDONLY;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        switch (code) {
            case ENOENT: return because("does not exist");
            case EISDIR: return because("is a folder, not a saved game");
            case ENXIO:
            case ENODEV: return because("is not a regular file");
            default: break;
        }
        return because(std::string(mode == AccessMode::ReadWrite ? "cannot be opened for reading and writing: "
                                                                 : "cannot be opened for reading: ") +
                       errorText(code));
    }
    // What was opened is what counts, whatever the path leads to by now.
    struct stat info {};
    std::string refusal;
    if (::fstat(fd, &info) != 0) {
        refusal = "cannot be examined: " + errorText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        refusal = refusedType(info.st_mode);
    } else if (static_cast<std::uint64_t>(info.st_size) > kMaxSavedGameLength) {
        refusal = "is too large for this program: 4 GiB or more";
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    if (!refusal.empty()) {
        ::close(fd);
        return because(std::move(refusal));
    }
    return std::unique_ptr<FileBackend>(
        std::make_unique<DescriptorFile>(fd, static_cast<std::uint64_t>(info.st_size), identityOf(info)));
}

namespace detail {

HeldInterruptions::HeldInterruptions() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

HeldInterruptions::~HeldInterruptions() {
    // A signal that came meanwhile is delivered here.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

Result<void> createNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST) {
            return because("already exists; it is left as it is");
        }
        return because("cannot be created: " + errorText(errno));
    }
    struct stat made {};
    const bool known = ::fstat(fd, &made) == 0;
    DescriptorFile file(fd, 0, known ? identityOf(made) : FileIdentity{});
    Result<void> result = file.write(0, bytes);
    if (result) {
        result = file.flush();
    }
    if (Result<void> closed = file.close(); result && !closed) {
        result = std::move(closed);
    }
    if (result) {
        return result;
    }
    // Removes what was made, unless something else stands at the path by now.
    FileFailure failure = std::move(result).failure();
    struct stat now {};
    if (known && ::lstat(path.c_str(), &now) == 0 && identityOf(now) == identityOf(made) &&
        ::unlink(path.c_str()) == 0) {
        failure.reason += "; the unfinished file was removed";
    } else {
        failure.reason += "; the unfinished file could not be removed";
        failure.partlyWritten = true;
    }
    return failure;
}

Result<std::optional<FileIdentity>> identityAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::optional<FileIdentity>();
        }
        return because("cannot be examined: " + errorText(errno));
    }
    return std::optional<FileIdentity>(identityOf(info));
}

}  // namespace detail
}  // namespace talvane

#endif
