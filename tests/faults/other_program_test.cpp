// Another program at work on the saved game while an edit runs: the game
// writing it back at the same length, or a file renamed over it while the
// edit waits for its backup copy or while it commits. The edit never reports
// success for bytes that are not in the file at the path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/backup.h"
#include "core/sample_save.h"
#include "core/saved_game_file.h"
#include "fault_support.h"

namespace talvane::faults {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// The real file, with something done by "another program" right after the
// edit's flush.
class MeddledBackend final : public FileBackend {
public:
    MeddledBackend(std::unique_ptr<FileBackend> real, std::function<void()> afterFlush)
        : real_(std::move(real)), afterFlush_(std::move(afterFlush)) {}

    [[nodiscard]] std::uint64_t length() const override { return real_->length(); }
    [[nodiscard]] FileIdentity identity() const override { return real_->identity(); }
    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override { return real_->read(offset, into); }
    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        return real_->write(offset, bytes);
    }
    Result<void> flush() override {
        Result<void> flushed = real_->flush();
        if (afterFlush_) {
            afterFlush_();
        }
        return flushed;
    }
    Result<void> close() override { return real_->close(); }
    Result<std::uint64_t> currentLength() override { return real_->currentLength(); }

private:
    std::unique_ptr<FileBackend> real_;
    std::function<void()> afterFlush_;
};

BackendOpener meddling(std::function<void()> afterFlush) {
    return [afterFlush](const fs::path& path, AccessMode mode) -> Result<std::unique_ptr<FileBackend>> {
        Result<std::unique_ptr<FileBackend>> real = openSystemFile(path, mode);
        if (!real) {
            return real;
        }
        return std::unique_ptr<FileBackend>(std::make_unique<MeddledBackend>(std::move(real).value(), afterFlush));
    };
}

bool saysAnotherProgram(const Result<EditOutcome>& result) {
    return !result && result.failure().partlyWritten &&
           result.failure().reason.find("another program changed the saved game during the edit") != std::string::npos;
}

class AnotherProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SampleSave::write(save, kArsenal));
        sample = readFile(save);
    }

    Result<EditOutcome> edit(const EditOptions& options) {
        NoProgress progress;
        return fuzzing::runRealEdit(Edit::SuperTeam, save, kArsenal, true, progress, options);
    }

    const ClubEntry kArsenal = club("Arsenal");
    TempDir dir;
    const fs::path save = dir / "GAME.001";
    Bytes sample;
};

// The game saves over the edit: it truncates the file and writes it back at
// the same length, so that the length alone shows nothing.
TEST_F(AnotherProgram, RewritingTheFileAtTheSameLengthDuringTheCommitIsNoSuccess) {
    struct Case {
        const char* name;
        std::function<Bytes(const Bytes& edited)> rewrite;
    };
    const Case cases[] = {{"the whole file as it was", [this](const Bytes&) { return sample; }},
                          {"all but the last written byte", [this](const Bytes& edited) {
                               Bytes bytes = edited;
                               const std::size_t last = testing::changedPositions(sample, edited).back() - 1;
                               bytes[last] = sample[last];
                               return bytes;
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(save, sample);
        EditOptions options;
        options.opener = meddling([&] { writeFile(save, c.rewrite(readFile(save))); });
        const Result<EditOutcome> result = edit(options);
        EXPECT_TRUE(saysAnotherProgram(result)) << (result ? "Patched" : describe(result.failure()));
        EXPECT_NE(describe(result.failure()).find("may be partly edited"), std::string::npos);
    }
    // Left alone, the same edit succeeds.
    writeFile(save, sample);
    EditOptions options;
    options.opener = meddling({});
    EXPECT_TRUE(edit(options));
}

// A file renamed over the saved game while the backup copy is made, or while
// the edit commits.
TEST_F(AnotherProgram, AFileRenamedOverTheSavedGameDuringTheEditIsNoSuccess) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses to rename a file over one that the edit holds open";
#endif
    const fs::path other = dir / "other.001";
    const auto renameOver = [&] {
        writeFile(other, sample);
        fs::rename(other, save);
    };

    // What was made for the writes (a listing) is told that none came; not
    // so once the writes began.
    int wroteNothing = 0;
    EditOptions duringBackup;
    duringBackup.beforeCommit = [&](const SavedGameFile& file) -> Result<void> {
        Result<void> copied = BackupCopy::beforeCommit({})(file);
        renameOver();
        return copied;
    };
    duringBackup.afterWritingNothing = [&wroteNothing] { ++wroteNothing; };
    const Result<EditOutcome> afterBackup = edit(duringBackup);
    ASSERT_FALSE(afterBackup);
    EXPECT_FALSE(afterBackup.failure().partlyWritten);
    EXPECT_NE(afterBackup.failure().reason.find("was replaced or removed"), std::string::npos)
        << describe(afterBackup.failure());
    EXPECT_TRUE(readFile(save) == sample);
    EXPECT_EQ(wroteNothing, 1);

    writeFile(save, sample);
    EditOptions duringCommit;
    duringCommit.opener = meddling(renameOver);
    duringCommit.beforeCommit = [](const SavedGameFile&) { return Result<void>(); };
    duringCommit.afterWritingNothing = [&wroteNothing] { ++wroteNothing; };
    const Result<EditOutcome> afterCommit = edit(duringCommit);
    EXPECT_TRUE(saysAnotherProgram(afterCommit)) << (afterCommit ? "Patched" : describe(afterCommit.failure()));
    EXPECT_TRUE(readFile(save) == sample);
    EXPECT_EQ(wroteNothing, 1);
}

}  // namespace
}  // namespace talvane::faults
