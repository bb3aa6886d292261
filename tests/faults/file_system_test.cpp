// The edits on real file-system objects that are not a plain saved game: a
// file that vanished or was replaced between choosing and editing (or while
// the cash reminder was on screen), a FIFO, a folder, devices, sparse files
// around the 4 GiB that 32-bit positions reach, and a read-only file system.
// Every case ends promptly with a clear outcome and never writes where it
// should not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/inspect.h"
#include "core/manager_ratings_edit.h"
#include "core/revert_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "fault_support.h"
#include "oracle/edit_harness.h"

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#endif

namespace talvane::faults {
namespace {

namespace fs = std::filesystem;
using Kind = EditOutcome::Kind;

struct TimedOutcome {
    Result<EditOutcome> outcome = FileFailure{};
    std::chrono::steady_clock::duration took{};
};

TimedOutcome timedEdit(Edit edit, const fs::path& path, const ClubEntry& c, AccessMode mode) {
    EditOptions options;
    options.mode = mode;
    NoProgress progress;
    const auto start = std::chrono::steady_clock::now();
    TimedOutcome timed{fuzzing::runRealEdit(edit, path, c, true, progress, options), {}};
    timed.took = std::chrono::steady_clock::now() - start;
    return timed;
}

// What the chosen saved game turned into before the edit started.
struct Replacement {
    std::string name;
    // Replaces the file at the path; false when this system cannot make it.
    std::function<bool(const fs::path&)> make;
    // A word of the reason the edit gives.
    std::string reasonWord;
};

std::vector<Replacement> replacements() {
    std::vector<Replacement> all{
        {"nothing (the file vanished)", [](const fs::path& path) { return fs::remove(path); }, "exist"},
        {"a folder", [](const fs::path& path) { return fs::remove(path) && fs::create_directory(path); }, "folder"},
    };
#if !defined(_WIN32)
    all.push_back({"a FIFO", [](const fs::path& path) { return fs::remove(path) && ::mkfifo(path.c_str(), 0600) == 0; },
                   "regular file"});
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        all.push_back({std::string("a link to ") + device,
                       [device](const fs::path& path) {
                           std::error_code ec;
                           fs::remove(path);
                           fs::create_symlink(device, path, ec);
                           return !ec && fs::exists(device);
                       },
                       "regular file"});
    }
    all.push_back({"a link to nowhere",
                   [](const fs::path& path) {
                       std::error_code ec;
                       fs::remove(path);
                       fs::create_symlink(path.parent_path() / "nowhere", path, ec);
                       return !ec;
                   },
                   "exist"});
    all.push_back({"a socket",
                   [](const fs::path& path) {
                       fs::remove(path);
                       sockaddr_un address{};
                       address.sun_family = AF_UNIX;
                       const std::string name = path.string();
                       if (name.size() >= sizeof(address.sun_path)) {
                           return false;
                       }
                       std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
                       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                       const bool bound =
                           fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
                       if (fd >= 0) {
                           ::close(fd);
                       }
                       return bound;
                   },
                   "regular file"});
#endif
    return all;
}

TEST(RealFiles, ASavedGameThatVanishedOrWasReplacedIsRefusedAndLeftAsItIs) {
    const ClubEntry arsenal = club("Arsenal");
    for (const Replacement& replacement : replacements()) {
        SCOPED_TRACE("replaced by " + replacement.name);
        TempDir folder;
        const fs::path path = folder.path() / "SAVED.001";
        ASSERT_TRUE(SampleSave::write(path, arsenal));
        if (!replacement.make(path)) {
            ADD_FAILURE() << "this system cannot make " << replacement.name;
            continue;
        }
        const auto typeBefore = fs::symlink_status(path).type();
        for (Edit edit : kEdits) {
            for (AccessMode mode : {AccessMode::ReadWrite, AccessMode::DryRun}) {
                SCOPED_TRACE(editName(edit) + (mode == AccessMode::DryRun ? ", dry run" : ""));
                const TimedOutcome timed = timedEdit(edit, path, arsenal, mode);
                ASSERT_FALSE(timed.outcome);
                const FileFailure& failure = timed.outcome.failure();
                EXPECT_EQ(failure.path, path);
                EXPECT_FALSE(failure.partlyWritten);
                EXPECT_NE(failure.reason.find(replacement.reasonWord), std::string::npos) << describe(failure);
                EXPECT_LT(timed.took, std::chrono::seconds(5));
            }
        }
        // Nothing was made, removed or turned into something else.
        EXPECT_EQ(fs::symlink_status(path).type(), typeBefore);
        if (fs::is_directory(path)) {
            EXPECT_TRUE(fs::is_empty(path));
        }
    }
}

// The cash edit keeps the file open while its reminder is on screen; these
// change the file in that time.
TEST(RealFiles, ASavedGameCutShortDuringTheReminderFailsWithoutGrowingIt) {
    const ClubEntry arsenal = club("Arsenal");
    TempDir folder;
    const fs::path path = folder.path() / "SAVED.001";
    ASSERT_TRUE(SampleSave::write(path, arsenal));
    const std::vector<std::uint8_t> start = readFile(path);
    constexpr std::uint64_t kCut = 100'000;  // before the club's money window

    bool cut = false;
    const Result<EditOutcome> outcome = UnlimitedCashEdit::run(path, arsenal, [&] {
        std::error_code ec;
        fs::resize_file(path, kCut, ec);
        cut = !ec;
        return true;
    });
    if (!cut) {
        GTEST_SKIP() << "this system does not let an open file be cut short";
    }
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.failure().path, path);
    EXPECT_FALSE(outcome.failure().partlyWritten);
    const std::vector<std::uint8_t> after = readFile(path);
    EXPECT_EQ(after.size(), kCut);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), start.begin()));
}

#if !defined(_WIN32)
// A saved game renamed over or removed while the reminder is up: the edit
// writes neither to the file it opened, which the user no longer sees at the
// path, nor to what is at the path now, and says so.
TEST(RealFiles, ASavedGameReplacedDuringTheReminderIsNotWrittenAtAll) {
    const ClubEntry arsenal = club("Arsenal");
    TempDir folder;
    const fs::path path = folder.path() / "SAVED.001";
    const fs::path opened = folder.path() / "opened.001";  // a second name for the file the edit opened
    const fs::path newcomer = folder.path() / "newcomer.001";
    ASSERT_TRUE(SampleSave::write(path, arsenal));
    ASSERT_TRUE(SampleSave::write(newcomer, arsenal));
    fs::create_hard_link(path, opened);
    const std::vector<std::uint8_t> sample = readFile(path);

    for (const char* how : {"renamed over", "a link swapped in"}) {
        SCOPED_TRACE(how);
        const Result<EditOutcome> outcome = UnlimitedCashEdit::run(path, arsenal, [&] {
            if (std::string_view(how) == "renamed over") {
                fs::rename(newcomer, path);
            } else {
                fs::remove(path);
                fs::create_symlink(newcomer, path);
            }
            return true;
        });
        ASSERT_FALSE(outcome);
        EXPECT_NE(outcome.failure().reason.find("was replaced or removed while the reminder was open"),
                  std::string::npos)
            << describe(outcome.failure());
        EXPECT_FALSE(outcome.failure().partlyWritten);
        EXPECT_TRUE(readFile(path) == sample) << "the file that took the saved game's place was written to";
        EXPECT_TRUE(readFile(opened) == sample) << "the file no longer at the path was written to";
        // Back as it was for the next way.
        fs::remove(path);
        fs::create_hard_link(opened, path);
        if (!fs::exists(newcomer)) {
            fs::copy_file(opened, newcomer);
        }
    }
}

TEST(RealFiles, ASavedGameRemovedDuringTheReminderIsNotMadeAgain) {
    const ClubEntry arsenal = club("Arsenal");
    TempDir folder;
    const fs::path path = folder.path() / "SAVED.001";
    ASSERT_TRUE(SampleSave::write(path, arsenal));

    const Result<EditOutcome> outcome = UnlimitedCashEdit::run(path, arsenal, [&] {
        fs::remove(path);
        return true;
    });
    ASSERT_FALSE(outcome);
    EXPECT_NE(outcome.failure().reason.find("was replaced or removed while the reminder was open"), std::string::npos)
        << describe(outcome.failure());
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_TRUE(fs::is_empty(folder.path()));
}
#endif

// Sparse files of the largest length 32-bit positions reach, and one byte
// more. The sample's bytes stand at the start, so the edits find what they
// look for in the first.
TEST(RealFiles, SparseFilesAroundFourGibibytes) {
#if defined(_WIN32)
    GTEST_SKIP() << "sparse files are tried on the Linux build only";
#else
    const ClubEntry arsenal = club("Arsenal");
    TempDir folder;
    const fs::path path = folder.path() / "SAVED.001";
    ASSERT_TRUE(SampleSave::write(path, arsenal));
    const std::vector<std::uint8_t> sample = readFile(path);

    std::error_code ec;
    fs::resize_file(path, kMaxSavedGameLength, ec);
    if (ec) {
        GTEST_SKIP() << "this file system refuses a file of 4 GiB: " << ec.message();
    }
    for (Edit edit : kEdits) {
        SCOPED_TRACE(editName(edit));
        const TimedOutcome timed = timedEdit(edit, path, arsenal, AccessMode::ReadWrite);
        ASSERT_TRUE(timed.outcome) << describe(timed.outcome.failure());
        EXPECT_EQ(outcomeName(timed.outcome->kind), "Patched");
        EXPECT_FALSE(timed.outcome->writes.empty());
        EXPECT_EQ(fs::file_size(path), kMaxSavedGameLength);
        EXPECT_LT(timed.took, std::chrono::seconds(5));
    }
    const std::vector<std::uint8_t> edited = [&] {
        std::vector<std::uint8_t> head(sample.size());
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        return head;
    }();
    EXPECT_FALSE(edited == sample);

    // Exactly 4 GiB: one byte more than 32-bit positions reach.
    fs::resize_file(path, kMaxSavedGameLength + 1, ec);
    ASSERT_FALSE(ec) << ec.message();
    for (Edit edit : kEdits) {
        SCOPED_TRACE(editName(edit) + ", exactly 4 GiB");
        const TimedOutcome timed = timedEdit(edit, path, arsenal, AccessMode::ReadWrite);
        ASSERT_FALSE(timed.outcome);
        EXPECT_EQ(timed.outcome.failure().reason, "is too large for this program: 4 GiB or more");
        EXPECT_FALSE(timed.outcome.failure().partlyWritten);
        EXPECT_LT(timed.took, std::chrono::seconds(5));
    }
    EXPECT_EQ(fs::file_size(path), kMaxSavedGameLength + 1);
    std::vector<std::uint8_t> head(sample.size());
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_TRUE(head == edited) << "the file over 4 GiB was changed";
#endif
}

// Sparse files past 2 GiB, where a signed 32-bit file offset ends: the look
// into the file and the edits see what they see in the sample itself, and
// bytes beyond 2 GiB are read and written where they lie. Exactly 4 GiB is
// refused before anything is read.
TEST(RealFiles, SparseFilesPastTwoGibibytes) {
#if defined(_WIN32)
    GTEST_SKIP() << "sparse files are tried on the Linux build only";
#else
    const ClubEntry arsenal = club("Arsenal");
    TempDir folder;
    const fs::path path = folder.path() / "SAVED.001";
    ASSERT_TRUE(SampleSave::write(path, arsenal));
    const Result<Inspection> small = Inspect::run(path);
    ASSERT_TRUE(small) << describe(small.failure());
    ASSERT_TRUE(small->figures.has_value());

    constexpr std::uint64_t kTwoGibibytes = std::uint64_t{1} << 31;
    constexpr std::uint64_t kLength = kTwoGibibytes + 4096;
    std::error_code ec;
    fs::resize_file(path, kLength, ec);
    if (ec) {
        GTEST_SKIP() << "this file system refuses a file of 2 GiB: " << ec.message();
    }

    const Result<Inspection> large = Inspect::run(path);
    ASSERT_TRUE(large) << describe(large.failure());
    EXPECT_EQ(large->length, kLength);
    ASSERT_EQ(large->managed.size(), small->managed.size());
    ASSERT_EQ(large->managed.size(), 1u);
    EXPECT_EQ(large->managed[0].club.name, "Arsenal");
    EXPECT_EQ(large->managed[0].team.kind, small->managed[0].team.kind);
    EXPECT_EQ(large->managed[0].team.patchedRecords, small->managed[0].team.patchedRecords);
    EXPECT_EQ(large->managed[0].cash.bytes, small->managed[0].cash.bytes);
    ASSERT_TRUE(large->figures.has_value());
    EXPECT_EQ(large->figures->rating, small->figures->rating);
    EXPECT_EQ(large->figures->directors, small->figures->directors);
    EXPECT_EQ(large->figures->supporters, small->figures->supporters);

    const TimedOutcome team = timedEdit(Edit::SuperTeam, path, arsenal, AccessMode::ReadWrite);
    ASSERT_TRUE(team.outcome) << describe(team.outcome.failure());
    EXPECT_EQ(outcomeName(team.outcome->kind), "Patched");
    EXPECT_EQ(team.outcome->writes.size(), small->managed[0].team.bytes);

    // The first byte past 2 GiB and the file's last byte, both zero in the
    // sparse file: a listing that says an edit wrote zeros there.
    const FilePosition pastTwo = static_cast<FilePosition>(kTwoGibibytes + 1);
    const FilePosition last = static_cast<FilePosition>(kLength);
    const EditListing listing{.writes = {{pastTwo, 0x5A, 0x00}, {last, 0xA5, 0x00}}};
    const Result<RevertOutcome> reverted = RevertEdit::run(path, listing);
    ASSERT_TRUE(reverted) << describe(reverted.failure());
    EXPECT_TRUE(reverted->reverted());
    EXPECT_EQ(fs::file_size(path), kLength);
    const auto byteAt = [&](FilePosition position) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(position) - 1);
        return in.get();
    };
    EXPECT_EQ(byteAt(pastTwo), 0x5A);
    EXPECT_EQ(byteAt(last), 0xA5);
    EXPECT_EQ(byteAt(pastTwo + 1), 0x00);
    // Read back through the file layer: the same listing finds every byte
    // back as it was, and a listing of other values there is refused.
    const Result<RevertOutcome> again = RevertEdit::run(path, listing);
    ASSERT_TRUE(again) << describe(again.failure());
    EXPECT_TRUE(again->changesNothing);
    EXPECT_EQ(again->alreadyHeld, 2U);
    const Result<RevertOutcome> other =
        RevertEdit::run(path, EditListing{.writes = {{last, 0x01, 0xA5}, {pastTwo, 0x01, 0x00}}});
    ASSERT_TRUE(other) << describe(other.failure());
    ASSERT_TRUE(other->mismatch.has_value());
    EXPECT_EQ(other->mismatch->position, pastTwo);
    EXPECT_EQ(other->mismatch->current, std::optional<std::uint8_t>{0x5A});

    fs::resize_file(path, kMaxSavedGameLength + 1, ec);
    ASSERT_FALSE(ec) << ec.message();
    const Result<Inspection> tooLarge = Inspect::run(path);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.failure().reason, "is too large for this program: 4 GiB or more");
    const Result<RevertOutcome> refused = RevertEdit::run(path, EditListing{.writes = {{pastTwo, 0x00, 0x5A}}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().reason, "is too large for this program: 4 GiB or more");
    EXPECT_FALSE(refused.failure().partlyWritten);
    EXPECT_EQ(byteAt(pastTwo), 0x5A);
#endif
}

// A saved game on a read-only file system. Permission bits do not stop root,
// so the file system itself is made read-only: a small memory file system,
// mounted in a mount namespace of a child process's own, which the rest of
// the machine never sees.
TEST(RealFiles, ASavedGameOnAReadOnlyFileSystemIsRefusedButCanBeTriedDry) {
#if !defined(__linux__)
    GTEST_SKIP() << "a read-only file system is made with Linux mount namespaces only";
#else
    const ClubEntry arsenal = club("Arsenal");
    TempDir folder;
    const fs::path mountPoint = folder.path() / "readonly";
    fs::create_directory(mountPoint);
    const fs::path path = mountPoint / "SAVED.001";

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports line by line and never returns into the test.
        ::close(channel[0]);
        std::ostringstream report;
        auto finish = [&] {
            const std::string text = report.str();
            (void)!::write(channel[1], text.data(), text.size());
            ::_exit(0);
        };
        auto skip = [&](const char* what) {
            report << "SKIP " << what << ": " << std::strerror(errno) << "\n";
            finish();
        };
        if (::unshare(CLONE_NEWNS) != 0) {
            skip("no mount namespace of its own");
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            skip("mounts cannot be made private");
        }
        if (::mount("talvane-readonly", mountPoint.c_str(), "tmpfs", 0, "size=8m") != 0) {
            skip("no memory file system can be mounted");
        }
        if (!SampleSave::write(path, arsenal)) {
            skip("the sample cannot be written");
        }
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            skip("the memory file system cannot be made read-only");
        }
        const int probe = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (probe >= 0 || errno != EROFS) {
            skip("the file system did not become read-only");
        }
        const std::vector<std::uint8_t> before = readFile(path);
        for (Edit edit : kEdits) {
            const TimedOutcome edited = timedEdit(edit, path, arsenal, AccessMode::ReadWrite);
            const TimedOutcome dry = timedEdit(edit, path, arsenal, AccessMode::DryRun);
            report << editName(edit) << " " << (edited.outcome ? outcomeName(edited.outcome->kind) : "Failed") << " "
                   << (!edited.outcome && edited.outcome.failure().partlyWritten ? "partly" : "untouched") << " "
                   << (edited.outcome ? edited.outcome->writes.size() : 0) << " "
                   << (dry.outcome ? outcomeName(dry.outcome->kind) : "Failed") << " "
                   << (dry.outcome ? dry.outcome->writes.size() : 0) << " "
                   << (edited.took + dry.took < std::chrono::seconds(5) ? "prompt" : "slow") << " "
                   << (edited.outcome ? "no failure" : describe(edited.outcome.failure())) << "\n";
        }
        report << "file " << (readFile(path) == before ? "unchanged" : "CHANGED") << "\n";
        finish();
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended badly: " << text;
    if (text.starts_with("SKIP ")) {
        GTEST_SKIP() << "no read-only file system here (" << text.substr(5, text.size() - 6) << ")";
    }

    std::istringstream lines(text);
    std::string line;
    int edits = 0;
    while (std::getline(lines, line)) {
        if (line.starts_with("file ")) {
            EXPECT_EQ(line, "file unchanged");
            continue;
        }
        ++edits;
        std::istringstream fields(line);
        std::string name, kind, written, dryKind, speed;
        std::size_t writes = 0;
        std::size_t dryWrites = 0;
        fields >> name >> kind >> written >> writes >> dryKind >> dryWrites >> speed;
        std::string reason;
        std::getline(fields, reason);
        SCOPED_TRACE(name);
        EXPECT_EQ(kind, "Failed");
        EXPECT_EQ(written, "untouched");
        EXPECT_EQ(writes, 0U);
        EXPECT_NE(reason.find(path.string()), std::string::npos) << reason;
        EXPECT_NE(reason.find("Read-only file system"), std::string::npos) << reason;
        // A dry run only reads, so it still shows what the edit would do.
        EXPECT_EQ(dryKind, "Patched");
        EXPECT_GT(dryWrites, 0U);
        EXPECT_EQ(speed, "prompt");
    }
    EXPECT_EQ(edits, 3) << text;
#endif
}

}  // namespace
}  // namespace talvane::faults
