// Timings of the three edits on a 2.5 MB sample saved game in the page cache,
// side by side with
//   byte_per_read: the same edit through a file layer that makes one system
//                  call per byte read (pread of one byte), as the plainest
//                  walk does;
//   dry_run:       the same edit as a dry run: the same walk and reads, no
//                  writes (the difference to edit is what the writes cost);
//   floor:         opening the file for reading and writing, one read of the
//                  bytes of each window the edit searches, the bytes the edit
//                  writes as one write (from its first to its last
//                  position), a flush to the disk, and closing it.
// After the run it prints the ratios byte_per_read / edit and edit / floor.
// The sample lies in the system's temporary folder (TMPDIR): on a memory file
// system the flush costs nothing and the ratios show the program's own work;
// on a disk every run of edit, byte_per_read and floor alike waits for one
// flush, which then dominates all three.
//   talvane-bench [--benchmark_... options]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/club_catalogue.h"
#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"

namespace {

using namespace talvane;
namespace fs = std::filesystem;

constexpr std::size_t kSaveLength = 2'500'000;

enum class Edit { Manager, Cash, Team };

const char* editName(Edit edit) {
    switch (edit) {
        case Edit::Manager: return "manager";
        case Edit::Cash: return "cash";
        case Edit::Team: return "team";
    }
    return "";
}

struct Window {
    FilePosition start;
    FilePosition end;
};

std::vector<Window> windowsOf(Edit edit, const ClubEntry& club) {
    switch (edit) {
        case Edit::Manager: return {{ManagerRatingsEdit::kWindowStart, ManagerRatingsEdit::kWindowEnd}};
        case Edit::Cash: return {{club.moneyStart, club.moneyEnd}};
        case Edit::Team:
            return {{SuperTeamEdit::kOwnershipStart, SuperTeamEdit::kOwnershipEnd}, {club.squad.start, club.squad.end}};
    }
    return {};
}

// The sample saved game, in a folder of its own, read once so that it sits in
// the page cache.
class SampleFile {
public:
    SampleFile() : club_(*ClubCatalogue::findClub("Arsenal")) {
        folder_ = fs::temp_directory_path() / ("talvane-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        path_ = folder_ / "SAVED.001";
        bytes_ = SampleSave::build(club_);
        bytes_.resize(kSaveLength, 0);
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::pwrite(fd, bytes_.data(), bytes_.size(), 0) != static_cast<ssize_t>(bytes_.size())) {
            std::fprintf(stderr, "cannot write %s\n", path_.c_str());
            std::exit(1);
        }
        std::vector<std::uint8_t> warm(bytes_.size());
        (void)!::pread(fd, warm.data(), warm.size(), 0);
        ::close(fd);
    }
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;
    ~SampleFile() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Puts back the bytes the last edit wrote, so that every run edits the
    // same saved game.
    void restore(const std::vector<ByteWrite>& writes) const {
        if (writes.empty()) {
            return;
        }
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        for (const ByteWrite& w : writes) {
            (void)!::pwrite(fd, &bytes_[w.position - 1], 1, static_cast<off_t>(w.position - 1));
        }
        ::close(fd);
    }

    [[nodiscard]] const fs::path& path() const { return path_; }
    [[nodiscard]] const ClubEntry& club() const { return club_; }
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    ClubEntry club_;
    fs::path folder_;
    fs::path path_;
    std::vector<std::uint8_t> bytes_;
};

SampleFile& sample() {
    static SampleFile file;
    return file;
}

Result<EditOutcome> runEdit(Edit edit, const EditOptions& options) {
    const SampleFile& file = sample();
    NoProgress progress;
    switch (edit) {
        case Edit::Manager: return ManagerRatingsEdit::run(file.path(), progress, options);
        case Edit::Cash:
            return UnlimitedCashEdit::run(
                file.path(), file.club(), [] { return true; }, options);
        case Edit::Team: return SuperTeamEdit::run(file.path(), file.club(), progress, options);
    }
    return FileFailure{file.path(), "no such edit", false};
}

void timeEdit(benchmark::State& state, Edit edit, const EditOptions& options) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Result<EditOutcome> outcome = runEdit(edit, options);
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        if (!outcome || !outcome->patched()) {
            state.SkipWithError("the edit did not patch the sample");
            break;
        }
        if (options.mode == AccessMode::ReadWrite) {
            sample().restore(outcome->writes);
        }
    }
}

void timeFloor(benchmark::State& state, Edit edit) {
    const SampleFile& file = sample();
    const std::vector<Window> windows = windowsOf(edit, file.club());
    std::vector<std::uint8_t> buffer(64 * 1024);

    // The edit's writes, from a dry run, laid into the bytes between its
    // first and last position.
    EditOptions dry;
    dry.mode = AccessMode::DryRun;
    const Result<EditOutcome> planned = runEdit(edit, dry);
    if (!planned || planned->writes.empty()) {
        state.SkipWithError("the edit plans no writes on the sample");
        return;
    }
    const std::vector<ByteWrite>& writes = planned->writes;
    FilePosition first = writes.front().position;
    FilePosition last = first;
    for (const ByteWrite& w : writes) {
        first = std::min(first, w.position);
        last = std::max(last, w.position);
    }
    std::vector<std::uint8_t> span(file.bytes().begin() + (first - 1), file.bytes().begin() + last);
    for (const ByteWrite& w : writes) {
        span[w.position - first] = w.newValue;
    }

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(file.path().c_str(), O_RDWR | O_CLOEXEC);
        for (const Window& w : windows) {
            const std::size_t count = w.end - w.start + 1;
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), count, static_cast<off_t>(w.start - 1)));
        }
        benchmark::DoNotOptimize(::pwrite(fd, span.data(), span.size(), static_cast<off_t>(first - 1)));
        benchmark::DoNotOptimize(::fdatasync(fd));
        ::close(fd);
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        benchmark::ClobberMemory();
        file.restore(writes);
    }
}

// Keeps each benchmark's time per run, and prints the ratios at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                seconds_[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-8s %11s %15s %11s %11s %20s %12s\n", "edit", "edit", "byte_per_read", "dry_run", "floor",
                    "byte_per_read/edit", "edit/floor");
        for (Edit edit : {Edit::Manager, Edit::Cash, Edit::Team}) {
            const std::string name = editName(edit);
            const auto find = [&](const std::string& kind) {
                const auto it = seconds_.find(name + "/" + kind + "/manual_time");
                return it == seconds_.end() ? 0.0 : it->second;
            };
            const double e = find("edit");
            const double a = find("byte_per_read");
            const double d = find("dry_run");
            const double b = find("floor");
            if (e <= 0 || a <= 0 || d <= 0 || b <= 0) {
                continue;
            }
            std::printf("%-8s %9.1fus %13.1fus %9.1fus %9.1fus %19.1fx %11.2fx\n", name.c_str(), e * 1e6, a * 1e6,
                        d * 1e6, b * 1e6, a / e, e / b);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    EditOptions plain;
    EditOptions bytePerRead;
    bytePerRead.readChunk = 1;
    EditOptions dryRun;
    dryRun.mode = AccessMode::DryRun;
    for (Edit edit : {Edit::Manager, Edit::Cash, Edit::Team}) {
        const std::string name = editName(edit);
        benchmark::RegisterBenchmark((name + "/edit").c_str(), [edit, plain](benchmark::State& state) {
            timeEdit(state, edit, plain);
        })->UseManualTime();
        benchmark::RegisterBenchmark((name + "/byte_per_read").c_str(), [edit, bytePerRead](benchmark::State& state) {
            timeEdit(state, edit, bytePerRead);
        })->UseManualTime();
        benchmark::RegisterBenchmark((name + "/dry_run").c_str(), [edit, dryRun](benchmark::State& state) {
            timeEdit(state, edit, dryRun);
        })->UseManualTime();
        benchmark::RegisterBenchmark((name + "/floor").c_str(), [edit](benchmark::State& state) {
            timeFloor(state, edit);
        })->UseManualTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
