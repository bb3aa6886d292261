#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/backup.h"
#include "core/testing/failing_system_call.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A name that anything stands at is never used, a link included, and what
// stands there is left as it was.
TEST(BackupCopy, TakesTheFirstFreeNameAndReplacesNothing) {
    TempDir dir;
    const Bytes content{1, 2, 3, 0, 255};
    writeFile(dir / "GAME.001.bak", {9});
    std::filesystem::create_directory(dir / "GAME.001.bak.1");
    bool linked = true;
    std::error_code error;
    std::filesystem::create_symlink(dir / "elsewhere", dir / "GAME.001.bak.2", error);
    if (error) {
        linked = false;  // no links without privileges on Windows
    }

    const Result<std::filesystem::path> copy = BackupCopy::write(dir / "GAME.001", content);
    ASSERT_TRUE(copy.ok()) << describe(copy.failure());
    EXPECT_EQ(*copy, dir / (linked ? "GAME.001.bak.3" : "GAME.001.bak.2"));
    EXPECT_EQ(readFile(*copy), content);
    EXPECT_EQ(readFile(dir / "GAME.001.bak"), Bytes{9});
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));

    const Result<std::filesystem::path> next = BackupCopy::write(dir / "GAME.001", {});
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(*next, dir / (linked ? "GAME.001.bak.4" : "GAME.001.bak.3"));
    EXPECT_EQ(std::filesystem::file_size(*next), 0U);
}

#ifndef _WIN32
// Where the file system cannot rename without replacing (renameat2 refused),
// the copy takes its name by a second name and the first one goes: the
// same backup, the same care for a name that is taken; a failure of either
// leaves no copy behind.
TEST(BackupCopy, NamedWithoutRenameWhereTheFileSystemCannot) {
    using talvane::testing::FailingSystemCall;
    const auto leftovers = [](const std::filesystem::path& dir) {
        return std::ranges::count_if(std::filesystem::directory_iterator(dir), [](const auto& entry) {
            return entry.path().filename().string().starts_with("talvane-copy-");
        });
    };
    TempDir dir;
    const Bytes content{1, 2, 3};
    writeFile(dir / "GAME.001.bak", {9});
    for (const int error : {EINVAL, ENOSYS, ENOTSUP}) {
        SCOPED_TRACE(error);
        const FailingSystemCall noRename(SystemCall::Rename, error);
        const Result<std::filesystem::path> copy = BackupCopy::write(dir / "GAME.001", content);
        ASSERT_TRUE(copy.ok()) << describe(copy.failure());
        EXPECT_EQ(readFile(*copy), content);
        EXPECT_EQ(readFile(dir / "GAME.001.bak"), Bytes{9});
        EXPECT_EQ(leftovers(dir.path()), 0);
    }
    const FailingSystemCall noRename(SystemCall::Rename, EINVAL);
    const FailingSystemCall noLink(SystemCall::Link, EPERM);
    const Result<std::filesystem::path> copy = BackupCopy::write(dir / "GAME.001", content);
    ASSERT_FALSE(copy.ok());
    EXPECT_NE(copy.failure().reason.find("Operation not permitted"), std::string::npos) << copy.failure().reason;
    EXPECT_EQ(leftovers(dir.path()), 0);
}
#endif

TEST(BackupCopy, AFolderThatIsNotThereIsAFailure) {
    TempDir dir;
    const Result<std::filesystem::path> copy = BackupCopy::write(dir / "missing" / "GAME.001", Bytes{1});
    ASSERT_FALSE(copy.ok());
    EXPECT_EQ(copy.failure().path, dir / "missing" / "GAME.001.bak");
}

// The copy is read a bounded piece at a time; one that fails partway leaves
// neither a backup nor its unfinished temporary file behind.
TEST(BackupCopy, ACopyThatFailsPartwayLeavesNothing) {
    TempDir dir;
    const std::uint64_t length = 3 * BackupCopy::kChunk + 5;
    std::size_t largest = 0;
    const auto source = [&](std::uint64_t offset, std::span<std::uint8_t> into) -> Result<void> {
        largest = std::max(largest, into.size());
        if (offset >= 2 * BackupCopy::kChunk) {
            return FileFailure{dir / "GAME.001", "cannot be read: the disk went away", false};
        }
        std::fill(into.begin(), into.end(), std::uint8_t{7});
        return {};
    };
    const Result<std::filesystem::path> copy = BackupCopy::write(dir / "GAME.001", length, source);
    ASSERT_FALSE(copy.ok());
    EXPECT_NE(copy.failure().reason.find("the disk went away"), std::string::npos);
    EXPECT_NE(copy.failure().reason.find("the unfinished copy was removed"), std::string::npos)
        << copy.failure().reason;
    EXPECT_EQ(largest, BackupCopy::kChunk);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

#ifndef _WIN32
// Ctrl+C during a long copy stops it at the next piece: the unfinished copy
// is removed and the program then ends by the signal, with no backup made
// (and so no edit), instead of finishing a copy nobody waits for.
TEST(BackupCopy, AnInterruptionStopsTheCopyAndLeavesNothing) {
    TempDir dir;
    const std::uint64_t length = 4 * BackupCopy::kChunk;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::uint64_t pieces = 0;
        const auto source = [&](std::uint64_t, std::span<std::uint8_t> into) -> Result<void> {
            if (++pieces == 2) {
                ::kill(::getpid(), SIGINT);  // held: it waits
            }
            std::fill(into.begin(), into.end(), std::uint8_t{7});
            return {};
        };
        const Result<std::filesystem::path> copy = BackupCopy::write(dir / "GAME.001", length, source);
        // Only reached if the interruption was lost.
        ::_exit(copy.ok() ? 10 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0)
        << "a copy or its temporary file was left";
}
#endif

}  // namespace
}  // namespace talvane
