#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/backup.h"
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
