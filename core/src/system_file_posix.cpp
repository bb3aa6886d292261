// The file layer on POSIX systems: descriptors, pread and pwrite.
#ifndef _WIN32

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "finder_system_p.h"
#include "system_calls_p.h"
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

// What the program needs to know of a saved game it edits, and no more: its
// type and permissions, length, identity and owner, never its times (unless
// asked for: the search for saved games orders them by time). On Linux a file
// whose change time has been read gets a new, finer time from its next write,
// and on some file systems (ext4 without a journal) the flush that ends the
// edit then writes the file's own record to the disk as well as the bytes
// edited: one more wait on the disk for every edit, for a time nobody read.
struct SavedGameFacts {
    mode_t mode = 0;
    std::uint64_t length = 0;
    FileIdentity identity;
    FileOwner owner;
    // Whole seconds; read only when asked for.
    std::int64_t modified = 0;
};

SavedGameFacts savedGameFactsOf(const struct stat& info) {
    return {info.st_mode, static_cast<std::uint64_t>(info.st_size), identityOf(info),
            FileOwner{static_cast<std::uint32_t>(info.st_uid), static_cast<std::uint32_t>(info.st_gid)},
            static_cast<std::int64_t>(info.st_mtime)};
}

enum class Times : bool { Unread, Modified };

// The facts of the file at a path (at an open file with fd and an empty path;
// a link is followed); 0, or the error number.
int readFacts(int fd, const char* path, SavedGameFacts& facts, Times times = Times::Unread) {
#if defined(__linux__) && defined(STATX_INO)
    // statx gives 64-bit times to 32-bit programs too, whose time_t ends in
    // 2038.
    struct statx extended {};
    const unsigned int wanted = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_UID | STATX_GID |
                                (times == Times::Modified ? STATX_MTIME : 0u);
    const int flags = (*path == '\0' ? AT_EMPTY_PATH : 0) | AT_STATX_SYNC_AS_STAT;
    const int answered =
        detail::systemCall(SystemCall::Statx, [&] { return ::statx(fd, path, flags, wanted, &extended); });
    if (answered == 0 && (extended.stx_mask & wanted) == wanted) {
        facts.mode = static_cast<mode_t>(extended.stx_mode);
        facts.length = extended.stx_size;
        facts.identity = {static_cast<std::uint64_t>(makedev(extended.stx_dev_major, extended.stx_dev_minor)),
                          extended.stx_ino};
        facts.owner = FileOwner{extended.stx_uid, extended.stx_gid};
        facts.modified = extended.stx_mtime.tv_sec;
        return 0;
    }
    // A kernel or an emulator without statx, a sandbox that forbids it, or a
    // file system that left out some of the facts: the plain call below
    // answers instead.
    if (answered != 0 && errno != ENOSYS && errno != EPERM) {
        return errno;
    }
#else
    (void)times;
#endif
    struct stat info {};
    if (detail::systemCall(SystemCall::Stat,
                           [&] { return *path == '\0' ? ::fstat(fd, &info) : ::stat(path, &info); }) != 0) {
        return errno;
    }
    facts = savedGameFactsOf(info);
    return 0;
}

// What a refused type of file is called.
std::string refusedType(mode_t mode) {
    if (S_ISDIR(mode)) {
        return std::string(detail::kIsAFolder);
    }
    return "is not a regular file";
}

class DescriptorFile final : public FileBackend {
public:
    DescriptorFile(int fd, std::uint64_t length, FileIdentity identity, std::uint32_t permissions = 0600,
                   std::optional<FileOwner> owner = std::nullopt)
        : fd_(fd), length_(length), identity_(identity), permissions_(permissions), owner_(owner) {}
    ~DescriptorFile() override { (void)DescriptorFile::close(); }

    [[nodiscard]] std::uint64_t length() const override { return length_; }

    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t got = detail::systemCall(SystemCall::Read, [&] {
                return ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
            });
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
            const ssize_t put = detail::systemCall(SystemCall::Write, [&] {
                return ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            });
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
        const int result = detail::systemCall(SystemCall::Flush, [&] {
#if defined(__linux__)
            return ::fdatasync(fd_);
#else
            return ::fsync(fd_);
#endif
        });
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
        if (detail::systemCall(SystemCall::Close, [&] { return ::close(fd); }) != 0 && errno != EINTR) {
            return because("cannot be closed: " + errorText(errno));
        }
        return {};
    }

    [[nodiscard]] FileIdentity identity() const override {
        return identity_;
    }

    Result<std::uint64_t> currentLength() override {
        SavedGameFacts facts;
        if (const int code = readFacts(fd_, "", facts); code != 0) {
            return because("cannot be examined: " + errorText(code));
        }
        return facts.length;
    }

    [[nodiscard]] std::optional<std::uint32_t> permissions() const override {
        return permissions_;
    }

    [[nodiscard]] std::optional<FileOwner> owner() const override {
        return owner_;
    }

private:
    int fd_;
    std::uint64_t length_;
    FileIdentity identity_;
    std::uint32_t permissions_;
    std::optional<FileOwner> owner_;
};

// Locks the whole file for this open file, without waiting. False when
// another edit (another open file) holds a lock on it; a file system without
// locks counts as free.
bool lockForEdit(int fd) {
#if defined(F_OFD_SETLK)
    // Held by the open file itself, so it conflicts even with another open
    // file of this same process, and it ends when the file is closed.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end, however long the file gets
    int result = 0;
    do {
        result = detail::systemCall(SystemCall::Lock, [&] { return ::fcntl(fd, F_OFD_SETLK, &lock); });
    } while (result != 0 && errno == EINTR);
    return result == 0 || (errno != EAGAIN && errno != EACCES);
#else
    int result = 0;
    do {
        result = detail::systemCall(SystemCall::Lock, [&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
#endif
}

}  // namespace

Result<std::unique_ptr<FileBackend>> openSystemFile(const std::filesystem::path& path, AccessMode mode) {
    // Not blocking: opening a FIFO or some devices would wait for a partner.
    // Not a controlling terminal, and not handed on to programs this one
    // starts.
    const int access = mode == AccessMode::ReadWrite ? O_RDWR : O_RDONLY;
    int fd = -1;
    do {
        fd = detail::systemCall(SystemCall::Open,
                                [&] { return ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        switch (code) {
            case ENOENT: return because("does not exist");
            case EISDIR: return because(std::string(detail::kIsAFolder));
            case ENXIO:
            case ENODEV: return because("is not a regular file");
            default: break;
        }
        return because(std::string(mode == AccessMode::ReadWrite ? "cannot be opened for reading and writing: "
                                                                 : "cannot be opened for reading: ") +
                       errorText(code));
    }
    // What was opened is what counts, whatever the path leads to by now.
    SavedGameFacts info;
    std::string refusal;
    if (const int code = readFacts(fd, "", info); code != 0) {
        refusal = "cannot be examined: " + errorText(code);
    } else if (!S_ISREG(info.mode)) {
        refusal = refusedType(info.mode);
    } else if (info.length > kMaxSavedGameLength) {
        refusal = "is too large for this program: 4 GiB or more";
    } else if (mode == AccessMode::ReadWrite && !lockForEdit(fd)) {
        refusal =
            "is being edited by another run of Talvane (or another program holds a lock on it); nothing was written: "
            "try again when that edit has finished";
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    if (!refusal.empty()) {
        detail::closeDescriptor(fd);
        return because(std::move(refusal));
    }
    return std::unique_ptr<FileBackend>(std::make_unique<DescriptorFile>(
        fd, info.length, info.identity, static_cast<std::uint32_t>(info.mode & 0777), info.owner));
}

namespace detail {

namespace {

// Signals that came to another thread while they were held, by number, and
// whether any did.
volatile sig_atomic_t keptSignals[NSIG] = {};
volatile sig_atomic_t anyKept = 0;
// How many holders there are (in any thread): while there is one, a signal
// that comes is kept; otherwise it has its default action at once.
std::atomic<int> holders{0};
// The signals whose handler below was installed, for the program's life.
std::atomic<bool> caught[NSIG] = {};
// Each signal's handler is looked at once, until it is known for good:
// caught, or passed over (the program's own handler, an action other than
// the default, one that the C library keeps for itself).
enum class Looked : unsigned char { NotYet, Caught, PassedOver };
Looked looked[NSIG] = {};
std::atomic<bool> allLooked{false};
std::mutex looking;

// Whether the signal's default action ends the program (or stops it) and
// can be caught.
bool caughtWhileHeld(int sig) {
    switch (sig) {
        case SIGKILL:
        case SIGSTOP:
        case SIGCHLD:
        case SIGCONT:
        case SIGURG:
        case SIGWINCH: return false;
        default: return true;
    }
}

// Whether the signal's default action stops the program rather than ends it.
bool stops(int sig) {
    return sig == SIGTSTP || sig == SIGTTIN || sig == SIGTTOU;
}

// What a fault of the program itself raises.
bool raisedByFaults(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP || sig == SIGSYS;
}

// The signal's default action, from within its handler: the program stops
// (and the handler stays), or the action becomes the default one and the
// signal, held while the handler runs, takes effect as it returns. Made
// directly, not through the seam: this runs in the signal handler.
void actAsDefault(int sig) {
    if (stops(sig)) {
        ::raise(SIGSTOP);
        return;
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void keepSignal(int sig, siginfo_t* info, void* /*context*/) {
    if (raisedByFaults(sig) && info != nullptr && info->si_code > 0) {
        // A real fault of this program: it ends the program as ever, when
        // the faulting instruction runs again.
        ::signal(sig, SIG_DFL);
        return;
    }
    if (holders.load() == 0) {
        actAsDefault(sig);
        return;
    }
    keptSignals[sig] = 1;
    anyKept = 1;
}

// Installs the handler for every signal still left to its default action,
// looking at each signal until it is known for good: once every one is, an
// edit costs no call for each signal. 0, or the error number of a handler
// that could not be read or set (tried again next time).
int catchDefaultActions() {
    if (allLooked.load(std::memory_order_acquire)) {
        return 0;
    }
    const std::lock_guard lock(looking);
    int failed = 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (looked[sig] != Looked::NotYet) {
            continue;
        }
        if (!caughtWhileHeld(sig)) {
            looked[sig] = Looked::PassedOver;
            continue;
        }
        struct sigaction now {};
        if (systemCall(SystemCall::SignalAction, [&] { return ::sigaction(sig, nullptr, &now); }) != 0) {
            // EINVAL: one the C library (or an emulator) keeps for itself,
            // which no program can catch.
            if (errno == EINVAL) {
                looked[sig] = Looked::PassedOver;
            } else if (failed == 0) {
                failed = errno;
            }
            continue;
        }
        if (now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO) != 0) {
            looked[sig] = Looked::PassedOver;
            continue;
        }
        struct sigaction keep {};
        keep.sa_sigaction = keepSignal;
        keep.sa_flags = SA_SIGINFO | SA_RESTART;
        sigfillset(&keep.sa_mask);
        if (systemCall(SystemCall::SignalAction, [&] { return ::sigaction(sig, &keep, nullptr); }) != 0) {
            failed = failed != 0 ? failed : errno;
            continue;
        }
        caught[sig] = true;
        looked[sig] = Looked::Caught;
    }
    if (failed == 0) {
        allLooked.store(true, std::memory_order_release);
    }
    return failed;
}

// The thread's signal mask changed (pthread_sigmask, which gives its error
// rather than setting errno); 0, or the error number.
int changeMask(int how, const sigset_t* to, sigset_t* from) {
    return systemCall(SystemCall::HoldSignals,
                      [&] {
                          const int error = ::pthread_sigmask(how, to, from);
                          errno = error;
                          return error == 0 ? 0 : -1;
                      }) == 0
               ? 0
               : errno;
}

std::string notHeld(int error) {
    return "the signals that would interrupt it (Ctrl+C and the others) cannot be held off: " + errorText(error);
}

}  // namespace

HeldInterruptions::HeldInterruptions() {
    // Every signal: the system leaves SIGKILL and SIGSTOP out by itself. A
    // signal that a fault of this program raises (SIGSEGV, say) still ends
    // it at once.
    sigset_t held;
    sigfillset(&held);
    if (const int error = changeMask(SIG_BLOCK, &held, &previous_); error != 0) {
        failure_ = notHeld(error);
        return;
    }
    ++holders;
    if (const int error = catchDefaultActions(); error != 0) {
        // Another thread could take a signal and end the program: nothing
        // is held, and a signal that came meanwhile takes effect now.
        release();
        failure_ = notHeld(error);
    }
}

HeldInterruptions::~HeldInterruptions() {
    if (!failure_) {
        release();
    }
}

void HeldInterruptions::release() {
    const bool last = --holders == 0;
    // A signal that came to this thread meanwhile is delivered here, and has
    // its default action. Should the mask stay, the signals wait in this
    // thread: the writes are over, and nothing better can be done.
    (void)changeMask(SIG_SETMASK, &previous_, nullptr);
    if (last && anyKept != 0) {
        // And one that another thread kept: raised directly, once the writes
        // are done and there is nothing left to protect.
        anyKept = 0;
        for (int sig = 1; sig < NSIG; ++sig) {
            if (keptSignals[sig] != 0) {
                keptSignals[sig] = 0;
                ::raise(sig);
            }
        }
    }
}

bool HeldInterruptions::interruptionWaiting() const {
    sigset_t waiting;
    sigemptyset(&waiting);
    // Where the waiting ones cannot be read, those kept for another thread
    // still tell.
    const bool read = systemCall(SystemCall::HoldSignals, [&] { return ::sigpending(&waiting); }) == 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (caught[sig] && (keptSignals[sig] != 0 || (read && sigismember(&waiting, sig) == 1))) {
            return true;
        }
    }
    return false;
}

Result<std::optional<std::uint64_t>> fileSizeLimit() {
    rlimit limit{};
    if (systemCall(SystemCall::FileSizeLimit, [&] { return ::getrlimit(RLIMIT_FSIZE, &limit); }) != 0) {
        return because("this program's file-size limit (ulimit -f) cannot be read: " + errorText(errno));
    }
    if (limit.rlim_cur == RLIM_INFINITY) {
        return std::optional<std::uint64_t>();
    }
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(limit.rlim_cur));
}

Result<TemporaryFile> createTemporaryBeside(const std::filesystem::path& target,
                                            std::optional<std::uint32_t> permissions, std::optional<FileOwner> owner) {
    // mkostemp makes the file in one step that fails if anything stands at
    // the name, trying other names until one is free.
    // A short name of its own, so that it fits wherever a backup's name
    // does, even beside a saved game whose name is long.
    const std::string pattern = (target.parent_path() / (std::string(kTemporaryCopyPrefix) + "XXXXXX")).native();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = -1;
    do {
        fd = detail::systemCall(SystemCall::Create, [&] { return ::mkostemp(name.data(), O_CLOEXEC); });
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return FileFailure{target, "cannot be made: " + errorText(errno), false};
    }
    TemporaryFile made{std::filesystem::path(name.data()), nullptr};
    struct stat info {};
    // Made by the administrator for another user, the copy is that user's
    // (no other user can give a file away). The permission bits come after,
    // since a change of owner may clear some.
    const bool giveAway = owner && ::geteuid() == 0 && owner->user != 0;
    if (detail::systemCall(SystemCall::Stat, [&] { return ::fstat(fd, &info); }) != 0 ||
        (giveAway && detail::systemCall(SystemCall::SetOwner,
                                        [&] {
                                            return ::fchown(fd, static_cast<uid_t>(owner->user),
                                                            static_cast<gid_t>(owner->group));
                                        }) != 0) ||
        (permissions && detail::systemCall(SystemCall::SetOwner, [&] {
                            return ::fchmod(fd, static_cast<mode_t>(*permissions & 0777));
                        }) != 0)) {
        const int code = errno;
        closeDescriptor(fd);
        (void)detail::systemCall(SystemCall::Remove, [&] { return ::unlink(name.data()); });
        return FileFailure{made.path, "cannot be made: " + errorText(code), false};
    }
    made.file = std::make_unique<DescriptorFile>(fd, 0, identityOf(info), permissions.value_or(0600));
    return made;
}

void flushFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (const int dir = detail::systemCall(SystemCall::Open,
                                           [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        dir >= 0) {
        (void)detail::systemCall(SystemCall::Flush, [&] { return ::fsync(dir); });
        closeDescriptor(dir);
    }
}

Result<bool> nameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    int result = -1;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    result = detail::systemCall(SystemCall::Rename, [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    });
    if (result != 0 && errno == EEXIST) {
        return false;
    }
    // A file system that cannot rename without replacing: a second name,
    // which link() never puts over anything, then the first one goes.
    if (result != 0 && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return FileFailure{to, "cannot be made: " + errorText(errno), false};
    }
#endif
    if (result != 0) {
        if (detail::systemCall(SystemCall::Link, [&] { return ::link(from.c_str(), to.c_str()); }) != 0) {
            if (errno == EEXIST) {
                return false;
            }
            return FileFailure{to, "cannot be made: " + errorText(errno), false};
        }
        (void)detail::systemCall(SystemCall::Remove, [&] { return ::unlink(from.c_str()); });
    }
    // The new name on the disk too, as far as the folder lets itself be
    // flushed.
    flushFolderOf(to);
    return true;
}

bool removeFile(const std::filesystem::path& path) {
    return detail::systemCall(SystemCall::Remove, [&] { return ::unlink(path.c_str()); }) == 0;
}

Result<void> createNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    int fd = -1;
    do {
        fd = detail::systemCall(SystemCall::Create, [&] {
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        });
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST) {
            return because(std::string(kAlreadyExists));
        }
        return because("cannot be created: " + errorText(errno));
    }
    struct stat made {};
    const bool known = detail::systemCall(SystemCall::Stat, [&] { return ::fstat(fd, &made); }) == 0;
    DescriptorFile file(fd, 0, known ? identityOf(made) : FileIdentity{});
    Result<void> result = file.write(0, bytes);
    if (result) {
        result = file.flush();
    }
    if (Result<void> closed = file.close(); result && !closed) {
        result = std::move(closed);
    }
    if (result) {
        // Its name on the disk too, as far as the folder lets itself be
        // flushed.
        flushFolderOf(path);
        return result;
    }
    // Removes what was made, unless something else stands at the path by now.
    FileFailure failure = std::move(result).failure();
    struct stat now {};
    if (known && detail::systemCall(SystemCall::Stat, [&] { return ::lstat(path.c_str(), &now); }) == 0 &&
        identityOf(now) == identityOf(made) &&
        detail::systemCall(SystemCall::Remove, [&] { return ::unlink(path.c_str()); }) == 0) {
        failure.reason += "; the unfinished file was removed";
    } else {
        failure.reason += "; the unfinished file could not be removed";
        failure.partlyWritten = true;
    }
    return failure;
}

std::optional<bool> descriptorClosed(int fd) {
    if (detail::systemCall(SystemCall::CheckDescriptor, [&] { return ::fcntl(fd, F_GETFD); }) != -1) {
        return false;
    }
    if (errno == EBADF) {
        return true;
    }
    return std::nullopt;
}

void closeDescriptor(int fd) {
    // After EINTR the descriptor is gone all the same; trying again could
    // close another file.
    (void)detail::systemCall(SystemCall::Close, [&] { return ::close(fd); });
}

int openNullDevice(bool forReading) {
    return detail::systemCall(SystemCall::Open, [&] { return ::open("/dev/null", forReading ? O_RDONLY : O_WRONLY); });
}

std::optional<StandardStreamFile> regularFileOfStream(int stream) {
    SavedGameFacts facts;
    if (readFacts(stream, "", facts) != 0) {
        // It may be any file, the saved game too.
        return StandardStreamFile{FileIdentity{}, false, false};
    }
    if (!S_ISREG(facts.mode)) {
        return std::nullopt;
    }
    return StandardStreamFile{facts.identity};
}

bool nullDeviceInPlaceOf(int stream) {
    const int null = detail::systemCall(SystemCall::Open, [] { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); });
    if (null < 0) {
        return false;
    }
    const bool placed = detail::systemCall(SystemCall::Duplicate, [&] { return ::dup2(null, stream); }) == stream;
    if (null != stream) {
        closeDescriptor(null);
    }
    return placed;
}

std::optional<std::string> flushStream(int stream) {
    // A stream that cannot be examined is flushed as a file would be.
    if (const std::optional<StandardStreamFile> file = regularFileOfStream(stream); !file) {
        return std::nullopt;
    }
    int done = 0;
    do {
        done = detail::systemCall(SystemCall::Flush, [&] { return ::fsync(stream); });
    } while (done != 0 && errno == EINTR);
    if (done == 0) {
        return std::nullopt;
    }
    return errorText(errno);
}

std::optional<FileFacts> fileFacts(const std::filesystem::path& path) {
    SavedGameFacts read;
    if (readFacts(AT_FDCWD, path.c_str(), read, Times::Modified) != 0) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = read.length;
    facts.modified = std::chrono::sys_seconds(std::chrono::seconds(read.modified));
    facts.identity = read.identity;
    return facts;
}

std::vector<std::filesystem::path> fixedDrives() {
    return {};
}

std::optional<std::filesystem::path> wineDosPath(const std::string&) {
    return std::nullopt;
}

bool isReparsePoint(const std::filesystem::path&) {
    return false;
}

bool leadsOutside(const std::filesystem::path&, const std::filesystem::path&) {
    return false;
}

Result<std::optional<FileIdentity>> identityAt(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::optional<FileIdentity>();  // names no file (an empty path would mean the open file)
    }
    SavedGameFacts facts;
    if (const int code = readFacts(AT_FDCWD, path.c_str(), facts); code != 0) {
        if (code == ENOENT || code == ENOTDIR) {
            return std::optional<FileIdentity>();
        }
        return because("cannot be examined: " + errorText(code));
    }
    return std::optional<FileIdentity>(facts.identity);
}

}  // namespace detail
}  // namespace talvane

#endif
