/*
 * Gives access to a saved game one byte at a time while holding edits back in memory until they
 * are committed. Positions count from 1 and backend offsets from 0, so position p lies at offset p
 * - 1. Reads go through one cached stretch with the planned bytes laid over it, so an edit sees
 * its own changes before the disk does. writes_ logs the writes in the order made, while planned_
 * holds the last value for each position. The first failure in reading or planning is kept and
 * makes commit refuse; otherwise commit writes, flushes, checks the length and reads the bytes
 * back. Helpers for UTF-8 paths, checksums and small files stand beside it.
 */
#include "core/saved_game_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "system_file_p.h"

namespace talvane {

#ifdef _WIN32
namespace {

// UTF-8 for a Windows name, with U+FFFD for a lone UTF-16 surrogate, which
// Windows allows in names and no UTF-8 text can stand for.
std::string utf16ToUtf8Lossy(std::wstring_view wide) {
    std::string text;
    const auto append = [&text](std::uint32_t c) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<std::uint32_t>(wide[i]);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            // The pre-increment consumes the low half, so the loop does not meet it again as a
            // lone surrogate. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            append(0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(wide[++i]) - 0xDC00));
        } else {
            append(high || low ? 0xFFFD : unit);
        }
    }
    return text;
}

}  // namespace
#endif

std::string pathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    // The library's conversion throws on a lone surrogate; a message about
    // such a file must still be shown.
    return utf16ToUtf8Lossy(path.native());
#else
    const std::u8string text = path.u8string();
    // u8string yields char8_t, which does not convert to std::string by itself, so the bytes are
    // copied one by one.
    return {text.begin(), text.end()};
#endif
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    // Going through char8_t makes the library read the bytes as UTF-8; plain char would be taken
    // in the system's own encoding on Windows.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The reason follows the quoted path directly, so each reason has to read as the rest of a
// sentence whose subject is the file.
std::string describe(const FileFailure& failure) {
    std::string text = "\"";
    text += pathToUtf8(failure.path);
    text += "\" ";
    text += failure.reason;
    if (failure.partlyWritten) {
        text += " (the file may be partly edited)";
    }
    return text;
}

namespace detail {
// While this is null, writeRuns hands its runs to the backend together; when set, the runs are
// written singly with a call between each two.
void (*pauseBetweenCommittedRuns)() = nullptr;
}  // namespace detail

Result<SavedGameFile> SavedGameFile::open(const std::filesystem::path& path, AccessMode mode,
                                          const BackendOpener& opener, std::size_t readChunk) {
    Result<std::unique_ptr<FileBackend>> opened = opener ? opener(path, mode) : openSystemFile(path, mode);
    if (!opened) {
        // Whatever path the opener put into its failure is replaced by the one the caller asked
        // for, and nothing can have been written yet.
        FileFailure failure = std::move(opened).failure();
        failure.path = path;
        failure.partlyWritten = false;
        return failure;
    }
    std::unique_ptr<FileBackend> backend = std::move(opened).value();
    // No SavedGameFile owns the backend yet, so it is closed here; the size is what gets reported,
    // whatever the close returns.
    if (backend->length() > kMaxSavedGameLength) {
        (void)backend->close();
        return FileFailure{path, "is too large for this program: 4 GiB or more", false};
    }
    return SavedGameFile(path, mode, std::move(backend), readChunk);
}

// length_ is asked of the member backend_, because the parameter has been moved from by then;
// backend_ must therefore be declared before length_. A chunk of 0 is raised to 1, else fill could
// leave an empty cache for its callers to index.
SavedGameFile::SavedGameFile(std::filesystem::path path, AccessMode mode, std::unique_ptr<FileBackend> backend,
                             std::size_t readChunk)
    : path_(std::move(path)),
      mode_(mode),
      backend_(std::move(backend)),
      length_(backend_->length()),
      readChunk_(std::max<std::size_t>(readChunk, 1)) {}

SavedGameFile::SavedGameFile(SavedGameFile&&) noexcept = default;
SavedGameFile& SavedGameFile::operator=(SavedGameFile&&) noexcept = default;

// A failure to close is lost here, so a caller who needs to know of it calls close first. Writes
// not yet committed are dropped.
SavedGameFile::~SavedGameFile() {
    (void)close();
}

FileFailure SavedGameFile::failureOf(FileFailure failure, bool partlyWritten) const {
    failure.path = path_;
    failure.partlyWritten = partlyWritten;
    return failure;
}

// Later failures are ignored in favour of the first. It is marked as not partly written because
// fill and writeByteAt, which report here, change nothing on disk.
void SavedGameFile::fail(FileFailure failure) {
    if (!failure_) {
        failure_ = failureOf(std::move(failure), false);
    }
}

// Replaces the cache with a stretch that starts at offset. The caller must have made sure that
// offset is below length_, or the subtraction from length_ would wrap around.
bool SavedGameFile::fill(std::uint64_t offset) {
    std::uint64_t size = readChunk_;
    // A pending read-ahead widens the stretch: with a chunk of 4096, offset 1000 and readAheadEnd_
    // 10000, 9000 bytes are read. A chunk of 1 turns this off.
    if (readChunk_ > 1 && readAheadEnd_ > offset) {
        size = std::max<std::uint64_t>(size, readAheadEnd_ - offset);
    }
    size = std::min(size, length_ - offset);
    cache_.resize(static_cast<std::size_t>(size));
    cacheOffset_ = offset;
    if (Result<void> read = backend_->read(offset, cache_); !read) {
        // The buffer may be partly filled after a failed read; emptied, it cannot be served as
        // file content.
        cache_.clear();
        fail(std::move(read).failure());
        return false;
    }
    // Planned bytes read as planned: only those in the stretch are looked at,
    // so a fill costs its own length, however many writes are planned (a
    // revert of a long listing fills once for each scattered position).
    const auto first = std::ranges::lower_bound(planned_, static_cast<FilePosition>(offset + 1), {},
                                                &std::pair<FilePosition, std::uint8_t>::first);
    // For offset 100 and size 10, positions 101 to 110 land at indexes 0 to 9. Without this,
    // refilling the cache would bring back the bytes from before the edit.
    for (auto at = first; at != planned_.end() && std::uint64_t{at->first} <= offset + size; ++at) {
        cache_[static_cast<std::size_t>(std::uint64_t{at->first} - 1 - offset)] = at->second;
    }
    return true;
}

std::optional<std::uint8_t> SavedGameFile::readByteFromFile() {
    // The position moves on even when no byte is returned. Running past the end is not recorded as
    // a failure, so callers tell the two apart by asking for the failure.
    const std::uint64_t p = next_++;
    if (!backend_ || failure_ || p == 0 || p > length_) {
        return std::nullopt;
    }
    const std::uint64_t offset = p - 1;
    // An empty cache fails this test for every offset, so the first read always fills.
    if (offset < cacheOffset_ || offset >= cacheOffset_ + cache_.size()) {
        if (!fill(offset)) {
            return std::nullopt;
        }
    }
    return cache_[static_cast<std::size_t>(offset - cacheOffset_)];
}

// Moves the read position to the next cached byte equal to value, stopping at before or at the end
// of the cache. It never reads the file and does not say whether it found a hit, so the caller
// still has to read the byte and look.
void SavedGameFile::skipBytesOtherThan(std::uint8_t value, FilePosition before) {
    if (failure_ || next_ == 0 || next_ - 1 < cacheOffset_) {
        return;
    }
    const std::uint64_t from = next_ - 1 - cacheOffset_;
    // With before at 0 this wraps around; the test below returns before stop is put to use.
    const std::uint64_t stop = std::min<std::uint64_t>(cache_.size(), std::uint64_t{before} - 1 - cacheOffset_);
    if (before == 0 || std::uint64_t{before} - 1 < cacheOffset_ || from >= stop) {
        return;
    }
    // memchr: the walks pass over tens of kilobytes between two hits.
    const std::uint8_t* first = cache_.data() + from;
    const void* hit = std::memchr(first, value, static_cast<std::size_t>(stop - from));
    // With the cache at offset 0 holding 100 bytes, next_ 11 and before 51, bytes 10 to 49 are
    // searched: a hit at offset 20 sets next_ to 21, no hit sets it to 51.
    next_ += hit == nullptr ? stop - from : static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - first);
}

void SavedGameFile::writeByteAt(FilePosition p, std::uint8_t v) {
    // Reading goes on behind the written byte, even when the write is refused.
    next_ = std::uint64_t{p} + 1;
    if (!backend_ || failure_) {
        return;
    }
    if (p == 0 || p > length_) {
        // The edits only write where they have just read a byte, so this
        // would be a fault in an edit; refuse rather than grow the file.
        fail(FileFailure{{}, "cannot be written at position " + std::to_string(p) + ", which lies outside the file"});
        return;
    }
    // The edits write bytes they have just read, so the old value is almost
    // always in the cache already.
    const std::uint64_t offset = std::uint64_t{p} - 1;
    if ((offset < cacheOffset_ || offset >= cacheOffset_ + cache_.size()) && !fill(offset)) {
        return;
    }
    std::uint8_t& cached = cache_[static_cast<std::size_t>(offset - cacheOffset_)];
    // The old value must be logged before the cache is overwritten. Writing 7 and then 9 over a 5
    // logs 5 to 7 and 7 to 9, while planned_ ends up with just the 9.
    writes_.push_back({p, cached, v});
    plan(p, v);
    cached = v;
}

// Keeps planned_ sorted by position with one entry for each, as the binary search in fill and the
// forward walks in stateAsPlanned and readBack require. Edits that move forward through the file
// take the cheap append.
void SavedGameFile::plan(FilePosition p, std::uint8_t v) {
    if (planned_.empty() || planned_.back().first < p) {
        planned_.emplace_back(p, v);
        return;
    }
    const auto at = std::ranges::lower_bound(planned_, p, {}, &std::pair<FilePosition, std::uint8_t>::first);
    if (at != planned_.end() && at->first == p) {
        at->second = v;
    } else {
        planned_.insert(at, {p, v});
    }
}

Result<void> SavedGameFile::writeRuns() {
    // Runs: planned writes that follow one another in the file, each made
    // as one write, in the order planned.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(writes_.size() - committed_);
    std::vector<std::pair<std::uint64_t, std::size_t>> starts;  // offset, first of bytes
    for (std::size_t i = committed_; i < writes_.size(); ++i) {
        const ByteWrite& w = writes_[i];
        // Positions 5, 6, 7, 6, 20 make three runs: 5 to 7, 6, and 20. The repeated 6 stays behind
        // the first one, so its newer value comes later in the list.
        const bool follows = i > committed_ && w.position == writes_[i - 1].position + 1;
        if (!follows) {
            starts.emplace_back(std::uint64_t{w.position} - 1, bytes.size());
        }
        bytes.push_back(w.newValue);
    }
    std::vector<WriteRun> runs;
    runs.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1].second : bytes.size();
        // The spans point into bytes, so they are made only after the last push_back; growth
        // during the loop above could have moved the buffer.
        runs.push_back({starts[k].first, std::span(bytes).subspan(starts[k].second, end - starts[k].second)});
    }
    Result<void> written;
    if (detail::pauseBetweenCommittedRuns) {
        for (std::size_t k = 0; k < runs.size() && written; ++k) {
            if (k > 0) {
                detail::pauseBetweenCommittedRuns();
            }
            written = backend_->write(runs[k].offset, runs[k].bytes);
        }
    } else {
        written = backend_->writeAll(runs);
    }
    if (!written) {
        // Part of the runs may have reached the file.
        return failureOf(std::move(written).failure(), true);
    }
    return {};
}

Result<void> SavedGameFile::commit() {
    if (failure_) {
        return *failure_;
    }
    if (!backend_) {
        return FileFailure{path_, "cannot be written: it is closed already", false};
    }
    // A dry run, or a commit with nothing new since the last one, succeeds without touching the
    // file.
    if (mode_ != AccessMode::ReadWrite || committed_ == writes_.size()) {
        return {};
    }
    // Stays in scope until the function returns, so it covers the writing, the flush and the
    // reading back.
    const detail::HeldInterruptions held;
    if (held.failure()) {
        return FileFailure{path_, "cannot be edited: " + *held.failure() + "; nothing was written", false};
    }
    // A write past the file-size limit would fail halfway (and end the
    // program with SIGXFSZ on POSIX systems): refused before the first.
    const Result<std::optional<std::uint64_t>> limit = detail::fileSizeLimit();
    if (!limit) {
        return FileFailure{path_, "cannot be edited: " + limit.failure().reason + "; nothing was written", false};
    }
    // Counting from 1, the highest position equals the file size the write needs: with a limit of
    // 1000, position 1000 passes and 1001 is refused. The range is not empty, since a commit
    // without new writes has returned already.
    if (*limit) {
        const auto last =
            std::max_element(writes_.begin() + static_cast<std::ptrdiff_t>(committed_), writes_.end(),
                             [](const ByteWrite& a, const ByteWrite& b) { return a.position < b.position; });
        if (last->position > **limit) {
            return FileFailure{path_,
                               "cannot be edited: the edit writes up to byte " + std::to_string(last->position) +
                                   ", past this program's file-size limit of " + std::to_string(**limit) +
                                   " bytes (ulimit -f); nothing was written",
                               false};
        }
    }
    Result<void> written = writeRuns();
    // Advanced even when writing failed, as some runs may be in the file; a failure in close is
    // then reported as partly written.
    committed_ = writes_.size();
    if (!written) {
        return written;
    }
    if (Result<void> flushed = backend_->flush(); !flushed) {
        return failureOf(std::move(flushed).failure(), true);
    }
    // The writes never change the length; another program did.
    Result<std::uint64_t> now = backend_->currentLength();
    if (!now) {
        return failureOf(std::move(now).failure(), true);
    }
    if (*now != length_) {
        return FileFailure{path_,
                           "changed its length during the edit, from " + std::to_string(length_) + " to " +
                               std::to_string(*now) + " bytes: another program changed the saved game during the edit",
                           true};
    }
    return readBack();
}

// Compares with planned_ rather than writes_, because a value that a later write replaced is
// rightly no longer in the file.
Result<void> SavedGameFile::readBack() const {
    // Positions close together are read back at once: one read for each
    // window an edit writes into, whatever the number of its writes.
    std::vector<std::uint8_t> window;
    auto from = planned_.begin();
    while (from != planned_.end()) {
        auto last = from;
        auto next = std::next(from);
        // The limit applies to the gap between neighbours, not to the whole window, so a dense
        // series of writes is read in one piece however long it is.
        while (next != planned_.end() && next->first - last->first <= kDefaultReadChunk) {
            last = next++;
        }
        // Both ends belong to the window: positions 10 to 12 need 3 bytes, and position 12 sits at
        // index 2.
        window.resize(std::size_t{last->first} - from->first + 1);
        if (Result<void> read = backend_->read(std::uint64_t{from->first} - 1, window); !read) {
            return failureOf(std::move(read).failure(), true);
        }
        for (auto at = from; at != next; ++at) {
            const std::uint8_t found = window[at->first - from->first];
            if (found != at->second) {
                return FileFailure{path_,
                                   "holds " + std::to_string(found) + " at byte " + std::to_string(at->first) +
                                       " where the edit wrote " + std::to_string(at->second) +
                                       ": another program changed the saved game during the edit",
                                   true};
            }
        }
        from = next;
    }
    return {};
}

Result<void> SavedGameFile::close() {
    if (!backend_) {
        return {};
    }
    Result<void> closed = backend_->close();
    // Dropped even when closing failed, so a second close, such as the destructor's, does nothing.
    // The log of writes is kept and can still be read.
    backend_.reset();
    cache_.clear();
    if (!closed) {
        return failureOf(std::move(closed).failure(), committed_ > 0);
    }
    return {};
}

// Returns what the backend holds, without the planned bytes that readByteFromFile would show;
// readFromFile does likewise.
Result<std::vector<std::uint8_t>> SavedGameFile::readAll() const {
    if (!backend_) {
        return FileFailure{path_, "cannot be read: it is closed already", false};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length_));
    if (Result<void> read = backend_->read(0, bytes); !read) {
        return failureOf(std::move(read).failure(), false);
    }
    return bytes;
}

Result<void> SavedGameFile::readFromFile(std::uint64_t offset, std::span<std::uint8_t> into) const {
    if (!backend_) {
        return FileFailure{path_, "cannot be read: it is closed already", false};
    }
    if (Result<void> read = backend_->read(offset, into); !read) {
        return failureOf(std::move(read).failure(), false);
    }
    return {};
}

std::optional<std::uint32_t> SavedGameFile::permissions() const {
    return backend_ ? backend_->permissions() : std::nullopt;
}

std::optional<FileOwner> SavedGameFile::owner() const {
    return backend_ ? backend_->owner() : std::nullopt;
}

// Computes the length and checksum the file would have with the planned writes in it, leaving the
// cache and the read position alone. Going piece by piece keeps memory at 1 MiB at most.
Result<FileState> SavedGameFile::stateAsPlanned() const {
    if (!backend_) {
        return FileFailure{path_, "cannot be read: it is closed already", false};
    }
    constexpr std::uint64_t kPiece = 1 << 20;
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(length_, kPiece)));
    std::uint32_t crc = 0;
    auto planned = planned_.begin();
    for (std::uint64_t offset = 0; offset < length_; offset += piece.size()) {
        piece.resize(static_cast<std::size_t>(std::min(kPiece, length_ - offset)));
        if (Result<void> read = backend_->read(offset, piece); !read) {
            return failureOf(std::move(read).failure(), false);
        }
        // planned_ is sorted, so the iterator carries on from piece to piece and visits each entry
        // once.
        for (; planned != planned_.end() && std::uint64_t{planned->first} <= offset + piece.size(); ++planned) {
            piece[static_cast<std::size_t>(std::uint64_t{planned->first} - 1 - offset)] = planned->second;
        }
        crc = crc32(crc, piece);
    }
    return FileState{length_, crc};
}

// Inverting on entry undoes the inversion on return, so pieces can be chained: start with 0 and
// pass each result into the next call. The ASCII digits 123456789 give 0xCBF43926.
std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            made[n] = c;
        }
        return made;
    }();
    crc = ~crc;
    for (const std::uint8_t byte : bytes) {
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

Result<std::string, SmallFileFailure> readSmallFile(const std::filesystem::path& path, std::uint64_t largest,
                                                    BeyondBound beyond) {
    Result<std::unique_ptr<FileBackend>> opened = openSystemFile(path, AccessMode::DryRun);
    if (!opened) {
        std::string reason = std::move(opened).failure().reason;
        // A folder is recognised by the exact text of the reason, so openSystemFile must report it
        // with this same constant. The comparison has to come before the reason is moved away.
        const bool folder = reason == detail::kIsAFolder;
        return SmallFileFailure{std::move(reason), false, folder};
    }
    FileBackend& file = **opened;
    if (file.length() > largest && beyond == BeyondBound::Refused) {
        return SmallFileFailure{"is too large: more than " + std::to_string(largest) + " bytes"};
    }
    // Past the bound, unless refused above, only the beginning is returned: 4 bytes of a 10-byte
    // file when largest is 4.
    std::string bytes(static_cast<std::size_t>(std::min(file.length(), largest)), '\0');
    const std::span<std::uint8_t> into(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    if (Result<void> read = file.read(0, into); !read) {
        return SmallFileFailure{std::move(read).failure().reason, true};
    }
    return bytes;
}

// An empty optional counts as success and is passed through; only a real failure gets the path
// filled in.
Result<std::optional<FileIdentity>> fileIdentityAt(const std::filesystem::path& path) {
    Result<std::optional<FileIdentity>> found = detail::identityAt(path);
    if (!found) {
        FileFailure failure = std::move(found).failure();
        failure.path = path;
        return failure;
    }
    return found;
}

Result<bool> SavedGameFile::isStillAtPath() const {
    if (!backend_) {
        return FileFailure{path_, "cannot be examined: it is closed already", false};
    }
    Result<std::optional<FileIdentity>> now = detail::identityAt(path_);
    if (!now) {
        return failureOf(std::move(now).failure(), false);
    }
    // Compares the file held open with whatever the path names now. A file replaced or gone from
    // the path gives false, not a failure.
    return now->has_value() && **now == backend_->identity();
}

}  // namespace talvane
