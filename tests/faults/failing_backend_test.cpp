// Each edit on a file layer whose opening, reading, writing (1st, 2nd, ...,
// last write, each of which also hands the byte to the system) or closing
// fails: the edit ends at once with Failed, names the file and the reason,
// says partlyWritten exactly when a byte had been written, lists exactly the
// bytes written, and never reports Patched.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <variant>

#include "core/sample_save.h"
#include "core/saved_game_file.h"
#include "fuzz/edit_harness.h"
#include "tests/faults/fault_support.h"

namespace talvane::faults {
namespace {

using Kind = EditOutcome::Kind;

enum class Step { None, Open, Read, Write, Close };

std::string stepName(Step step) {
    switch (step) {
        case Step::None: return "nothing";
        case Step::Open: return "open";
        case Step::Read: return "read";
        case Step::Write: return "write";
        case Step::Close: return "close";
    }
    return {};
}

// What the edit asked of the file layer.
struct Calls {
    int reads = 0;
    int writes = 0;
    int closes = 0;
    int bytesWritten = 0;
    bool failed = false;
    // Reads and writes asked for after the failure.
    int afterFailure = 0;
};

// The real file beneath, with one step made to fail.
class FailingBackend final : public FileBackend {
public:
    FailingBackend(std::unique_ptr<FileBackend> real, Step step, int at, std::shared_ptr<Calls> calls)
        : real_(std::move(real)), step_(step), at_(at), calls_(std::move(calls)) {}

    [[nodiscard]] std::uint64_t length() const override { return real_->length(); }

    [[nodiscard]] std::string read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        calls_->afterFailure += calls_->failed ? 1 : 0;
        if (++calls_->reads == at_ && step_ == Step::Read) {
            calls_->failed = true;
            return "cannot be read: input/output error (injected)";
        }
        return real_->read(offset, into);
    }

    [[nodiscard]] std::string write(std::uint64_t offset, std::uint8_t value) override {
        calls_->afterFailure += calls_->failed ? 1 : 0;
        if (++calls_->writes == at_ && step_ == Step::Write) {
            calls_->failed = true;
            return "cannot be written: no space left on device (injected)";
        }
        std::string reason = real_->write(offset, value);
        calls_->bytesWritten += reason.empty() ? 1 : 0;
        return reason;
    }

    [[nodiscard]] std::string close() override {
        ++calls_->closes;
        std::string reason = real_->close();
        if (step_ == Step::Close) {
            calls_->failed = true;
            return "cannot be closed: input/output error (injected)";
        }
        return reason;
    }

private:
    std::unique_ptr<FileBackend> real_;
    Step step_;
    int at_;
    std::shared_ptr<Calls> calls_;
};

BackendOpener failingOpener(Step step, int at, const std::shared_ptr<Calls>& calls) {
    return [step, at, calls](const std::filesystem::path& path, AccessMode mode) -> OpenedBackend {
        if (step == Step::Open) {
            calls->failed = true;
            return std::string("cannot be opened for reading and writing: permission denied (injected)");
        }
        OpenedBackend real = openStreamBackend(path, mode);
        if (auto* reason = std::get_if<std::string>(&real)) {
            return *reason;
        }
        return std::make_unique<FailingBackend>(std::get<std::unique_ptr<FileBackend>>(std::move(real)), step, at,
                                                calls);
    };
}

struct FaultyRun {
    EditOutcome outcome;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::chrono::steady_clock::duration took{};
};

FaultyRun runWithFault(Edit edit, const std::filesystem::path& path, const ClubEntry& club, Step step, int at,
                       AccessMode mode = AccessMode::ReadWrite) {
    FaultyRun run;
    EditOptions options;
    options.mode = mode;
    options.opener = failingOpener(step, at, run.calls);
    NoProgress progress;
    const auto start = std::chrono::steady_clock::now();
    run.outcome = fuzzing::runRealEdit(edit, path, club, true, progress, options);
    run.took = std::chrono::steady_clock::now() - start;
    return run;
}

// Puts back the bytes an edit may have written.
void restore(const std::filesystem::path& path, const std::vector<std::uint8_t>& original,
             const std::vector<ByteWrite>& writes) {
    std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
    for (const ByteWrite& w : writes) {
        io.seekp(static_cast<std::streamoff>(w.position - 1));
        io.put(static_cast<char>(original[w.position - 1]));
    }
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
        ASSERT_EQ(reference.outcome.kind, Kind::Patched);
        ASSERT_FALSE(reference.outcome.writes.empty());
        ASSERT_GT(reference.calls->reads, 0);
        ASSERT_EQ(reference.calls->writes, static_cast<int>(reference.outcome.writes.size()));
        restore(path, original, reference.outcome.writes);

        std::vector<std::pair<Step, int>> faults{{Step::Open, 1}, {Step::Close, 1}};
        for (int k = 1; k <= reference.calls->reads; ++k) {
            faults.emplace_back(Step::Read, k);
        }
        for (int k = 1; k <= reference.calls->writes; ++k) {
            faults.emplace_back(Step::Write, k);
        }
        for (const auto& [step, at] : faults) {
            SCOPED_TRACE(stepName(step) + " " + std::to_string(at) + " fails");
            const FaultyRun run = runWithFault(edit, path, arsenal, step, at);
            const EditOutcome& outcome = run.outcome;

            EXPECT_EQ(outcomeName(outcome.kind), "Failed");
            ASSERT_TRUE(outcome.failure.has_value());
            EXPECT_EQ(outcome.failure->path, path);
            const std::string text = describe(*outcome.failure);
            EXPECT_NE(text.find(path.string()), std::string::npos) << text;
            EXPECT_NE(text.find("(injected)"), std::string::npos) << text;

            // The outcome lists exactly the bytes that reached the file: the
            // first ones of the run without a fault.
            const int made = run.calls->bytesWritten;
            if (step == Step::Write) {
                EXPECT_EQ(made, at - 1);
            } else if (step == Step::Close) {
                EXPECT_EQ(made, reference.calls->writes);
            }
            EXPECT_EQ(outcome.failure->partlyWritten, made > 0) << text;
            const std::vector<ByteWrite> madeWrites(reference.outcome.writes.begin(),
                                                    reference.outcome.writes.begin() + made);
            EXPECT_EQ(outcome.writes, madeWrites);
            std::vector<std::uint8_t> expected = original;
            for (const ByteWrite& w : madeWrites) {
                expected[w.position - 1] = w.newValue;
            }
            EXPECT_TRUE(readFile(path) == expected) << "the file holds other bytes than those listed";

            // Nothing more was asked of the file after the failure, and it was
            // closed once (when it had been opened at all), promptly.
            EXPECT_EQ(run.calls->afterFailure, 0);
            EXPECT_EQ(run.calls->closes, step == Step::Open ? 0 : 1);
            EXPECT_LT(run.took, std::chrono::seconds(2));

            restore(path, original, reference.outcome.writes);
        }
    }
}

TEST_F(FailingFileLayer, ADryRunThatFailsHasWrittenNothing) {
    for (Edit edit : kEdits) {
        for (Step step : {Step::Read, Step::Close}) {
            SCOPED_TRACE(editName(edit) + ", " + stepName(step) + " fails");
            const FaultyRun run = runWithFault(edit, path, arsenal, step, 1, AccessMode::DryRun);
            EXPECT_EQ(outcomeName(run.outcome.kind), "Failed");
            ASSERT_TRUE(run.outcome.failure.has_value());
            EXPECT_FALSE(run.outcome.failure->partlyWritten);
            EXPECT_EQ(run.calls->bytesWritten, 0);
            EXPECT_EQ(run.calls->writes, 0);
        }
    }
    EXPECT_TRUE(readFile(path) == original);
}

}  // namespace
}  // namespace talvane::faults
