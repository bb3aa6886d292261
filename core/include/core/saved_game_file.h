// The file layer shared by every edit: a saved game addressed by 1-based byte
// positions, read one byte at a time and patched in place, all planned writes
// at once.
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
#include <utility>
#include <vector>

#include "core/result.h"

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

// Where the file was, so that a later look can tell whether a path still
// names it: device and inode on POSIX systems, volume serial number and file
// index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a file holds, in short: its length and the CRC-32 (the one of zip
// and PNG) of all its bytes. An undo listing names the state an edit left.
struct FileState {
    std::uint64_t length = 0;
    std::uint32_t checksum = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// Carries a CRC-32 on over more bytes: crc32(crc32(0, a), b) is the CRC-32
// of a followed by b.
std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes);

// The owner of a file on POSIX systems (user and group numbers).
struct FileOwner {
    std::uint32_t user = 0;
    std::uint32_t group = 0;
};

// Bytes to be written at a 0-based offset of a file.
struct WriteRun {
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> bytes;
};

// The raw file beneath a SavedGameFile. The system one (openSystemFile) goes
// straight to the operating system; tests put failing ones in its place.
// Failures name only the reason: SavedGameFile fills in the path and whether
// the file may be partly written.
class FileBackend {
public:
    FileBackend() = default;
    FileBackend(const FileBackend&) = delete;
    FileBackend& operator=(const FileBackend&) = delete;
    virtual ~FileBackend() = default;

    // The file's length in bytes, as found when it was opened.
    [[nodiscard]] virtual std::uint64_t length() const = 0;
    // Reads exactly into.size() bytes at the 0-based offset.
    virtual Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    // Writes the bytes at the 0-based offset, in one system call where the
    // system takes them all at once.
    virtual Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // Writes each run in turn; a failure ends it, and runs before it (or,
    // where the system takes several at once, some after it) may have
    // reached the file. The system file hands the runs to the system in as
    // few calls as it can; this one makes one write for each.
    virtual Result<void> writeAll(std::span<const WriteRun> runs) {
        for (const WriteRun& run : runs) {
            if (Result<void> written = write(run.offset, run.bytes); !written) {
                return written;
            }
        }
        return {};
    }
    // Has the system put every byte written so far on the disk.
    virtual Result<void> flush() = 0;
    // Closes the file; closing a closed file does nothing.
    virtual Result<void> close() = 0;
    // What was opened, found through the open file itself.
    [[nodiscard]] virtual FileIdentity identity() const = 0;
    // The file's length now, found through the open file itself (another
    // program may have changed it). A backend that no other program can
    // reach keeps the length it was opened with.
    virtual Result<std::uint64_t> currentLength() { return length(); }
    // The file's permission bits (rwx for owner, group and others) on POSIX
    // systems, for a copy to keep them; nothing where they do not apply.
    [[nodiscard]] virtual std::optional<std::uint32_t> permissions() const { return std::nullopt; }
    // The file's owner on POSIX systems, nothing where it does not apply.
    [[nodiscard]] virtual std::optional<FileOwner> owner() const { return std::nullopt; }
};

// Opens a backend for the path in the given mode, or gives the reason it
// cannot.
using BackendOpener = std::function<Result<std::unique_ptr<FileBackend>>(const std::filesystem::path&, AccessMode)>;

// The operating system's file. The path is opened first, without waiting on
// anything (a FIFO, a device) and without truncating, and then what was opened
// is checked, by its descriptor or handle: anything but a regular file is
// refused before a byte is read, as is a file of 4 GiB or more. A symbolic
// link that the path names is followed to the file it leads to, which is
// checked in the same way. Opened for writing, the file is locked for this
// edit at once (an advisory lock: an open file description lock or flock on
// POSIX systems, LockFileEx on Windows): a file that another edit holds is
// refused without waiting. Where the file system has no locks, the edit goes
// on without one.
Result<std::unique_ptr<FileBackend>> openSystemFile(const std::filesystem::path& path, AccessMode mode);

// Why a small file (see readSmallFile) could not be read.
struct SmallFileFailure {
    // The reason, as the file layer gives it ("does not exist", "cannot be
    // read: ...").
    std::string reason;
    // Whether the file was opened and only reading it failed.
    bool opened = false;
    // Whether the path leads to a folder.
    bool folder = false;
};

// Whether a small file is refused when it is longer than the bound, or read
// only up to it (the start of a longer file).
enum class BeyondBound : bool { Refused, Cut };

// The bytes of a small file of another program or of this one (a launcher's
// settings, an edit's listing), opened and checked as openSystemFile opens a
// saved game for reading: without waiting on a FIFO or a device, and only
// when it is a regular file. At most largest bytes: a longer file is refused
// ("is too large: more than N bytes"), or with BeyondBound::Cut
// read up to the bound.
Result<std::string, SmallFileFailure> readSmallFile(const std::filesystem::path& path, std::uint64_t largest,
                                                    BeyondBound beyond = BeyondBound::Refused);

// Where the path leads now (a symbolic link is followed), nothing when it
// leads nowhere.
Result<std::optional<FileIdentity>> fileIdentityAt(const std::filesystem::path& path);

// A saved game opened for one edit. The edit walks it with readByte, seek and
// position, and plans its writes with writeByteAt; nothing reaches the file
// until commit, which makes every planned write at once.
namespace detail {
struct ReadAhead;
}

class SavedGameFile {
public:
    // Opens an existing regular file for reading and writing (or reading
    // only, for a dry run) without truncating it. opener replaces the
    // system file (for tests). readChunk is the number of bytes each read of
    // the file brings in (at least 1).
    static Result<SavedGameFile> open(const std::filesystem::path& path, AccessMode mode = AccessMode::ReadWrite,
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
    // value a pattern looks for; the position still moves on. A byte planned
    // by writeByteAt reads as planned.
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

    // Passes over bytes that differ from value, exactly as a walk that reads
    // each of them with readByte and goes on would, stopping before the
    // first byte equal to value, before position before, or where the bytes
    // read so far end (readByte then goes on as usual). For walks whose
    // every step past such a byte is only "read it, compare it, go on".
    void skipBytesOtherThan(std::uint8_t value, FilePosition before);

    // Plans writing v at p (p must lie inside the file); afterwards
    // position() is p + 1. The write is made by commit.
    void writeByteAt(FilePosition p, std::uint8_t v);
    // Plans writing v at position(), then position() moves on by one.
    void writeByte(std::uint8_t v) { writeByteAt(position(), v); }

    // True when position() lies beyond the last byte, and also once a read
    // has failed, so that every walk ends promptly.
    [[nodiscard]] bool atEnd() const { return failure_.has_value() || next_ > length_; }

    // Makes every planned write not made yet, in the order planned, one
    // write per run of adjacent bytes (all handed over at once where the
    // backend can, see FileBackend::writeAll), then has the system put them on
    // the disk, then checks that the file's length is still the length it
    // was opened with and reads every written position back (one read for
    // each stretch of nearby positions) to find it holds what was written. Every signal that would end the program
    // (Ctrl+C and Ctrl+Break on Windows) is held meanwhile and takes effect afterwards, so none of them stops the
    // writes halfway. Writes that would pass the process's file-size limit are refused before the first is made. A
    // failure at any write or at the flush, and a changed length or byte
    // (another program changed the file meanwhile), is reported with partlyWritten
    // set. In a dry run nothing is written.
    Result<void> commit();

    // Closes the file; closing a closed file does nothing.
    Result<void> close();

    // The whole content of the open file as it is now (planned writes that
    // are not committed are not in it).
    [[nodiscard]] Result<std::vector<std::uint8_t>> readAll() const;

    // Exactly into.size() bytes of the open file from the 0-based offset, as
    // they are now (planned writes that are not committed are not in them):
    // for a copy of what was opened, a piece at a time.
    [[nodiscard]] Result<void> readFromFile(std::uint64_t offset, std::span<std::uint8_t> into) const;

    // The saved game's permission bits (POSIX systems), nothing where they
    // do not apply or the file is closed.
    [[nodiscard]] std::optional<std::uint32_t> permissions() const;
    // The saved game's owner (POSIX systems), nothing where it does not
    // apply or the file is closed.
    [[nodiscard]] std::optional<FileOwner> owner() const;

    // The length and checksum of the file as it will be once the planned
    // writes are made (as it is now, when none are planned), read from the
    // file a megabyte at a time.
    [[nodiscard]] Result<FileState> stateAsPlanned() const;

    // Whether the path still leads to the file that was opened. A failure
    // when the file is closed; false when the path leads nowhere now.
    [[nodiscard]] Result<bool> isStillAtPath() const;
    // What was opened (see FileIdentity); a default identity once closed.
    [[nodiscard]] FileIdentity identity() const { return backend_ ? backend_->identity() : FileIdentity{}; }

    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(length_); }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] AccessMode mode() const { return mode_; }
    // Every byte planned so far, in the order planned, with the value it had.
    [[nodiscard]] const std::vector<ByteWrite>& writes() const { return writes_; }
    // The first read or planned write that failed, if any: it ends the walk.
    [[nodiscard]] const std::optional<FileFailure>& failure() const { return failure_; }

private:
    // The core's own walks say how far they read (see walks_p.h).
    friend struct detail::ReadAhead;

    SavedGameFile(std::filesystem::path path, AccessMode mode, std::unique_ptr<FileBackend> backend,
                  std::size_t readChunk);
    bool fill(std::uint64_t offset);
    std::optional<std::uint8_t> readByteFromFile();
    void fail(FileFailure failure);
    [[nodiscard]] FileFailure failureOf(FileFailure failure, bool partlyWritten) const;
    void plan(FilePosition p, std::uint8_t v);
    Result<void> writeRuns();
    // Reads every planned position back from the file: a byte that differs
    // from the value last planned for it was changed by another program.
    [[nodiscard]] Result<void> readBack() const;

    std::filesystem::path path_;
    AccessMode mode_;
    std::unique_ptr<FileBackend> backend_;
    std::uint64_t length_ = 0;
    std::uint64_t next_ = 1;
    std::size_t readChunk_ = kDefaultReadChunk;
    // Where the walk goes on to: the next read of the file brings in
    // everything up to it at once, where readChunk_ would take several reads
    // (unless it is 1).
    FilePosition readAheadEnd_ = 0;

    // Read cache: bytes [cacheOffset_, cacheOffset_ + cache_.size()) of the
    // file, with the planned writes in them.
    std::vector<std::uint8_t> cache_;
    std::uint64_t cacheOffset_ = 0;

    std::vector<ByteWrite> writes_;
    // The value last planned for each position of writes_, in the order of
    // the file: what a read of the cache finds there, looked up for the
    // filled stretch alone. The edits plan their writes in that order, so a
    // new position is almost always appended.
    std::vector<std::pair<FilePosition, std::uint8_t>> planned_;
    // How many of writes_ commit has made.
    std::size_t committed_ = 0;
    std::optional<FileFailure> failure_;
};

}  // namespace talvane
