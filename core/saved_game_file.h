// The file layer shared by every edit: a saved game addressed by 1-based byte
// positions, read one byte at a time and patched in place one byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvane {

// Position 1 is the first byte of the file; the byte at position p lies at
// offset p - 1.
using FilePosition = std::uint32_t;

// Largest file the 32-bit positions can address.
inline constexpr std::uint64_t kMaxSavedGameLength = 0xFFFF'FFFFull;

// How many bytes one read of the file layer brings in. The manager and money
// windows (at most 2,500 positions) cost one read each, a squad window a few;
// larger reads only copy bytes that no walk looks at.
inline constexpr std::size_t kDefaultReadChunk = 4 * 1024;

// Why the file could not be opened, read, written or closed.
struct FileFailure {
    std::filesystem::path path;
    std::string reason;
    // True when at least one byte had already been written before the
    // failure, so the saved game may be partly edited.
    bool partlyWritten = false;
};

// One-line description that names the file and the reason.
std::string describe(const FileFailure& failure);

// Conversions between paths and UTF-8 text, lossless on every system.
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(std::string_view text);

// One byte that an edit wrote (or, in a dry run, would have written).
struct ByteWrite {
    FilePosition position = 0;
    std::uint8_t oldValue = 0;
    std::uint8_t newValue = 0;
    friend bool operator==(const ByteWrite&, const ByteWrite&) = default;
};

enum class AccessMode {
    ReadWrite,  // the edit patches the saved game
    DryRun,     // opened for reading only; writes are recorded, never made
};

// The raw file beneath a SavedGameFile. The default one goes through the
// standard library's file streams; tests put failing ones in its place.
class FileBackend {
public:
    FileBackend() = default;
    FileBackend(const FileBackend&) = delete;
    FileBackend& operator=(const FileBackend&) = delete;
    virtual ~FileBackend() = default;

    // The file's length in bytes, as found when it was opened.
    [[nodiscard]] virtual std::uint64_t length() const = 0;
    // Reads exactly into.size() bytes at the 0-based offset; an empty string
    // on success, else the reason.
    [[nodiscard]] virtual std::string read(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    // Writes one byte at the 0-based offset and hands it to the system.
    [[nodiscard]] virtual std::string write(std::uint64_t offset, std::uint8_t value) = 0;
    // Closes the file; an empty string on success, else the reason.
    [[nodiscard]] virtual std::string close() = 0;
};

using OpenedBackend = std::variant<std::unique_ptr<FileBackend>, std::string>;
// Opens a backend for the path in the given mode, or gives the reason it
// cannot. It has already been checked that the path names a regular file.
using BackendOpener = std::function<OpenedBackend(const std::filesystem::path&, AccessMode)>;

// The standard-library backend.
OpenedBackend openStreamBackend(const std::filesystem::path& path, AccessMode mode);

class SavedGameFile {
public:
    using OpenResult = std::variant<SavedGameFile, FileFailure>;

    // Opens an existing regular file for reading and writing (or reading
    // only, for a dry run) without truncating it. Anything that is not a
    // regular file, or is longer than 32-bit positions reach, is refused.
    // readChunk is the number of bytes each read of the file brings in (at
    // least 1).
    static OpenResult open(const std::filesystem::path& path, AccessMode mode = AccessMode::ReadWrite,
                           const BackendOpener& opener = {}, std::size_t readChunk = kDefaultReadChunk);

    SavedGameFile(SavedGameFile&&) noexcept;
    SavedGameFile& operator=(SavedGameFile&&) noexcept;
    SavedGameFile(const SavedGameFile&) = delete;
    SavedGameFile& operator=(const SavedGameFile&) = delete;
    ~SavedGameFile();

    // Position of the next byte to be read or written: just after the last
    // byte read or written.
    [[nodiscard]] FilePosition position() const { return static_cast<FilePosition>(next_); }
    void seek(FilePosition p) { next_ = p; }

    // The byte at position(), then position() moves on by one. A read past
    // the last byte, or one that failed, yields no byte, which equals no
    // value a pattern looks for; the position still moves on.
    std::optional<std::uint8_t> readByte() {
        // The walks read tens of thousands of bytes one at a time: a byte that
        // is already in the read cache is handed out here without a call.
        // (At position 0 the offset wraps around and misses the cache.)
        const std::uint64_t inCache = next_ - 1 - cacheOffset_;
        if (inCache < cache_.size() && !failure_) {
            ++next_;
            return cache_[static_cast<std::size_t>(inCache)];
        }
        return readByteFromFile();
    }

    // Writes v at p; afterwards position() is p + 1.
    void writeByteAt(FilePosition p, std::uint8_t v);
    // Writes v at position(), then position() moves on by one.
    void writeByte(std::uint8_t v) { writeByteAt(position(), v); }

    // True when position() lies beyond the last byte, and also once a read
    // or a write has failed, so that every walk ends promptly.
    [[nodiscard]] bool atEnd() const { return failure_.has_value() || next_ > length_; }

    // Closes the file; closing a closed file does nothing.
    void close();

    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(length_); }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] AccessMode mode() const { return mode_; }
    // Every byte written so far, in the order of writing.
    [[nodiscard]] const std::vector<ByteWrite>& writes() const { return writes_; }
    // The first read, write or close that failed, if any.
    [[nodiscard]] const std::optional<FileFailure>& failure() const { return failure_; }

private:
    SavedGameFile(std::filesystem::path path, AccessMode mode, std::unique_ptr<FileBackend> backend,
                  std::size_t readChunk);
    bool fill(std::uint64_t offset);
    std::optional<std::uint8_t> readByteFromFile();
    void fail(std::string reason);

    std::filesystem::path path_;
    AccessMode mode_;
    std::unique_ptr<FileBackend> backend_;
    std::uint64_t length_ = 0;
    std::uint64_t next_ = 1;
    std::size_t readChunk_ = kDefaultReadChunk;

    // Read cache: bytes [cacheOffset_, cacheOffset_ + cache_.size()) of the file.
    std::vector<std::uint8_t> cache_;
    std::uint64_t cacheOffset_ = 0;

    std::vector<ByteWrite> writes_;
    std::optional<FileFailure> failure_;
};

}  // namespace talvane
