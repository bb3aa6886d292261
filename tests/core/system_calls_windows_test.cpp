// The Windows system layer with each of its calls made to fail as Windows
// would: the saved game is refused or its step fails with Windows' own
// reason, and a file system without locks is edited as usual. Ctrl+C that
// cannot be held refuses an edit, and a standard stream that cannot be
// examined may be any file.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "core/backup.h"
#include "core/sample_save.h"
#include "core/saved_game_file.h"
#include "core/standard_streams.h"
#include "core/super_team_edit.h"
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

// Without the console's handler that holds Ctrl+C and Ctrl+Break, an edit
// (and its backup copy) writes nothing, since an interruption could end it
// halfway; once the handler can be set, the edit is made.
TEST(WindowsSystemCalls, AnEditWhoseInterruptionsCannotBeHeldWritesNothing) {
    TempDir dir;
    const std::filesystem::path path = dir / "GAME1.001";
    const ClubEntry arsenal = *ClubCatalogue::findClub("Arsenal");
    const Bytes original = SampleSave::build(arsenal);
    writeFile(path, original);
    NoProgress progress;
    for (const bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with a backup copy" : "without a backup copy");
        EditOptions options;
        if (backup) {
            options.beforeCommit = BackupCopy::beforeCommit({});
        }
        const FailingSystemCall failing(SystemCall::HoldSignals, ERROR_INVALID_PARAMETER);
        const Result<EditOutcome> refused = SuperTeamEdit::run(path, arsenal, progress, options);
        ASSERT_FALSE(refused);
        const std::string reason = refused.failure().reason;
        EXPECT_EQ(reason.rfind(backup ? "cannot be made: Ctrl+C and Ctrl+Break cannot be held off: "
                                      : "cannot be edited: Ctrl+C and Ctrl+Break cannot be held off: ",
                               0),
                  0u)
            << reason;
        EXPECT_TRUE(reason.ends_with("; nothing was written")) << reason;
        EXPECT_FALSE(refused.failure().partlyWritten);
        EXPECT_EQ(readFile(path), original);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    const Result<EditOutcome> edited = SuperTeamEdit::run(path, arsenal, progress, EditOptions{});
    ASSERT_TRUE(edited) << describe(edited.failure());
    EXPECT_EQ(edited->kind, EditOutcome::Kind::Patched);
}

// Standard output whose handle or kind Windows cannot give may be any file,
// the saved game too, and its flush says that it could not be made; a pipe
// that can be examined is no file, and a file is known as itself.
TEST(WindowsSystemCalls, StandardOutputThatCannotBeExaminedMayBeAnyFile) {
    TempDir dir;
    const std::filesystem::path path = dir / "out.txt";
    writeFile(path, {});
    const Result<std::optional<FileIdentity>> identity = fileIdentityAt(path);
    ASSERT_TRUE(identity);
    ASSERT_TRUE(identity->has_value());
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    struct Seen {
        std::optional<StandardStreamFile> plain;
        std::optional<StandardStreamFile> noHandle;
        std::optional<StandardStreamFile> noKind;
        std::optional<std::string> unflushed;
    };
    const auto lookAt = [](HANDLE into) {
        Seen seen;
        SetStdHandle(STD_OUTPUT_HANDLE, into);
        seen.plain = standardStreamFile(1);
        {
            const FailingSystemCall failing(SystemCall::CheckDescriptor, ERROR_INVALID_HANDLE);
            seen.noHandle = standardStreamFile(1);
            seen.unflushed = flushStandardStreamToDisk(1);
        }
        const FailingSystemCall failing(SystemCall::Stat, ERROR_ACCESS_DENIED);
        seen.noKind = standardStreamFile(1);
        return seen;
    };
    const Seen intoPipe = lookAt(writeEnd);
    const Seen intoFile = lookAt(file);
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    for (const HANDLE handle : {readEnd, writeEnd, file}) {
        CloseHandle(handle);
    }

    EXPECT_FALSE(intoPipe.plain);
    ASSERT_TRUE(intoFile.plain);
    EXPECT_TRUE(intoFile.plain->mayBe(**identity));
    for (const Seen* seen : {&intoPipe, &intoFile}) {
        for (const std::optional<StandardStreamFile>* unknown : {&seen->noHandle, &seen->noKind}) {
            ASSERT_TRUE(unknown->has_value());
            EXPECT_FALSE((*unknown)->known());
            EXPECT_TRUE((*unknown)->mayBe(**identity));
        }
        EXPECT_TRUE(seen->unflushed.has_value());
    }
}

}  // namespace
}  // namespace talvane
