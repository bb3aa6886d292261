// The real talvane-cli, started as a user or a script would start it: with
// standard streams closed, with the saved game's path swapped under it by
// another process, and interrupted by signals while it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "fault_support.h"

// Made by the build: kEmulator.
#include "emulator.h"

namespace talvane::faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// How a started program ended.
struct Ended {
    int status = -1;  // exit status, or -1
    int signal = 0;   // the signal that ended it, or 0
    bool hung = false;
    std::string out;
    std::string err;
};

// A program started with its standard streams on pipes, or closed. The
// constructor returns only once the new process runs the program (or has
// failed to start it), so that a signal sent afterwards reaches the program
// under test, never the copy of this test that is about to become it.
class Child {
public:
    // inChild runs in the new process just before the program starts (to
    // set limits, say); it must allocate nothing.
    Child(const std::string& program, const std::vector<std::string>& args, const std::string& input,
          const std::set<int>& closed = {}, const std::function<void()>& inChild = {}) {
        // Everything the new process needs is made here, before the fork:
        // between fork and exec it allocates nothing.
        std::vector<char*> argv;
        for (const char* const* word = kEmulator; *word != nullptr; ++word) {
            argv.push_back(const_cast<char*>(*word));
        }
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        const std::vector<int> toClose(closed.begin(), closed.end());

        int in[2], out[2], err[2], started[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0 || ::pipe2(started, O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipes");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("no fork");
        }
        if (pid_ == 0) {
            ::close(started[0]);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
                ::close(fd);
            }
            // Only standard streams are closed: the pipe that tells the start
            // lies above them.
            for (int fd : toClose) {
                ::close(fd);
            }
            // No core dumps from the signals sent to it.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            if (inChild) {
                inChild();
            }
            // Through the build's emulator, if it has one. On success the
            // pipe closes with the exec; on failure it carries errno.
            ::execv(argv.front(), argv.data());
            const int error = errno;
            (void)!::write(started[1], &error, sizeof error);
            ::_exit(126);
        }
        ::close(started[1]);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        // Waits until the exec closed the pipe: end of file, or the error.
        int error = 0;
        ssize_t got = 0;
        do {
            got = ::read(started[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        ::close(started[0]);
        if (got > 0) {
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            ::close(in[1]);
            ::close(out[0]);
            ::close(err[0]);
            throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
        }
        (void)!::write(in[1], input.data(), input.size());
        ::close(in[1]);
        out_ = out[0];
        err_ = err[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }

    void signal(int sig) const { ::kill(pid_, sig); }

    // Collects its output until it ends; kills it when that takes longer
    // than the limit.
    // Reads standard output until it holds marker (true), or until it ends
    // or the limit passes (false); what was read is kept for wait().
    bool readUntil(std::string_view marker, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (early_.find(marker) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) {
                return false;
            }
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                return false;
            }
            if (fd.revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            early_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    Ended wait(std::chrono::milliseconds limit = 10s) {
        Ended ended;
        ended.out = std::move(early_);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool outOpen = true;
        bool errOpen = true;
        while (outOpen || errOpen) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) {
                ended.hung = true;
                break;
            }
            pollfd fds[2] = {{outOpen ? out_ : -1, POLLIN, 0}, {errOpen ? err_ : -1, POLLIN, 0}};
            if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                break;
            }
            char buffer[4096];
            for (int i = 0; i < 2; ++i) {
                if (fds[i].revents == 0) {
                    continue;
                }
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    (i == 0 ? outOpen : errOpen) = false;
                } else {
                    (i == 0 ? ended.out : ended.err).append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
        if (ended.hung) {
            ::kill(pid_, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFEXITED(status)) {
            ended.status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            ended.signal = WTERMSIG(status);
        }
        return ended;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string early_;  // standard output read by readUntil
};

Ended runCli(const std::vector<std::string>& args, const std::string& input = {}, const std::set<int>& closed = {},
             const std::function<void()>& inChild = {}) {
    Child child(TALVANE_CLI_PATH, args, input, closed, inChild);
    return child.wait(60s);
}

// In a started program: files it writes may not grow past the limit.
std::function<void()> fileSizeLimit(rlim_t bytes) {
    return [bytes] {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

// Every name in the folder.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every signal whose default action ends the process and that another
// process can send and this one could catch: 1 to NSIG - 1, real-time ones
// included, less those that cannot be caught and those whose default is to
// be ignored, to stop or to continue.
std::vector<int> signalsThatEndTheProcess() {
    const std::set<int> notEnding{SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGURG, SIGWINCH};
    std::vector<int> signals;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action {};
        // The C library keeps a few for itself: they cannot be caught.
        if (notEnding.count(sig) == 0 && ::sigaction(sig, nullptr, &action) == 0) {
            signals.push_back(sig);
        }
    }
    return signals;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const ClubEntry kArsenal = club("Arsenal");

Bytes patchedBy(const fs::path& path, const std::function<Result<EditOutcome>(const fs::path&)>& edit) {
    const Bytes before = readFile(path);
    const Result<EditOutcome> done = edit(path);
    Bytes after = readFile(path);
    writeFile(path, before);
    if (!done) {
        throw std::runtime_error(describe(done.failure()));
    }
    return after;
}

// With any of the three standard streams closed, the saved game must not
// take its place: it gets exactly the edit's bytes, or none when the user
// says No, and never the program's messages.
TEST(Executable, AClosedStandardStreamNeverBecomesTheSavedGame) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    NoProgress progress;
    const Bytes managed = patchedBy(save, [&](const fs::path& p) { return ManagerRatingsEdit::run(p, progress); });

    struct Case {
        std::set<int> closed;
        std::vector<std::string> args;
        std::string input;
        int status;
        const Bytes& after;
    };
    const Case cases[] = {
        {{2}, {"cash", save.string(), "Arsenal"}, "n\n", 5, sample},
        {{1}, {"cash", save.string(), "Arsenal"}, "n\n", 5, sample},
        {{0}, {"cash", save.string(), "Arsenal"}, "", 5, sample},
        {{0, 1, 2}, {"cash", save.string(), "Arsenal"}, "", 5, sample},
        {{1}, {"manager", save.string()}, "", 0, managed},
        {{2}, {"manager", save.string()}, "", 0, managed},
        {{1, 2}, {"manager", save.string()}, "", 0, managed},
    };
    for (const Case& c : cases) {
        std::string name = c.args.front() + " with";
        for (int fd : c.closed) {
            name += " " + std::to_string(fd) + " closed";
        }
        SCOPED_TRACE(name);
        writeFile(save, sample);
        const Ended ended = runCli(c.args, c.input, c.closed);
        EXPECT_FALSE(ended.hung);
        EXPECT_EQ(ended.status, c.status) << ended.err;
        const Bytes after = readFile(save);
        EXPECT_EQ(after.size(), sample.size());
        EXPECT_TRUE(after == c.after) << "the saved game holds other bytes than the edit's";
    }
}

// The path is swapped back and forth between the saved game and a FIFO while
// the program runs on it again and again: it must never hang on the FIFO nor
// write into it, and the saved game holds either its own bytes or the edit's.
TEST(Executable, APathSwappedBetweenASavedGameAndAFifoNeitherHangsNorWritesAmiss) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    const fs::path game = dir / "game.bytes";  // a second name for the saved game
    const fs::path fifo = dir / "fifo";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    NoProgress progress;
    const Bytes managed = patchedBy(save, [&](const fs::path& p) { return ManagerRatingsEdit::run(p, progress); });
    fs::create_hard_link(save, game);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading, so that a write into the FIFO would not block
    // and would show.
    const int fifoReader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const fs::path fifoLink = dir / "fifo.link";
        const fs::path gameLink = dir / "game.link";
        while (!stop) {
            // Renames put one or the other at the path in one step.
            ::link(fifo.c_str(), fifoLink.c_str());
            ::rename(fifoLink.c_str(), save.c_str());
            std::this_thread::sleep_for(200us);
            ::link(game.c_str(), gameLink.c_str());
            ::rename(gameLink.c_str(), save.c_str());
            std::this_thread::sleep_for(200us);
        }
    });

    int runs = 0;
    int refused = 0;
    int patched = 0;
    // Three seconds at least, and on a slow machine (a sanitized build, a
    // busy one) until both were met, within a minute.
    const auto start = std::chrono::steady_clock::now();
    const auto goOn = [&] {
        const auto took = std::chrono::steady_clock::now() - start;
        return took < 3s || ((refused == 0 || patched == 0) && took < 60s);
    };
    while (goOn()) {
        for (const char* dry : {"--dry-run", ""}) {
            std::vector<std::string> args{"manager"};
            if (*dry != 0) {
                args.emplace_back(dry);
            }
            args.push_back(save.string());
            const Ended ended = runCli(args);
            ++runs;
            if (ended.hung) {
                ADD_FAILURE() << "talvane-cli " << args[1] << " hung on the swapped path";
                break;
            }
            if (ended.status == 0) {
                ++patched;
            } else {
                ++refused;
                EXPECT_EQ(ended.status, 1);
                // The FIFO met at the start, or put at the path during the
                // edit, which is then no success.
                EXPECT_TRUE(ended.err.find("is not a regular file") != std::string::npos ||
                            ended.err.find("another program changed the saved game") != std::string::npos)
                    << ended.err;
            }
        }
    }
    stop = true;
    swapper.join();

    char byte = 0;
    // No data: end of file (every writer gone) or nothing yet.
    EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "something was written into the FIFO";
    ::close(fifoReader);
    const Bytes after = readFile(game);
    EXPECT_TRUE(after == sample || after == managed) << "the saved game holds bytes of neither";
    EXPECT_GT(refused, 0) << "the FIFO was never met in " << runs << " runs";
    EXPECT_GT(patched, 0) << "the saved game was never met in " << runs << " runs";
}

// A symbolic link that the user names leads to the saved game: the edit
// works on that file, and the link stays a link.
TEST(Executable, ASavedGameReachedThroughALinkIsEdited) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    const fs::path link = dir / "link.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    NoProgress progress;
    const Bytes managed = patchedBy(save, [&](const fs::path& p) { return ManagerRatingsEdit::run(p, progress); });
    fs::create_symlink(save, link);
    const Ended ended = runCli({"manager", link.string()});
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(readFile(save) == managed);
}

// While another process keeps planting a link at the path, `sample` either
// makes its own new file or refuses; the file the link leads to is never
// touched.
TEST(Executable, SampleNeverFollowsALinkPlantedAtItsPath) {
    TempDir dir;
    const fs::path path = dir / "NEW.001";
    const fs::path victim = dir / "victim.txt";
    const Bytes precious{'k', 'e', 'e', 'p'};
    writeFile(victim, precious);

    // A link planted before the sample is asked for, and one to nowhere.
    fs::create_symlink(victim, path);
    Ended ended = runCli({"sample", path.string()});
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("already exists"), std::string::npos) << ended.err;
    fs::remove(path);
    fs::create_symlink(dir / "nowhere.001", path);
    EXPECT_FALSE(SampleSave::write(path, kArsenal));
    EXPECT_FALSE(fs::exists(dir / "nowhere.001"));
    fs::remove(path);

    std::atomic<bool> stop{false};
    std::thread planter([&] {
        const fs::path fresh = dir / "planted";
        while (!stop) {
            ::symlink(victim.c_str(), fresh.c_str());
            ::rename(fresh.c_str(), path.c_str());
            std::this_thread::yield();
            ::unlink(path.c_str());
            // A moment with nothing at the path, for the sample to be made.
            std::this_thread::sleep_for(100us);
        }
    });
    int made = 0;
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < until) {
        if (SampleSave::write(path, kArsenal)) {
            ++made;
        }
    }
    stop = true;
    planter.join();
    EXPECT_TRUE(readFile(victim) == precious) << "the file behind the planted link was overwritten";
    EXPECT_GT(made, 0);
}

// A sample that cannot be written whole leaves nothing behind.
TEST(Executable, ASampleThatFailsIsRemoved) {
    TempDir dir;
    const fs::path path = dir / "NEW.001";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files of this process may not grow past 64 KiB.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Result<void> written = SampleSave::write(path, kArsenal);
        const bool told = !written && written.failure().reason.find("was removed") != std::string::npos;
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure did not say the file was removed";
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

// Every signal that ends a program by default, sent at random moments to an
// edit whose writes are slowed down (a test build of the program pauses
// between the runs it writes): every player record is either as it was or
// wholly rewritten, and since the signals wait until the writes are done, so
// is the whole squad.
TEST(Executable, NoSignalStopsAnEditHalfway) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    NoProgress progress;
    const Bytes super = patchedBy(save, [&](const fs::path& p) { return SuperTeamEdit::run(p, kArsenal, progress); });
    std::vector<int> signals = signalsThatEndTheProcess();
    // The standard ones and the real-time ones, not a handful.
    ASSERT_GT(signals.size(), 20U);
    // A user-mode emulator (the 32-bit build's) cannot tell a SIGFPE or
    // SIGSEGV that another process sends from a fault of the program it runs,
    // and ends the program as for a fault, whatever the program holds. Those
    // are left to the native builds there.
    if (kEmulator[0] != nullptr) {
        const std::set<int> faults{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
        std::erase_if(signals, [&](int sig) { return faults.count(sig) != 0; });
    }
    // Under the address sanitizer, its own handlers would take the signals a
    // fault raises: the programs started here leave them to the system.
    if (kSanitized) {
        const char* given = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(given != nullptr ? given : "") +
                                    ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    }

    // How long a whole run takes here (slower under sanitizers); the signals
    // fall anywhere in it, the writes being its last part.
    std::chrono::steady_clock::duration whole{};
    for (int i = 0; i < 2; ++i) {
        writeFile(save, sample);
        const auto start = std::chrono::steady_clock::now();
        Child child(TALVANE_SLOW_CLI_PATH, {"team", save.string(), "Arsenal"}, "");
        const Ended ended = child.wait();
        whole = std::max(whole, std::chrono::steady_clock::now() - start);
        ASSERT_EQ(ended.status, 0) << ended.err;
        ASSERT_TRUE(readFile(save) == super);
    }
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<long> delay(
        0, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(whole).count()));
    int midway = 0;  // signals that came while the writes were being made
    for (std::size_t round = 0; round < 2 * signals.size(); ++round) {
        const int sig = signals[round % signals.size()];
        SCOPED_TRACE("signal " + std::to_string(sig) + " (" + strsignal(sig) + "), round " + std::to_string(round));
        writeFile(save, sample);
        Child child(TALVANE_SLOW_CLI_PATH, {"team", save.string(), "Arsenal"}, "");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        child.signal(sig);
        const Ended ended = child.wait(60s);
        ASSERT_FALSE(ended.hung);

        const Bytes after = readFile(save);
        ASSERT_EQ(after.size(), sample.size());
        int rewritten = 0;
        for (std::uint32_t r = 0; r < SampleSave::kPlayerRecords; ++r) {
            const auto stats = static_cast<std::ptrdiff_t>(kArsenal.squad.start + SampleSave::kFirstRecordOffset +
                                                           r * SampleSave::kRecordSpacing + 3 - 1);
            const auto from = [&](const Bytes& b) { return Bytes(b.begin() + stats, b.begin() + stats + 13); };
            const Bytes now = from(after);
            if (now == from(super)) {
                ++rewritten;
            } else {
                ASSERT_TRUE(now == from(sample)) << "record " << r << " is half rewritten";
            }
        }
        EXPECT_TRUE(after == sample || after == super) << rewritten << " of the records rewritten";
        if (ended.signal == sig && after == super) {
            ++midway;
        }
        EXPECT_TRUE(ended.signal == sig || ended.status == 0)
            << "status " << ended.status << ", signal " << ended.signal << " " << ended.err;
    }
    // The writes take the better part of the interval the signals fall in.
    EXPECT_GT(midway, 0) << "no signal came while the writes were being made";
}

// Under a file-size limit below where an edit or its backup would write, the
// program refuses with a message before writing anything, rather than being
// ended by SIGXFSZ halfway.
TEST(Executable, AFileSizeLimitRefusesAnEditBeforeItWrites) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    struct Case {
        std::vector<std::string> args;
        rlim_t limit;
    };
    const Case cases[] = {
        // Below the squad, where the edit writes.
        {{"team", save.string(), "Arsenal"}, kArsenal.squad.start + SampleSave::kFirstRecordOffset + 200},
        {{"manager", save.string()}, SampleSave::kManagerBlock - 10},
        // Enough for the edit, not for a whole backup copy.
        {{"team", "--backup", save.string(), "Arsenal"}, SampleSave::kLength / 2},
        {{"manager", "--backup", save.string()}, SampleSave::kLength - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " under a limit of " + std::to_string(c.limit));
        const Ended ended = runCli(c.args, {}, {}, fileSizeLimit(c.limit));
        EXPECT_EQ(ended.signal, 0);
        EXPECT_EQ(ended.status, 1) << ended.err;
        EXPECT_NE(ended.err.find("file-size limit"), std::string::npos) << ended.err;
        EXPECT_TRUE(readFile(save) == sample) << "the saved game was written";
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"GAME.001"}) << "a backup or its beginning was left";
    }

    // Refused after its listing was written: the listing's file is removed
    // again, and a listing on standard output is marked void, which revert
    // refuses.
    const rlim_t belowTheSquad = kArsenal.squad.start + SampleSave::kFirstRecordOffset + 200;
    const std::string undo = (dir / "undo.txt").string();
    const Ended toFile =
        runCli({"team", "--list=" + undo, save.string(), "Arsenal"}, {}, {}, fileSizeLimit(belowTheSquad));
    EXPECT_EQ(toFile.status, 1) << toFile.err;
    EXPECT_NE(toFile.err.find("removed the listing \"" + undo + "\" again"), std::string::npos) << toFile.err;
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"GAME.001"}) << "the listing was left";
    const Ended toOutput = runCli({"team", "--list", save.string(), "Arsenal"}, {}, {}, fileSizeLimit(belowTheSquad));
    EXPECT_EQ(toOutput.status, 1) << toOutput.err;
    ASSERT_NE(toOutput.out.find("Writes listed: 208"), std::string::npos) << toOutput.out;
    EXPECT_TRUE(toOutput.out.ends_with("\nVoid: the edit was refused and wrote nothing; there is nothing to revert\n"))
        << toOutput.out;
    const Ended reverted = runCli({"revert", "--force", save.string(), "-"}, toOutput.out);
    EXPECT_EQ(reverted.status, 2) << reverted.err;
    EXPECT_NE(reverted.err.find("the listing of an edit that was refused before it wrote"), std::string::npos)
        << reverted.err;
    EXPECT_TRUE(readFile(save) == sample);
}

// A backup keeps the saved game's permission bits: a copy of a private saved
// game is private too.
TEST(Executable, ABackupIsNoMoreReadableThanItsSavedGame) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        TempDir dir;
        const fs::path save = dir / "GAME.001";
        ASSERT_TRUE(SampleSave::write(save, kArsenal));
        fs::permissions(save, mode);
        const Ended ended = runCli({"manager", "--backup", save.string()}, {}, {}, [] { ::umask(022); });
        ASSERT_EQ(ended.status, 0) << ended.err;
        const fs::path copy = dir / "GAME.001.bak";
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(fs::status(copy).permissions(), mode);
    }
}

// A large saved game: the backup copy is made in bounded pieces (under a
// memory limit far below the file's size it still succeeds), and a copy cut
// short by Ctrl+C is never left under a backup's name.
class LargeSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SampleSave::write(save, kArsenal));
        fs::resize_file(save, kLargeLength);
        original = readFile(save);
    }

    // Every backup copy in the folder is whole, and nothing else but the
    // saved game is there. The copies are removed afterwards.
    void expectOnlyWholeBackups() {
        for (const std::string& name : namesIn(dir.path())) {
            if (name == "GAME.001") {
                continue;
            }
            ASSERT_EQ(name.rfind("GAME.001.bak", 0), 0U) << "a stray file was left: " << name;
            EXPECT_EQ(fs::file_size(dir / name), kLargeLength) << name << " is not a whole copy";
            EXPECT_TRUE(readFile(dir / name) == original) << name << " differs from the saved game";
            fs::remove(dir / name);
        }
    }

    static constexpr std::uintmax_t kLargeLength = 96u << 20;
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    Bytes original;
};

TEST_F(LargeSave, ABackupNeedsLittleMemory) {
    if (kSanitized) {
        GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit here";
    }
    const Ended ended = runCli({"manager", "--backup", save.string()}, {}, {}, [] {
        const rlimit limit{64u << 20, 64u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(fs::exists(dir / "GAME.001.bak"));
    expectOnlyWholeBackups();
    // The edit was made after the copy.
    EXPECT_FALSE(readFile(save) == original);
}

TEST_F(LargeSave, AnInterruptedBackupLeavesNoPartOfACopy) {
    // How long a whole run takes here; Ctrl+C falls anywhere in it.
    const auto start = std::chrono::steady_clock::now();
    const Ended first = runCli({"manager", "--backup", save.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto whole = std::chrono::steady_clock::now() - start;
    fs::remove(dir / "GAME.001.bak");
    writeFile(save, original);
    std::mt19937 rng(96);
    std::uniform_int_distribution<long> delay(
        0, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(whole).count()));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child(TALVANE_CLI_PATH, {"manager", "--backup", save.string()}, "");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        child.signal(SIGINT);
        const Ended ended = child.wait(60s);
        ASSERT_FALSE(ended.hung);
        expectOnlyWholeBackups();
        writeFile(save, original);
    }
}

}  // namespace
// A listing that is a FIFO no program writes to, or a folder, is refused at
// once as a read error: revert never waits on it, and writes nothing.
TEST(Executable, AListingThatIsNoRegularFileIsRefusedAtOnce) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    const fs::path fifo = dir / "undo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& listing : {fifo, dir.path()}) {
        SCOPED_TRACE(listing.string());
        const Ended ended = runCli({"revert", save.string(), listing.string()});
        ASSERT_FALSE(ended.hung) << "revert waited on the listing";
        EXPECT_EQ(ended.status, 1) << ended.err;
        EXPECT_NE(ended.err.find("cannot be read"), std::string::npos) << ended.err;
    }
    EXPECT_TRUE(readFile(save) == sample);
}

// The listing is written and flushed before the first write to the saved
// game: an edit interrupted while it writes (or refused by the signals held
// meanwhile) leaves either the saved game as it was or its whole listing on
// standard output, which undoes what was written.
TEST(Executable, AnInterruptedEditLeavesItsWholeListing) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    std::chrono::steady_clock::duration whole{};
    std::string listing;
    for (int i = 0; i < 2; ++i) {
        writeFile(save, sample);
        const auto start = std::chrono::steady_clock::now();
        Child child(TALVANE_SLOW_CLI_PATH, {"team", "--list", save.string(), "Arsenal"}, "");
        const Ended ended = child.wait();
        whole = std::max(whole, std::chrono::steady_clock::now() - start);
        ASSERT_EQ(ended.status, 0) << ended.err;
        listing = ended.out.substr(0, ended.out.find("File edit is successful."));
    }
    EXPECT_EQ(std::ranges::count(listing, '\n'), 1 + 2 + 208 + 1) << listing;  // outcome, version, state, writes, end
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<long> delay(
        0, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(whole).count()));
    // Every other round aims at the writes: they begin once the listing's
    // last line is out, and the slowed build pauses 3 ms between its 16 runs.
    std::uniform_int_distribution<long> duringWrites(0, 60'000);
    int interruptedAfterWriting = 0;
    for (int round = 0; round < 30; ++round) {
        writeFile(save, sample);
        Child child(TALVANE_SLOW_CLI_PATH, {"team", "--list", save.string(), "Arsenal"}, "");
        if (round % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        } else {
            ASSERT_TRUE(child.readUntil("Writes listed: ", 60s)) << "round " << round << ": no listing";
            std::this_thread::sleep_for(std::chrono::microseconds(duringWrites(rng)));
        }
        child.signal(SIGINT);
        const Ended ended = child.wait();
        ASSERT_FALSE(ended.hung);
        if (readFile(save) == sample) {
            continue;
        }
        EXPECT_EQ(ended.out.substr(0, listing.size()), listing) << "round " << round << ", status " << ended.status;
        if (ended.signal == SIGINT) {
            ++interruptedAfterWriting;
        }
        // The listing it left undoes the edit.
        const fs::path undo = dir / "undo.txt";
        writeFile(undo, Bytes(ended.out.begin(), ended.out.end()));
        const Ended reverted = runCli({"revert", save.string(), undo.string()});
        EXPECT_EQ(reverted.status, 0) << reverted.err;
        EXPECT_TRUE(readFile(save) == sample) << "round " << round;
    }
    EXPECT_GT(interruptedAfterWriting, 0) << "no signal came while the writes were being made";
}

}  // namespace talvane::faults

namespace talvane::faults {
namespace {

// A program started with its standard output (or error, stream 2) on a file
// it opens itself, as `1<> FILE` or `2>> FILE` in a shell would.
Ended runCliInto(const std::vector<std::string>& args, const fs::path& output, int flags,
                 const std::function<void()>& more = {}, int stream = 1) {
    const std::string name = output.string();
    return runCli(args, {}, {}, [name, flags, more, stream] {
        const int fd = ::open(name.c_str(), flags, 0600);
        ::dup2(fd, stream);
        ::close(fd);
        if (more) {
            more();
        }
    });
}

// Standard output or error that is the saved game itself (by its name or a
// hard link) or one of its backup copies is refused before anything is
// written, and not even the refusal is written into that file: the stream is
// silenced and the status tells the failure. So is --list with standard
// output closed, where the listing would go nowhere.
TEST(Executable, StandardStreamsThatWouldSpoilTheSavedGameAreRefused) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    const fs::path link = dir / "LINK.001";
    const fs::path backup = dir / "GAME.001.bak.3";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    writeFile(backup, sample);
    fs::create_hard_link(save, link);
    constexpr int kAppend = O_WRONLY | O_APPEND;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        fs::path output;
        int flags;
        int stream;
        int status = 1;
    };
    const Case cases[] = {
        {"team --list 1<>SAVE", {"team", "--list", save.string(), "Arsenal"}, save, O_RDWR, 1},
        {"manager >>SAVE", {"manager", save.string()}, save, kAppend, 1},
        {"team --dry-run 1<>SAVE", {"team", "--dry-run", save.string(), "Arsenal"}, save, O_RDWR, 1},
        {"revert >>SAVE", {"revert", save.string(), "-"}, save, kAppend, 1},
        {"manager --backup >>SAVE.bak.3", {"manager", "--backup", save.string()}, backup, kAppend, 1},
        {"team 2>>SAVE", {"team", save.string(), "Arsenal"}, save, kAppend, 2},
        {"team 2<>SAVE", {"team", save.string(), "Arsenal"}, save, O_RDWR, 2},
        {"manager 2>>SAVE", {"manager", save.string()}, save, kAppend, 2},
        {"manager 2<>LINK", {"manager", save.string()}, link, O_RDWR, 2},
        {"cash --yes 2>>LINK", {"cash", "--yes", save.string(), "Arsenal"}, link, kAppend, 2},
        {"cash --yes 2<>SAVE", {"cash", "--yes", save.string()}, save, O_RDWR, 2},
        {"revert 2>>SAVE", {"revert", save.string(), "-"}, save, kAppend, 2},
        {"revert 2<>SAVE.bak.3", {"revert", save.string(), "-"}, backup, O_RDWR, 2},
        {"team --backup 2>>SAVE.bak.3", {"team", "--backup", save.string(), "Arsenal"}, backup, kAppend, 2},
        {"team --bogus 2<>SAVE (mistyped)", {"team", "--bogus", save.string()}, save, O_RDWR, 2, 2},
        {"team --help SAVE >>SAVE", {"team", "--help", save.string()}, save, kAppend, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In place (the link stays a link), after a case that failed.
        writeFile(save, sample);
        writeFile(backup, sample);
        const Ended ended = runCliInto(c.args, c.output, c.flags, {}, c.stream);
        EXPECT_EQ(ended.status, c.status) << ended.err;
        if (c.stream == 1 && c.status == 1) {
            EXPECT_NE(ended.err.find("nothing was written"), std::string::npos) << ended.err;
        }
        EXPECT_TRUE(readFile(save) == sample) << "the saved game grew to " << fs::file_size(save) << " bytes";
        EXPECT_TRUE(readFile(backup) == sample) << "the backup grew to " << fs::file_size(backup) << " bytes";
    }
    const Ended closed = runCli({"team", "--list", save.string(), "Arsenal"}, {}, {1});
    EXPECT_EQ(closed.status, 1) << closed.err;
    EXPECT_NE(closed.err.find("nowhere to write it"), std::string::npos) << closed.err;
    EXPECT_TRUE(readFile(save) == sample);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"GAME.001", "GAME.001.bak.3", "LINK.001"}));
}

// --list=FILE never makes a file that looks like a backup copy, nor one
// beside a device, a FIFO, a folder or the file a standard stream writes
// into: as root, --list=/dev/stdout would otherwise make /dev/stdout.1.
TEST(Executable, AListingFileIsNeverNamedLikeABackupNorMadeBesideAStream) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    const fs::path out = dir / "out.txt";
    writeFile(out, {});
    const std::set<std::string> names = namesIn(dir.path());
    ASSERT_FALSE(fs::exists("/dev/stdout.1"));
    struct Case {
        std::string list;
        bool outIntoFile;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"GAME.001.bak", false, 2, "looks like a backup copy's"},
        {"undo.BAK.txt", false, 2, "looks like a backup copy's"},
        {"/dev/stdout", false, 1, "not a regular file"},
        {"/dev/stdout", true, 1, "leads to the file that standard output writes into"},
        {out.string(), true, 1, "leads to the file that standard output writes into"},
        {fifo.string(), false, 1, "not a regular file"},
        {(dir / "folder").string(), false, 1, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list + (c.outIntoFile ? " with standard output into a file" : ""));
        const std::string list = c.list.starts_with("/") ? c.list : (dir / c.list).string();
        const std::vector<std::string> args{"team", "--list=" + list, save.string(), "Arsenal"};
        const Ended ended = c.outIntoFile ? runCliInto(args, out, O_WRONLY | O_APPEND) : runCli(args);
        EXPECT_EQ(ended.status, c.status) << ended.err;
        EXPECT_NE(ended.err.find(c.says), std::string::npos) << ended.err;
        EXPECT_TRUE(readFile(save) == sample);
        EXPECT_EQ(namesIn(dir.path()), names);
        EXPECT_EQ(fs::file_size(out), 0U);
        EXPECT_FALSE(fs::exists("/dev/stdout.1"));
        // Each case from the same start, after one that failed.
        writeFile(save, sample);
        writeFile(out, {});
        for (const std::string& name : namesIn(dir.path())) {
            if (names.count(name) == 0) {
                fs::remove(dir / name);
            }
        }
        fs::remove("/dev/stdout.1");
    }
}

// A listing printed into a file (`--list > undo.txt`) is put on the disk
// before the saved game's first write, as a --list=FILE one is: the system
// calls, as strace sees them, flush standard output before any write.
TEST(Executable, AListingPrintedIntoAFileIsOnTheDiskBeforeTheFirstWrite) {
    if (kEmulator[0] != nullptr || !fs::exists("/usr/bin/strace") ||
        std::system("/usr/bin/strace -qq -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot trace programs here";
    }
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const fs::path out = dir / "undo.txt";
    const fs::path trace = dir / "trace.txt";
    const std::string name = out.string();
    // The leak checker of a sanitized build cannot run under strace.
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = "ASAN_OPTIONS=" + std::string(given != nullptr ? given : "") + ":detect_leaks=0";
    Child child("/usr/bin/strace",
                {"-f", "-qq", "-E", sanitizer, "-e", "trace=fsync,fdatasync,pwrite64,pwritev,pwritev2,io_submit", "-o",
                 trace.string(), TALVANE_CLI_PATH, "team", "--list", save.string(), "Arsenal"},
                "", {}, [&name] {
                    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    ::dup2(fd, 1);
                    ::close(fd);
                });
    const Ended ended = child.wait(60s);
    ASSERT_EQ(ended.status, 0) << ended.err;
    const Bytes traced = readFile(trace);
    const std::string calls(traced.begin(), traced.end());
    const auto flushed = std::min(calls.find("fsync(1)"), calls.find("fdatasync(1)"));
    ASSERT_NE(flushed, std::string::npos) << calls;
    std::size_t written = std::string::npos;
    for (const char* write : {"pwrite64(", "pwritev(", "pwritev2(", "io_submit("}) {
        written = std::min(written, calls.find(write));
    }
    ASSERT_NE(written, std::string::npos) << calls;
    EXPECT_LT(flushed, written) << calls;
    const Bytes listed = readFile(out);
    EXPECT_EQ(std::string(listed.begin(), listed.end()).rfind("Patched 16\n", 0), 0U);
}

// A whole edit whose success message meets the file-size limit on standard
// output is made all the same; the program says that the message was lost
// and ends with the edit's status, not killed by SIGXFSZ.
TEST(Executable, ASuccessMessageCutByTheFileSizeLimitLeavesTheEditsStatus) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    const fs::path out = dir / "out.txt";
    // The limit lies above every byte the edit writes, and below the end of
    // the output file.
    writeFile(out, Bytes(SampleSave::kLength, 'x'));
    const Ended cut =
        runCliInto({"manager", save.string()}, out, O_WRONLY | O_APPEND, fileSizeLimit(SampleSave::kLength + 4));
    EXPECT_EQ(cut.signal, 0);
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.err.find("cannot write to standard output"), std::string::npos) << cut.err;
    EXPECT_FALSE(readFile(save) == sample);
}

// The README's steps: --list=FILE twice never replaces the first listing;
// the second edit changes nothing and says so; the first listing undoes the
// edit, also when an editor saved it with a byte-order mark; a listing of
// this saved game does not revert another one.
TEST(Executable, AListingInAFileOfItsOwnIsNeverLostNorAppliedElsewhere) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    const fs::path other = dir / "OTHER.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    const std::string undo = (dir / "undo.txt").string();
    const Ended first = runCli({"team", "--backup", "--list=" + undo, save.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Patched 16"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("write "), std::string::npos) << first.out;
    const Bytes edited = readFile(save);
    const Bytes listing = readFile(undo);

    const Ended second = runCli({"team", "--backup", "--list=" + undo, save.string()});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out.rfind("Already edited, nothing changed\n", 0), 0U) << second.out;
    EXPECT_TRUE(readFile(undo) == listing);
    EXPECT_FALSE(fs::exists(undo + ".1"));
    EXPECT_FALSE(fs::exists(dir / "GAME.001.bak.1"));

    // Listed a second time after another edit: beside it, as undo.txt.1.
    writeFile(other, sample);
    const Ended elsewhere = runCli({"team", "--list=" + undo, other.string(), "Arsenal"});
    ASSERT_EQ(elsewhere.status, 0) << elsewhere.err;
    EXPECT_TRUE(readFile(undo) == listing);
    EXPECT_TRUE(fs::exists(undo + ".1"));
    // Not this listing for that saved game, although it holds the same bytes.
    Bytes changed = edited;
    changed[0] ^= 1;
    writeFile(other, changed);
    const Ended refused = runCli({"revert", other.string(), undo});
    EXPECT_EQ(refused.status, 7) << refused.err;
    EXPECT_TRUE(readFile(other) == changed);

    Bytes withMark{0xEF, 0xBB, 0xBF};
    withMark.insert(withMark.end(), listing.begin(), listing.end());
    writeFile(dir / "notepad.txt", withMark);
    const Ended reverted = runCli({"revert", save.string(), (dir / "notepad.txt").string()});
    EXPECT_EQ(reverted.status, 0) << reverted.err;
    EXPECT_TRUE(readFile(save) == sample);
}

}  // namespace
}  // namespace talvane::faults
