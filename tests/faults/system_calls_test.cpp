// The system layer under the edits, with each of its calls made to fail as
// the system would: a failure ends the edit with the system's own reason and
// leaves the file as it was, or says that it may be partly edited from the
// first write on; where the layer has a fallback (a file's facts without
// statx, a file system without locks), the edit goes ahead as usual. The
// standard streams' checks, whose failures end the program or go on, each in
// a program of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/backup.h"
#include "core/sample_save.h"
#include "core/standard_streams.h"
#include "core/testing/failing_system_call.h"
#include "emulator.h"
#include "fault_support.h"

namespace talvane::faults {
namespace {

using Kind = EditOutcome::Kind;
using talvane::testing::FailingSystemCall;

struct Case {
    const char* what;
    SystemCall call;
    int error;
    // The words the failure must hold; none when the edit goes ahead.
    std::optional<std::string> reason;
    // Whether bytes may have reached the file before the failure.
    bool partlyWritten = false;
    // Whether a backup copy is made before the writes (and, on a failure,
    // none is left).
    bool backup = false;
};

TEST(SystemCalls, EachFailureEndsTheEditWithTheSystemsReasonAndEachFallbackEdits) {
    const Case cases[] = {
        {"the file's facts not asked for (no statx)", SystemCall::Statx, ENOSYS, std::nullopt},
        {"the file's facts refused by a sandbox", SystemCall::Statx, EPERM, std::nullopt},
        {"the file's facts out of reach", SystemCall::Statx, EACCES, "cannot be examined: Permission denied"},
        {"the open refused", SystemCall::Open, EACCES, "cannot be opened for reading and writing: Permission denied"},
        {"a read that fails", SystemCall::Read, EIO, "cannot be read: Input/output error"},
        {"a file system without locks", SystemCall::Lock, ENOLCK, std::nullopt},
        {"a lock held by another edit", SystemCall::Lock, EAGAIN, "is being edited by another run of Talvane"},
        {"a full disk", SystemCall::Write, ENOSPC, "cannot be written: No space left on device", true},
        {"a flush that fails", SystemCall::Flush, EIO, "cannot be put on the disk: Input/output error", true},
        {"the signals that cannot be held", SystemCall::HoldSignals, EINVAL,
         "cannot be edited: the signals that would interrupt it (Ctrl+C and the others) cannot be held off: Invalid "
         "argument; nothing was written"},
        {"a file-size limit that cannot be read", SystemCall::FileSizeLimit, EFAULT,
         "cannot be edited: this program's file-size limit (ulimit -f) cannot be read: Bad address; nothing was "
         "written"},
        {"the backup's signals that cannot be held", SystemCall::HoldSignals, EINVAL,
         ".bak\" cannot be made: the signals that would interrupt it (Ctrl+C and the others) cannot be held off: "
         "Invalid argument; nothing was written",
         false, true},
        {"the backup's file-size limit that cannot be read", SystemCall::FileSizeLimit, EFAULT,
         ".bak\" cannot be made: this program's file-size limit (ulimit -f) cannot be read: Bad address; nothing "
         "was written",
         false, true},
    };
    TempDir folder;
    const ClubEntry arsenal = club("Arsenal");
    const std::filesystem::path path = folder.path() / "GAME1.001";
    const std::vector<std::uint8_t> original = SampleSave::build(arsenal);
    NoProgress progress;
    for (const Edit edit : kEdits) {
        for (const Case& c : cases) {
            SCOPED_TRACE(editName(edit) + ": " + c.what);
            writeFile(path, original);
            EditOptions options;
            if (c.backup) {
                options.beforeCommit = BackupCopy::beforeCommit({});
            }
            Result<EditOutcome> result = FileFailure{};
            {
                const FailingSystemCall failing(c.call, c.error);
                result = fuzzing::runRealEdit(edit, path, arsenal, true, progress, options);
            }
            if (!c.reason) {
                ASSERT_TRUE(result) << describe(result.failure());
                EXPECT_EQ(result->kind, Kind::Patched);
                EXPECT_FALSE(readFile(path) == original);
                continue;
            }
            ASSERT_FALSE(result);
            const std::string text = describe(result.failure());
            EXPECT_NE(text.find(*c.reason), std::string::npos) << text;
            EXPECT_EQ(result.failure().partlyWritten, c.partlyWritten) << text;
            if (c.call != SystemCall::Flush) {
                // Nothing reached the file (the first write failed, or none
                // was made); after a failed flush the bytes may be there.
                EXPECT_TRUE(readFile(path) == original);
            }
            // Neither a copy nor its unfinished temporary file.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
        }
    }
}

// What lasts for the program's life (the streams found closed at its start,
// the signals' handler that its first commit installs) and what ends it, each
// in a program of its own: a death test starts this test program again.
class SystemCallsDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (kEmulator[0] != nullptr) {
            GTEST_SKIP() << "the test program is started again without the emulator it needs";
        }
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// Ends the program started for a death test: status 0 when all was as
// expected, else the status and why.
[[noreturn]] void endWith(int status, const std::string& why = {}) {
    if (status != 0) {
        std::fprintf(stderr, "%s\n", why.c_str());
    }
    std::_Exit(status);
}

// Standard input, output and error that cannot be checked are found open or
// closed all the same, by the null device that takes the lowest free
// descriptor, and no descriptor is left over. Without the null device the
// program ends (127) before it touches a file.
TEST_F(SystemCallsDeathTest, StandardStreamsThatCannotBeCheckedAreFoundOpenOrClosedAllTheSame) {
    struct StreamCase {
        const char* what;
        int closed;  // the descriptor closed at the start, or -1
        int checkFails;
        int nullDeviceFails;
        int status;
    };
    const StreamCase cases[] = {
        {"every stream open, none can be checked", -1, EIO, 0, 0},
        {"standard error closed, none can be checked", 2, EIO, 0, 0},
        {"standard input closed, none can be checked", 0, EIO, 0, 0},
        {"every stream open, none can be checked, no null device", -1, EIO, EMFILE, 127},
        {"standard output closed, no null device", 1, 0, EMFILE, 127},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                // Whatever this test program was started with, all three are
                // open to begin with.
                for (int fd = 0; fd <= 2; ++fd) {
                    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd) {
                        endWith(10, "no null device for the test itself");
                    }
                }
                const int spare = ::open("/dev/null", O_RDONLY);
                ::close(spare);
                if (c.closed >= 0) {
                    ::close(c.closed);
                }
                {
                    std::optional<FailingSystemCall> noCheck;
                    std::optional<FailingSystemCall> noNullDevice;
                    if (c.checkFails != 0) {
                        noCheck.emplace(SystemCall::CheckDescriptor, c.checkFails);
                    }
                    if (c.nullDeviceFails != 0) {
                        noNullDevice.emplace(SystemCall::Open, c.nullDeviceFails);
                    }
                    ensureStandardDescriptors();
                }
                for (int fd = 0; fd <= 2; ++fd) {
                    if (::fcntl(fd, F_GETFD) == -1) {
                        endWith(2, "descriptor " + std::to_string(fd) + " is still closed");
                    }
                    if (standardStreamWasClosed(fd) != (fd == c.closed)) {
                        endWith(3, "descriptor " + std::to_string(fd) + " is said to have been closed, or not");
                    }
                }
                if (const int next = ::open("/dev/null", O_RDONLY); next != spare) {
                    endWith(4, "a descriptor is left over: the next one is " + std::to_string(next) + ", not " +
                                   std::to_string(spare));
                }
                endWith(0);
            },
            ::testing::ExitedWithCode(c.status), "");
    }
}

// Standard output silenced when the null device cannot be opened or put in
// its place: the program ends at once (status 1), before it writes on into
// the file standard output was.
TEST_F(SystemCallsDeathTest, AStreamThatCannotBeSilencedEndsTheProgram) {
    struct SilenceCase {
        const char* what;
        std::optional<SystemCall> failing;
        int status;
    };
    const SilenceCase cases[] = {
        {"the null device put in place", std::nullopt, 0},
        {"the null device that cannot be opened", SystemCall::Open, 1},
        {"the null device that cannot be put in place", SystemCall::Duplicate, 1},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                const TempDir dir;
                const std::filesystem::path out = dir / "out.txt";
                const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (file < 0 || ::dup2(file, 1) != 1) {
                    endWith(10, "standard output cannot be redirected");
                }
                {
                    std::optional<FailingSystemCall> failing;
                    if (c.failing) {
                        failing.emplace(*c.failing, EMFILE);
                    }
                    silenceStandardStream(1);
                }
                if (::write(1, "spoken", 6) != 6) {
                    endWith(5, "standard output is closed, not the null device");
                }
                struct stat written {};
                if (::stat(out.c_str(), &written) != 0 || written.st_size != 0) {
                    endWith(6, "what was written after reached the file");
                }
                endWith(0);
            },
            ::testing::ExitedWithCode(c.status), "");
    }
}

// A signal's handler that cannot be set refuses the commit before its first
// write, and is set by the next commit, which edits.
TEST_F(SystemCallsDeathTest, ASignalHandlerThatCannotBeSetRefusesTheEditAndTheNextSetsIt) {
    EXPECT_EXIT(
        {
            const TempDir folder;
            const ClubEntry arsenal = club("Arsenal");
            const std::filesystem::path path = folder.path() / "GAME1.001";
            const std::vector<std::uint8_t> original = SampleSave::build(arsenal);
            writeFile(path, original);
            NoProgress progress;
            Result<EditOutcome> refused = FileFailure{};
            {
                const FailingSystemCall failing(SystemCall::SignalAction, EPERM);
                refused = fuzzing::runRealEdit(Edit::SuperTeam, path, arsenal, true, progress, EditOptions{});
            }
            if (refused) {
                endWith(2, "edited without the signals' handler");
            }
            const std::string why = describe(refused.failure());
            if (why.find("cannot be held off: Operation not permitted; nothing was written") == std::string::npos ||
                refused.failure().partlyWritten || readFile(path) != original) {
                endWith(3, why);
            }
            const Result<EditOutcome> edited =
                fuzzing::runRealEdit(Edit::SuperTeam, path, arsenal, true, progress, EditOptions{});
            if (!edited || edited->kind != Kind::Patched) {
                endWith(4, edited ? "not patched" : describe(edited.failure()));
            }
            struct sigaction now {};
            if (::sigaction(SIGTERM, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) == 0) {
                endWith(5, "SIGTERM has no handler that keeps it");
            }
            endWith(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace talvane::faults
