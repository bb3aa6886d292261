// The Windows system layer with each of its calls made to fail as Windows
// would: the saved game is refused or its step fails with Windows' own
// reason, and a file system without locks is edited as usual.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "core/backup.h"
#include "core/saved_game_file.h"
#include "core/testing/failing_system_call.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using talvane::testing::FailingSystemCall;
using testing::Bytes;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Opens the file for an edit and makes the edit's steps: read a byte, write
// it back changed, flush, close. The first failure's reason, or none.
std::optional<std::string> editThrough(const std::filesystem::path& path) {
    Result<std::unique_ptr<FileBackend>> opened = openSystemFile(path, AccessMode::ReadWrite);
    if (!opened) {
        return opened.failure().reason;
    }
    FileBackend& file = **opened;
    std::uint8_t byte = 0;
    if (Result<void> read = file.read(1, {&byte, 1}); !read) {
        return read.failure().reason;
    }
    byte = static_cast<std::uint8_t>(byte + 1);
    if (Result<void> written = file.write(1, {&byte, 1}); !written) {
        return written.failure().reason;
    }
    if (Result<void> flushed = file.flush(); !flushed) {
        return flushed.failure().reason;
    }
    if (Result<void> closed = file.close(); !closed) {
        return closed.failure().reason;
    }
    return std::nullopt;
}

TEST(WindowsSystemCalls, EachFailureGivesItsReasonAndAFileSystemWithoutLocksIsEdited) {
    struct Case {
        const char* what;
        SystemCall call;
        DWORD error;
        // How the reason begins; none when the edit goes ahead.
        std::optional<std::string> reason;
        // Whether the byte reached the file before the failure.
        bool written = false;
    };
    const Case cases[] = {
        {"the open refused", SystemCall::Open, ERROR_ACCESS_DENIED, "cannot be opened for reading and writing: "},
        {"a file another program holds", SystemCall::Open, ERROR_SHARING_VIOLATION,
         "cannot be opened: another program is using it"},
        {"the facts out of reach", SystemCall::Stat, ERROR_ACCESS_DENIED, "cannot be examined: "},
        {"a lock held by another edit", SystemCall::Lock, ERROR_LOCK_VIOLATION, "is being edited by another run"},
        {"a file system without locks", SystemCall::Lock, ERROR_NOT_SUPPORTED, std::nullopt, true},
        {"a read that fails", SystemCall::Read, ERROR_READ_FAULT, "cannot be read: "},
        {"a file cut short since", SystemCall::Read, ERROR_HANDLE_EOF,
         "cannot be read: the file is shorter than when it was opened"},
        {"a full disk", SystemCall::Write, ERROR_DISK_FULL, "cannot be written: "},
        {"a flush that fails", SystemCall::Flush, ERROR_WRITE_FAULT, "cannot be put on the disk: ", true},
        {"a close that fails", SystemCall::Close, ERROR_INVALID_HANDLE, "cannot be closed: ", true},
    };
    TempDir dir;
    const std::filesystem::path path = dir / "GAME1.001";
    const Bytes original{10, 20, 30};
    const Bytes edited{10, 21, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, original);
        std::optional<std::string> reason;
        {
            const FailingSystemCall failing(c.call, static_cast<int>(c.error));
            reason = editThrough(path);
        }
        if (c.reason) {
            ASSERT_TRUE(reason);
            EXPECT_EQ(reason->rfind(*c.reason, 0), 0u) << *reason;
            if (c.reason->ends_with(": ")) {
                // Windows' own text follows.
                EXPECT_GT(reason->size(), c.reason->size()) << *reason;
            }
        } else {
            EXPECT_EQ(reason, std::nullopt) << *reason;
        }
        EXPECT_EQ(readFile(path), c.written ? edited : original);
    }
}

// A file made new (a listing, a backup) that cannot be written whole is
// removed through its own handle; where that fails too, it says so.
TEST(WindowsSystemCalls, ANewFileWrittenInPartIsRemovedOrSaidToBeLeft) {
    TempDir dir;
    const Bytes bytes{1, 2, 3};
    {
        const FailingSystemCall failing(SystemCall::Write, ERROR_DISK_FULL);
        const Result<std::filesystem::path> made = writeNewNumberedFile(dir / "a.txt", bytes);
        ASSERT_FALSE(made);
        EXPECT_NE(made.failure().reason.find("; the unfinished file was removed"), std::string::npos)
            << made.failure().reason;
        EXPECT_FALSE(made.failure().partlyWritten);
        EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
    }
    const FailingSystemCall noFlush(SystemCall::Flush, ERROR_WRITE_FAULT);
    const FailingSystemCall noRemove(SystemCall::Remove, ERROR_ACCESS_DENIED);
    const Result<std::filesystem::path> made = writeNewNumberedFile(dir / "b.txt", bytes);
    ASSERT_FALSE(made);
    EXPECT_NE(made.failure().reason.find("; the unfinished file could not be removed"), std::string::npos)
        << made.failure().reason;
    EXPECT_TRUE(made.failure().partlyWritten);
}

}  // namespace
}  // namespace talvane
