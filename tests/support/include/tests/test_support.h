// Helpers for tests that build small saved games on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/edit_outcome.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder for one test, named by its absolute path, removed afterwards.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A saved game being put together in memory: zeros, with bytes laid at
// 1-based positions.
class SaveImage {
public:
    explicit SaveImage(std::uint32_t length) : bytes_(length, 0) {}
    SaveImage& put(FilePosition at, std::initializer_list<std::uint8_t> values);
    SaveImage& put(FilePosition at, const Bytes& values);
    [[nodiscard]] const Bytes& bytes() const { return bytes_; }
    // The byte at a 1-based position.
    [[nodiscard]] std::uint8_t at(FilePosition p) const { return bytes_.at(p - 1); }

private:
    Bytes bytes_;
};

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);
// length bytes of a file from a 1-based position.
Bytes slice(const Bytes& bytes, FilePosition from, std::size_t length);

// Remembers every value reported.
class RecordingProgress final : public ProgressSink {
public:
    void report(std::uint32_t value) override { values.push_back(value); }
    std::vector<std::uint32_t> values;
};

// The bytes with the writes laid over them (each write's new value at its
// 1-based position).
Bytes applied(Bytes bytes, const std::vector<ByteWrite>& writes);
// Options for an edit that walks as it would but writes nothing.
EditOptions dryRunOptions();

// Positions whose bytes differ between two images of equal length.
std::vector<FilePosition> changedPositions(const Bytes& before, const Bytes& after);

// One edit run on a saved game written to a fresh folder: what it gave, the
// file before and after, and every progress report.
struct EditRun {
    Result<EditOutcome> result;
    Bytes before;
    Bytes after;
    std::vector<std::uint32_t> progress;

    // The outcome; throws (failing the test) with the reason when the edit
    // failed instead.
    [[nodiscard]] const EditOutcome& outcome() const;
};

// Starts the edit on the file at path, reporting to progress.
using EditCall = std::function<Result<EditOutcome>(const std::filesystem::path& path, ProgressSink& progress)>;

EditRun runEdit(const SaveImage& image, const EditCall& edit);

// A program standing for the game: a copy of a program that only waits,
// made at program and started with folder as its current folder. It is
// ended (and waited for) when this goes.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path& program, const std::filesystem::path& folder);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    // Its process, once it runs the program; 0 when it could not be started.
    [[nodiscard]] std::uint64_t id() const { return id_; }
    // True when the system cannot start this build's programs itself ("Exec
    // format error": a 32-bit build whose tests run under an emulator on a
    // machine without 32-bit support); a test that needs one is skipped there.
    [[nodiscard]] bool cannotRunHere() const { return cannotRunHere_; }

private:
    std::uint64_t id_ = 0;
    bool cannotRunHere_ = false;
#ifdef _WIN32
    void* process_ = nullptr;
#endif
};

}  // namespace talvane::testing
