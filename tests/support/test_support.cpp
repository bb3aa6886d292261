/*
 * Builds a saved game in memory, writes it to a throwaway folder, runs an edit on it and hands
 * back the bytes for comparison. runEdit ties the steps together, while the byte helpers work on
 * plain vectors. Positions are 1-based throughout, so each access to a vector subtracts one.
 * Failures throw, which ends the test that caused them.
 */
#include "tests/test_support.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>
#include <utility>

namespace talvane::testing {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // An absolute path, whatever TMPDIR says: a relative one would make the
    // links that tests plant lead out of the folder.
    const std::filesystem::path temp = std::filesystem::absolute(std::filesystem::temp_directory_path());
    for (;;) {
        path_ = temp / ("talvane-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
        // False means the name is already taken, so the loop draws another; other failures throw.
        if (std::filesystem::create_directory(path_)) {
            break;
        }
    }
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

SaveImage& SaveImage::put(FilePosition at, std::initializer_list<std::uint8_t> values) {
    return put(at, Bytes(values));
}

SaveImage& SaveImage::put(FilePosition at, const Bytes& values) {
    // In a 10-byte image, two values at 9 fit (8 + 2 = 10), but at 10 they throw (9 + 2 = 11).
    if (at == 0 || at - 1 + values.size() > bytes_.size()) {
        throw std::out_of_range("fixture bytes lie outside the image");
    }
    std::ranges::copy(values, bytes_.begin() + static_cast<std::ptrdiff_t>(at - 1));
    return *this;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path.string());
    }
}

Bytes readFile(const std::filesystem::path& path) {
    Bytes bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

// Nothing is checked here: from must be at least 1 and the range must end within bytes.
Bytes slice(const Bytes& bytes, FilePosition from, std::size_t length) {
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(from - 1);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(length));
}

std::vector<FilePosition> changedPositions(const Bytes& before, const Bytes& after) {
    std::vector<FilePosition> changed;
    // Bytes past the shorter image's end are not compared.
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) {
            changed.push_back(static_cast<FilePosition>(i + 1));
        }
    }
    return changed;
}

const EditOutcome& EditRun::outcome() const {
    if (!result) {
        throw std::runtime_error("the edit failed: " + describe(result.failure()));
    }
    return *result;
}

EditRun runEdit(const SaveImage& image, const EditCall& edit) {
    TempDir dir;
    const auto path = dir / "GAME.001";
    writeFile(path, image.bytes());
    RecordingProgress progress;
    Result<EditOutcome> result = edit(path, progress);
    // The file is read back before dir's destructor deletes it.
    return EditRun{std::move(result), image.bytes(), readFile(path), std::move(progress.values)};
}

// Works on its own copy; where writes share a position, the last one wins.
Bytes applied(Bytes bytes, const std::vector<ByteWrite>& writes) {
    for (const ByteWrite& w : writes) {
        bytes.at(w.position - 1) = w.newValue;
    }
    return bytes;
}

EditOptions dryRunOptions() {
    EditOptions options;
    options.mode = AccessMode::DryRun;
    return options;
}

}  // namespace talvane::testing
