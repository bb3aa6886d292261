// Each edit on a file layer whose opening, reading (1st, 2nd, ..., last
// read), the step before the writes, writing (each run of adjacent bytes in
// turn), flushing or closing fails: the edit ends at once with a failure that
// names the file and the reason, leaves the file as it was when the failure
// came before the writes, says partlyWritten from the first write on, and
// never reports Patched.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/sample_save.h"
#include "core/saved_game_file.h"
#include "fault_support.h"
#include "oracle/edit_harness.h"

namespace talvane::faults {
namespace {

using Kind = EditOutcome::Kind;

enum class Step { None, Open, Read, BeforeCommit, Write, Flush, Close };

std::string stepName(Step step) {
    switch (step) {
        case Step::None: return "nothing";
        case Step::Open: return "open";
        case Step::Read: return "read";
        case Step::BeforeCommit: return "the step before the writes";
        case Step::Write: return "write";
        case Step::Flush: return "flush";
        case Step::Close: return "close";
    }
    return {};
}

// What the edit asked of the file layer.
struct Calls {
    int reads = 0;
    // Reads made before the first write: the walk's (the later ones read the
    // written bytes back).
    int readsBeforeWrites = 0;
    int writes = 0;
    int flushes = 0;
    int closes = 0;
    int bytesWritten = 0;
    bool failed = false;
    // Reads, writes and flushes asked for after the failure.
    int afterFailure = 0;
};

FileFailure injected(const char* what) {
    return FileFailure{{}, std::string(what) + " (injected)", false};
}

// The real file beneath, with one step made to fail.
class FailingBackend final : public FileBackend {
public:
    FailingBackend(std::unique_ptr<FileBackend> real, Step step, int at, std::shared_ptr<Calls> calls)
        : real_(std::move(real)), step_(step), at_(at), calls_(std::move(calls)) {}

    [[nodiscard]] std::uint64_t length() const override { return real_->length(); }
    [[nodiscard]] FileIdentity identity() const override { return real_->identity(); }

    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        calls_->afterFailure += calls_->failed ? 1 : 0;
        calls_->readsBeforeWrites += calls_->writes == 0 ? 1 : 0;
        if (++calls_->reads == at_ && step_ == Step::Read) {
            calls_->failed = true;
            return injected("cannot be read: input/output error");
        }
        return real_->read(offset, into);
    }

    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        calls_->afterFailure += calls_->failed ? 1 : 0;
        if (++calls_->writes == at_ && step_ == Step::Write) {
            calls_->failed = true;
            return injected("cannot be written: no space left on device");
        }
        Result<void> written = real_->write(offset, bytes);
        calls_->bytesWritten += written ? static_cast<int>(bytes.size()) : 0;
        return written;
    }

    Result<void> flush() override {
        calls_->afterFailure += calls_->failed ? 1 : 0;
        ++calls_->flushes;
        if (step_ == Step::Flush) {
            calls_->failed = true;
            return injected("cannot be put on the disk: input/output error");
        }
        return real_->flush();
    }

    Result<void> close() override {
        ++calls_->closes;
        Result<void> closed = real_->close();
        if (step_ == Step::Close) {
            calls_->failed = true;
            return injected("cannot be closed: input/output error");
        }
        return closed;
    }

private:
    std::unique_ptr<FileBackend> real_;
    Step step_;
    int at_;
    std::shared_ptr<Calls> calls_;
};

BackendOpener failingOpener(Step step, int at, const std::shared_ptr<Calls>& calls) {
    return [step, at, calls](const std::filesystem::path& path,
                             AccessMode mode) -> Result<std::unique_ptr<FileBackend>> {
        if (step == Step::Open) {
            calls->failed = true;
            return injected("cannot be opened for reading and writing: permission denied");
        }
        Result<std::unique_ptr<FileBackend>> real = openSystemFile(path, mode);
        if (!real) {
            return real;
        }
        return std::unique_ptr<FileBackend>(std::make_unique<FailingBackend>(std::move(real).value(), step, at, calls));
    };
}

struct FaultyRun {
    Result<EditOutcome> result = FileFailure{};
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::chrono::steady_clock::duration took{};
};

FaultyRun runWithFault(Edit edit, const std::filesystem::path& path, const ClubEntry& club, Step step, int at,
                       AccessMode mode = AccessMode::ReadWrite) {
    FaultyRun run;
    EditOptions options;
    options.mode = mode;
    options.opener = failingOpener(step, at, run.calls);
    options.beforeCommit = [step, calls = run.calls](const SavedGameFile&) -> Result<void> {
        if (step == Step::BeforeCommit) {
            calls->failed = true;
            return injected("the copy cannot be made");
        }
        return {};
    };
    NoProgress progress;
    const auto start = std::chrono::steady_clock::now();
    run.result = fuzzing::runRealEdit(edit, path, club, true, progress, options);
    run.took = std::chrono::steady_clock::now() - start;
    return run;
}

// Each write call of an edit of the sample carries one run of adjacent
// bytes: the manager's three figures, the money record's last four bytes and
// then its first, one run per player record.
int runsOf(Edit edit) {
    switch (edit) {
        case Edit::ManagerRatings: return 3;
        case Edit::UnlimitedCash: return 2;
        case Edit::SuperTeam: return static_cast<int>(SampleSave::kPlayerRecords);
    }
    return 0;
}

// A sample saved game for Arsenal in a folder of its own.
class FailingFileLayer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_THROW(writeFile(path, original)); }

    TempDir folder;
    const ClubEntry arsenal = club("Arsenal");
    const std::filesystem::path path = folder.path() / "SAVED.001";
    const std::vector<std::uint8_t> original = SampleSave::build(arsenal);
};

TEST_F(FailingFileLayer, EveryFailedStepEndsTheEditAtOnceWithAClearFailure) {
    for (Edit edit : kEdits) {
        SCOPED_TRACE(editName(edit));
        // The run without a fault, for its count of reads and its writes.
        const FaultyRun reference = runWithFault(edit, path, arsenal, Step::None, 0);
        ASSERT_TRUE(reference.result);
        const EditOutcome& patched = *reference.result;
        ASSERT_EQ(patched.kind, Kind::Patched);
        ASSERT_FALSE(patched.writes.empty());
        ASSERT_GT(reference.calls->reads, 0);
        EXPECT_EQ(reference.calls->writes, runsOf(edit));
        EXPECT_EQ(reference.calls->bytesWritten, static_cast<int>(patched.writes.size()));
        EXPECT_EQ(reference.calls->flushes, 1);
        // The written bytes are read back, with one read for the window the
        // edit writes into.
        EXPECT_EQ(reference.calls->reads - reference.calls->readsBeforeWrites, 1);
        std::vector<std::uint8_t> edited = original;
        for (const ByteWrite& w : patched.writes) {
            edited[w.position - 1] = w.newValue;
        }
        ASSERT_TRUE(readFile(path) == edited);
        writeFile(path, original);

        std::vector<std::pair<Step, int>> faults{
            {Step::Open, 1}, {Step::BeforeCommit, 1}, {Step::Flush, 1}, {Step::Close, 1}};
        for (int k = 1; k <= reference.calls->reads; ++k) {
            faults.emplace_back(Step::Read, k);
        }
        for (int k = 1; k <= reference.calls->writes; ++k) {
            faults.emplace_back(Step::Write, k);
        }
        for (const auto& [step, at] : faults) {
            SCOPED_TRACE(stepName(step) + " " + std::to_string(at) + " fails");
            const FaultyRun run = runWithFault(edit, path, arsenal, step, at);
            ASSERT_FALSE(run.result);
            const FileFailure& failure = run.result.failure();
            EXPECT_EQ(failure.path, path);
            const std::string text = describe(failure);
            EXPECT_NE(text.find(path.string()), std::string::npos) << text;
            EXPECT_NE(text.find("(injected)"), std::string::npos) << text;

            // Before the writes, the file is left byte for byte as it was;
            // from the first write on, the failure says it may be partly
            // edited, and holds the runs made before the failing one.
            const bool writing = step == Step::Write || step == Step::Flush || step == Step::Close ||
                                 (step == Step::Read && at > reference.calls->readsBeforeWrites);
            EXPECT_EQ(failure.partlyWritten, writing) << text;
            const int made = run.calls->bytesWritten;
            if (!writing) {
                EXPECT_EQ(run.calls->writes, 0);
                EXPECT_TRUE(readFile(path) == original) << "the file changed";
            } else {
                std::vector<std::uint8_t> expected = original;
                for (std::size_t i = 0; i < static_cast<std::size_t>(made); ++i) {
                    expected[patched.writes[i].position - 1] = patched.writes[i].newValue;
                }
                EXPECT_TRUE(readFile(path) == expected) << "the file holds other bytes than the first " << made;
                EXPECT_EQ(made == static_cast<int>(patched.writes.size()), step != Step::Write);
            }

            // Nothing more was asked of the file after the failure, and it was
            // closed once (when it had been opened at all), promptly.
            EXPECT_EQ(run.calls->afterFailure, 0);
            EXPECT_EQ(run.calls->closes, step == Step::Open ? 0 : 1);
            EXPECT_LT(run.took, std::chrono::seconds(2));

            writeFile(path, original);
        }
    }
}

TEST_F(FailingFileLayer, ADryRunThatFailsHasWrittenNothing) {
    for (Edit edit : kEdits) {
        for (Step step : {Step::Read, Step::Close}) {
            SCOPED_TRACE(editName(edit) + ", " + stepName(step) + " fails");
            const FaultyRun run = runWithFault(edit, path, arsenal, step, 1, AccessMode::DryRun);
            ASSERT_FALSE(run.result);
            EXPECT_FALSE(run.result.failure().partlyWritten);
            EXPECT_EQ(run.calls->writes, 0);
            EXPECT_EQ(run.calls->flushes, 0);
        }
    }
    EXPECT_TRUE(readFile(path) == original);
}

}  // namespace
}  // namespace talvane::faults
