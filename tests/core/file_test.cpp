#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/saved_game_file.h"
#include "core/standard_streams.h"
#include "core/testing/failing_system_call.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

SavedGameFile openOrFail(const std::filesystem::path& path, AccessMode mode = AccessMode::ReadWrite) {
    auto opened = SavedGameFile::open(path, mode);
    if (!opened) {
        throw std::runtime_error(describe(opened.failure()));
    }
    return std::move(opened).value();
}

// A file whose bytes differ from their neighbours: byte i is i * step % 251.
Bytes patterned(std::size_t length, std::size_t step) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * step % 251);
    }
    return bytes;
}

TEST(SavedGameFile, ReadsByOneBasedPositions) {
    TempDir dir;
    writeFile(dir / "game.001", {10, 20, 30, 40});
    auto file = openOrFail(dir / "game.001");

    EXPECT_EQ(file.position(), 1U);
    EXPECT_EQ(file.length(), 4U);
    EXPECT_EQ(file.readByte(), 10);
    EXPECT_EQ(file.position(), 2U);

    file.seek(3);
    EXPECT_EQ(file.position(), 3U);  // seeking reads nothing
    EXPECT_EQ(file.readByte(), 30);
    EXPECT_EQ(file.position(), 4U);
}

TEST(SavedGameFile, AtEndTurnsTrueRightAfterTheLastByte) {
    TempDir dir;
    writeFile(dir / "game.001", {1, 2, 3});
    auto file = openOrFail(dir / "game.001");
    file.seek(3);
    EXPECT_FALSE(file.atEnd());
    EXPECT_EQ(file.readByte(), 3);
    EXPECT_TRUE(file.atEnd());
    // A read past the end yields no byte, but the walk still moves on.
    EXPECT_EQ(file.readByte(), std::nullopt);
    EXPECT_EQ(file.position(), 5U);
    EXPECT_TRUE(file.atEnd());
}

TEST(SavedGameFile, PlannedWritesReachTheFileOnlyAtCommit) {
    TempDir dir;
    const Bytes before{0, 1, 2, 3, 4, 5, 6, 7};
    writeFile(dir / "game.001", before);
    {
        auto file = openOrFail(dir / "game.001");
        file.writeByteAt(5, 232);
        EXPECT_EQ(file.position(), 6U);
        file.writeByte(3);  // at position 6
        EXPECT_EQ(file.position(), 7U);
        // A read after a planned write sees the new byte; the file does not.
        file.seek(5);
        EXPECT_EQ(file.readByte(), 232);
        EXPECT_EQ(readFile(dir / "game.001"), before);
        ASSERT_TRUE(file.readAll());
        EXPECT_EQ(*file.readAll(), before);

        ASSERT_TRUE(file.commit());
        EXPECT_EQ(readFile(dir / "game.001"), (Bytes{0, 1, 2, 3, 232, 3, 6, 7}));
        EXPECT_TRUE(file.commit());  // nothing new to write
        EXPECT_TRUE(file.close());
        EXPECT_TRUE(file.close());  // closing twice is harmless
        EXPECT_FALSE(file.failure());
        EXPECT_EQ(file.writes(), (std::vector<ByteWrite>{{5, 4, 232}, {6, 5, 3}}));
    }
    EXPECT_EQ(readFile(dir / "game.001"), (Bytes{0, 1, 2, 3, 232, 3, 6, 7}));
}

// Many runs in one commit (more than the system takes in one call), planned
// out of the file's order, with positions planned twice in runs of their
// own: the file ends as planned, the last value of each position winning,
// and every byte between the runs as it was.
TEST(SavedGameFile, ManyScatteredRunsEndAsPlanned) {
    TempDir dir;
    const Bytes before = patterned(50'000, 13);
    writeFile(dir / "game.001", before);
    Bytes expected = before;
    {
        auto file = openOrFail(dir / "game.001");
        const auto plan = [&](FilePosition p, std::uint8_t v) {
            file.writeByteAt(p, v);
            expected[p - 1] = v;
        };
        // 300 runs of three bytes, 100 bytes apart, from the end backwards.
        for (FilePosition start = 29'901; start >= 1; start -= 100) {
            for (FilePosition p = start; p < start + 3; ++p) {
                plan(p, static_cast<std::uint8_t>(p % 7));
            }
            if (start <= 100) {
                break;
            }
        }
        // Some of them again, with other values, then a last byte alone.
        for (FilePosition start = 101; start <= 20'101; start += 1'000) {
            plan(start + 1, 200);
        }
        plan(50'000, 1);
        const Result<void> committed = file.commit();
        ASSERT_TRUE(committed) << describe(committed.failure());
        ASSERT_TRUE(file.close());
    }
    EXPECT_TRUE(readFile(dir / "game.001") == expected);
}

TEST(SavedGameFile, UncommittedWritesAreDropped) {
    TempDir dir;
    writeFile(dir / "game.001", {1, 2, 3});
    {
        auto file = openOrFail(dir / "game.001");
        file.writeByteAt(2, 9);
    }
    EXPECT_EQ(readFile(dir / "game.001"), (Bytes{1, 2, 3}));
}

TEST(SavedGameFile, ReadsAcrossCacheChunksOfALargeFile) {
    TempDir dir;
    const Bytes bytes = patterned(100'000, 7);
    writeFile(dir / "game.001", bytes);
    auto file = openOrFail(dir / "game.001");
    for (FilePosition p : {1U, 16'384U, 16'385U, 99'999U, 100'000U, 40'000U, 2U}) {
        file.seek(p);
        ASSERT_EQ(file.readByte(), bytes[p - 1]) << "at " << p;
    }
    file.seek(1);
    std::size_t matched = 0;
    while (!file.atEnd()) {
        matched += file.readByte() == bytes[matched] ? 1U : 0U;
    }
    EXPECT_EQ(matched, bytes.size());
}

TEST(SavedGameFile, DryRunRecordsWritesButLeavesTheFileAlone) {
    TempDir dir;
    const Bytes before{9, 8, 7};
    writeFile(dir / "game.001", before);
    auto file = openOrFail(dir / "game.001", AccessMode::DryRun);
    file.writeByteAt(2, 99);
    file.seek(2);
    EXPECT_EQ(file.readByte(), 99);  // the walk sees what the edit would have written
    EXPECT_TRUE(file.commit());      // which writes nothing in a dry run
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.failure());
    EXPECT_EQ(file.writes(), (std::vector<ByteWrite>{{2, 8, 99}}));
    EXPECT_EQ(readFile(dir / "game.001"), before);
}

TEST(SavedGameFile, NeverWritesOutsideTheFile) {
    TempDir dir;
    writeFile(dir / "game.001", {1, 2});
    auto file = openOrFail(dir / "game.001");
    file.writeByteAt(3, 5);
    ASSERT_TRUE(file.failure());
    EXPECT_TRUE(file.atEnd());
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readFile(dir / "game.001"), (Bytes{1, 2}));
}

TEST(SavedGameFile, RefusesWhatIsNotAnExistingRegularFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.001");

    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    std::vector<Case> cases{
        {dir / "missing.001", "does not exist"},
        {dir / "folder.001", "is a folder, not a saved game"},
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((dir / "pipe.001").c_str(), 0600), 0);
    cases.push_back({dir / "pipe.001", "is not a regular file"});  // must not hang
    cases.push_back({"/dev/null", "is not a regular file"});
#endif
    for (const Case& c : cases) {
        auto opened = SavedGameFile::open(c.path);
        ASSERT_FALSE(opened) << c.path;
        const auto& failure = opened.failure();
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_FALSE(failure.partlyWritten);
        EXPECT_NE(describe(failure).find(c.path.filename().string()), std::string::npos) << describe(failure);
    }
}

TEST(SavedGameFile, PathsRoundTripThroughUtf8) {
    const std::string name = "Sauvegarde \xC3\xA9t\xC3\xA9.001";  // "été"
    EXPECT_EQ(pathToUtf8(pathFromUtf8(name)), name);

    TempDir dir;
    const auto path = dir.path() / pathFromUtf8(name);
    writeFile(path, {1});
    EXPECT_TRUE(SavedGameFile::open(path));
}

// A small file (a launcher's settings, a listing) is read whole through the
// file layer, up to its bound: a longer one is refused or cut there, and a
// folder, a missing file and a failing read each say so.
TEST(SmallFile, IsReadWholeUpToItsBound) {
    TempDir dir;
    writeFile(dir / "settings.json", {'{', '"', 'a', '"', '}'});
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* what;
        std::filesystem::path path;
        std::uint64_t largest;
        BeyondBound beyond;
        std::optional<std::string> read;
        std::string reason;
        bool opened = false;
        bool folder = false;
    };
    const Case cases[] = {
        {"whole", dir / "settings.json", 5, BeyondBound::Refused, "{\"a\"}", ""},
        {"its start", dir / "settings.json", 2, BeyondBound::Cut, "{\"", ""},
        {"too long", dir / "settings.json", 4, BeyondBound::Refused, std::nullopt, "is too large: more than 4 bytes"},
        {"missing", dir / "none.json", 5, BeyondBound::Refused, std::nullopt, "does not exist"},
        {"a folder", dir / "folder", 5, BeyondBound::Refused, std::nullopt, "is a folder, not a saved game", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<std::string, SmallFileFailure> got = readSmallFile(c.path, c.largest, c.beyond);
        if (c.read) {
            ASSERT_TRUE(got) << got.failure().reason;
            EXPECT_EQ(*got, *c.read);
            continue;
        }
        ASSERT_FALSE(got);
        EXPECT_EQ(got.failure().reason, c.reason);
        EXPECT_EQ(got.failure().opened, c.opened);
        EXPECT_EQ(got.failure().folder, c.folder);
    }
}

#ifndef _WIN32
TEST(SmallFile, ARefusedOpenAndAFailedReadAreToldApart) {
    TempDir dir;
    writeFile(dir / "settings.json", {'{', '}'});
    {
        const talvane::testing::FailingSystemCall failing(SystemCall::Open, EACCES);
        const auto got = readSmallFile(dir / "settings.json", 100);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.failure().reason, "cannot be opened for reading: Permission denied");
        EXPECT_FALSE(got.failure().opened);
    }
    const talvane::testing::FailingSystemCall failing(SystemCall::Read, EIO);
    const auto got = readSmallFile(dir / "settings.json", 100);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.failure().reason, "cannot be read: Input/output error");
    EXPECT_TRUE(got.failure().opened);
}

// Standard output redirected into a file is known as that file, with or
// without statx; a flush of it that fails says why, one that works says
// nothing.
TEST(StandardStreams, OutputIntoAFileIsThatFileAndAFailedFlushSaysWhy) {
    TempDir dir;
    const std::filesystem::path path = dir / "out.txt";
    writeFile(path, {});
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(saved, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, 1), 1);
    ::close(fd);
    const std::optional<StandardStreamFile> plain = standardStreamFile(1);
    std::optional<StandardStreamFile> withoutStatx;
    {
        const talvane::testing::FailingSystemCall failing(SystemCall::Statx, ENOSYS);
        withoutStatx = standardStreamFile(1);
    }
    std::optional<std::string> failedFlush;
    {
        const talvane::testing::FailingSystemCall failing(SystemCall::Flush, EIO);
        failedFlush = flushStandardStreamToDisk(1);
    }
    const std::optional<std::string> flush = flushStandardStreamToDisk(1);
    ::dup2(saved, 1);
    ::close(saved);

    const Result<std::optional<FileIdentity>> identity = fileIdentityAt(path);
    ASSERT_TRUE(identity);
    ASSERT_TRUE(identity->has_value());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->identity, **identity);
    EXPECT_TRUE(plain->known());
    ASSERT_TRUE(withoutStatx);
    EXPECT_EQ(withoutStatx->identity, **identity);
    EXPECT_EQ(failedFlush, "Input/output error");
    EXPECT_EQ(flush, std::nullopt);
    // A terminal or pipe (here whatever the test runs with) is not a file
    // unless it is one.
    EXPECT_EQ(standardStreamFile(1).has_value(), std::filesystem::is_regular_file("/proc/self/fd/1"));
}

// Standard output that the system cannot examine may be any file, a pipe as
// much as the saved game itself: it is known as a file whose identity is not
// known, which a check against any file refuses, and it is flushed as a file
// would be, a failure said.
TEST(StandardStreams, OutputThatCannotBeExaminedMayBeAnyFile) {
    TempDir dir;
    const std::filesystem::path path = dir / "out.txt";
    writeFile(path, {});
    int pipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipe), 0);
    const int file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    std::fflush(stdout);
    const int saved = ::dup(1);
    ASSERT_GE(saved, 0);
    struct Seen {
        std::optional<StandardStreamFile> examined;
        std::optional<StandardStreamFile> unexamined;
        std::optional<std::string> flushed;
    };
    const auto lookAt = [](int into) {
        Seen seen;
        ::dup2(into, 1);
        seen.examined = standardStreamFile(1);
        const talvane::testing::FailingSystemCall noStatx(SystemCall::Statx, EIO);
        const talvane::testing::FailingSystemCall noStat(SystemCall::Stat, EIO);
        seen.unexamined = standardStreamFile(1);
        seen.flushed = flushStandardStreamToDisk(1);
        return seen;
    };
    const Seen intoPipe = lookAt(pipe[1]);
    const Seen intoFile = lookAt(file);
    ::dup2(saved, 1);
    for (const int fd : {saved, file, pipe[0], pipe[1]}) {
        ::close(fd);
    }

    EXPECT_FALSE(intoPipe.examined);
    ASSERT_TRUE(intoFile.examined);
    for (const Seen* seen : {&intoPipe, &intoFile}) {
        ASSERT_TRUE(seen->unexamined);
        EXPECT_FALSE(seen->unexamined->known());
        EXPECT_TRUE(seen->unexamined->mayBe(intoFile.examined->identity));
    }
    EXPECT_EQ(intoPipe.flushed, "Invalid argument");
    EXPECT_EQ(intoFile.flushed, std::nullopt);
}
#endif

}  // namespace
}  // namespace talvane
