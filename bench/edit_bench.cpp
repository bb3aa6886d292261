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
//
// On a disk the sample is written, flushed, dropped from the page cache and
// read back, so that it sits in the cache as a saved game the game wrote
// some time before does. --sample-as-written leaves it as its one 2.5 MB
// write left it instead: a kernel that keeps files in large pieces of memory
// (folios) then holds it in pieces of up to 2 MB, and on some file systems
// (ext4 on Linux 6.18 here) every write, however small, walks each block of
// the piece it falls in, so an edit of many small writes pays that walk once
// a write where the floor's one write pays it once.
//   talvane-bench [--in-turn=N] [--sample-as-written] [--benchmark_... options]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Whether the sample is read back from the disk before the timings (see the
// top of this file); set once, from the command line, before the first use.
bool sampleReadBack = true;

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
        if (sampleReadBack && (::fdatasync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0)) {
            std::fprintf(stderr, "cannot drop %s from the page cache\n", path_.c_str());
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
        // One write of the sample's bytes from the first to the last
        // position: the time between two runs stays short.
        const auto [low, high] = std::ranges::minmax(writes, {}, &ByteWrite::position);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        (void)!::pwrite(fd, &bytes_[low.position - 1], high.position - low.position + 1,
                        static_cast<off_t>(low.position - 1));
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

// The floor of one edit: its windows read, its bytes written as one write,
// a flush, on a file opened and closed around them.
class FloorRun {
public:
    explicit FloorRun(Edit edit) : windows_(windowsOf(edit, sample().club())), buffer_(64 * 1024) {
        // The edit's writes, from a dry run, laid into the bytes between its
        // first and last position.
        EditOptions dry;
        dry.mode = AccessMode::DryRun;
        const Result<EditOutcome> planned = runEdit(edit, dry);
        if (!planned || planned->writes.empty()) {
            return;
        }
        writes_ = planned->writes;
        const auto [low, high] = std::ranges::minmax(writes_, {}, &ByteWrite::position);
        first_ = low.position;
        const std::vector<std::uint8_t>& bytes = sample().bytes();
        span_.assign(bytes.begin() + (first_ - 1), bytes.begin() + high.position);
        for (const ByteWrite& w : writes_) {
            span_[w.position - first_] = w.newValue;
        }
    }

    [[nodiscard]] bool planned() const { return !writes_.empty(); }

    // Seconds that one floor took; the sample is put back afterwards.
    double once() {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(sample().path().c_str(), O_RDWR | O_CLOEXEC);
        for (const Window& w : windows_) {
            const std::size_t count = w.end - w.start + 1;
            benchmark::DoNotOptimize(::pread(fd, buffer_.data(), count, static_cast<off_t>(w.start - 1)));
        }
        benchmark::DoNotOptimize(::pwrite(fd, span_.data(), span_.size(), static_cast<off_t>(first_ - 1)));
        benchmark::DoNotOptimize(::fdatasync(fd));
        ::close(fd);
        const auto took = std::chrono::steady_clock::now() - start;
        benchmark::ClobberMemory();
        sample().restore(writes_);
        return std::chrono::duration<double>(took).count();
    }

private:
    std::vector<Window> windows_;
    std::vector<std::uint8_t> buffer_;
    std::vector<ByteWrite> writes_;
    FilePosition first_ = 0;
    std::vector<std::uint8_t> span_;
};

void timeFloor(benchmark::State& state, Edit edit) {
    FloorRun floor(edit);
    if (!floor.planned()) {
        state.SkipWithError("the edit plans no writes on the sample");
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(floor.once());
    }
}

// Seconds that one edit took, or nothing when it did not patch the sample;
// the sample is put back afterwards.
std::optional<double> editOnce(Edit edit) {
    const auto start = std::chrono::steady_clock::now();
    const Result<EditOutcome> outcome = runEdit(edit, {});
    const auto took = std::chrono::steady_clock::now() - start;
    if (!outcome || !outcome->patched()) {
        return std::nullopt;
    }
    sample().restore(outcome->writes);
    return std::chrono::duration<double>(took).count();
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Each edit and its floor in turn, one of each a round (which goes first
// alternates), so that a machine or a disk whose speed drifts during the run
// weighs on both alike; the medians and their ratio.
void inTurn(int rounds) {
    std::printf("\n%d rounds, each edit and its floor in turn:\n%-8s %11s %11s %12s\n", rounds, "edit", "edit", "floor",
                "edit/floor");
    for (Edit edit : {Edit::Manager, Edit::Cash, Edit::Team}) {
        FloorRun floor(edit);
        std::vector<double> edits;
        std::vector<double> floors;
        for (int round = 0; round < rounds && floor.planned(); ++round) {
            if (round % 2 == 1) {
                floors.push_back(floor.once());
            }
            const std::optional<double> took = editOnce(edit);
            if (!took) {
                break;
            }
            edits.push_back(*took);
            if (round % 2 == 0) {
                floors.push_back(floor.once());
            }
        }
        if (edits.size() != static_cast<std::size_t>(rounds)) {
            std::printf("%-8s the edit did not patch the sample\n", editName(edit));
            continue;
        }
        const double e = median(edits);
        const double f = median(floors);
        std::printf("%-8s %9.1fus %9.1fus %11.2fx\n", editName(edit), e * 1e6, f * 1e6, e / f);
    }
    std::fflush(stdout);
}

// Keeps each benchmark's time per run, and prints the ratios at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // One run a benchmark, or with repetitions their median.
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((single || median) && !run.error_occurred) {
                seconds_[run.run_name.str()] =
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
    // --in-turn=N: the rounds of edits and floors taken in turn after the
    // timings (0: none).
    int rounds = 1000;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--in-turn=")) {
            const std::string value(arg.substr(10));
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 0 || n > 1'000'000) {
                std::fprintf(stderr, "--in-turn takes a number of rounds from 0 to 1000000\n");
                return 1;
            }
            rounds = static_cast<int>(n);
        } else if (arg == "--sample-as-written") {
            sampleReadBack = false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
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
    if (rounds > 0) {
        inTurn(rounds);
    }
    return 0;
}
