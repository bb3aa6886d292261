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
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "tests/faults/fault_support.h"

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

// A program started with its standard streams on pipes, or closed.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args, const std::string& input,
          const std::set<int>& closed = {}) {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
            throw std::runtime_error("no pipes");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("no fork");
        }
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
                ::close(fd);
            }
            for (int fd : closed) {
                ::close(fd);
            }
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(126);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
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
    Ended wait(std::chrono::milliseconds limit = 10s) {
        Ended ended;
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
};

Ended runCli(const std::vector<std::string>& args, const std::string& input = {}, const std::set<int>& closed = {}) {
    Child child(TALVANE_CLI_PATH, args, input, closed);
    return child.wait();
}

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
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < until) {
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
                EXPECT_NE(ended.err.find("is not a regular file"), std::string::npos) << ended.err;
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

// SIGINT, SIGTERM and SIGHUP sent at random moments to an edit whose writes
// are slowed down (a test build of the program pauses between the runs it
// writes): every player record is either as it was or wholly rewritten, and
// since the signals wait until the writes are done, so is the whole squad.
TEST(Executable, SignalsNeverCutARecordInHalf) {
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    ASSERT_TRUE(SampleSave::write(save, kArsenal));
    const Bytes sample = readFile(save);
    NoProgress progress;
    const Bytes super = patchedBy(save, [&](const fs::path& p) { return SuperTeamEdit::run(p, kArsenal, progress); });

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
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    int midway = 0;  // signals that came while the writes were being made
    for (int round = 0; round < 60; ++round) {
        writeFile(save, sample);
        Child child(TALVANE_SLOW_CLI_PATH, {"team", save.string(), "Arsenal"}, "");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        const int sig = signals[round % 3];
        child.signal(sig);
        const Ended ended = child.wait();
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
                ASSERT_TRUE(now == from(sample)) << "record " << r << " is half rewritten (round " << round << ")";
            }
        }
        EXPECT_TRUE(after == sample || after == super)
            << rewritten << " of the records rewritten (round " << round << ")";
        if (ended.signal == sig && after == super) {
            ++midway;
        }
        EXPECT_TRUE(ended.signal == sig || ended.status == 0) << "status " << ended.status << " " << ended.err;
    }
    // The writes take the better part of the interval the signals fall in.
    EXPECT_GT(midway, 0) << "no signal came while the writes were being made";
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
    EXPECT_EQ(std::ranges::count(listing, '\n'), 1 + 208 + 1) << listing;  // outcome, writes, closing line
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<long> delay(
        0, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(whole).count()));
    int interruptedAfterWriting = 0;
    for (int round = 0; round < 30; ++round) {
        writeFile(save, sample);
        Child child(TALVANE_SLOW_CLI_PATH, {"team", "--list", save.string(), "Arsenal"}, "");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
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
