/*
 * Gives an edit byte-by-byte access to a saved game through a cache of one chunk. Opening checks
 * the path, obtains a backend and refuses files too long for the positions. Reads and writes share
 * fill, which loads the chunk a position lies in; outside a dry run a write goes to the backend
 * first, and only then into the cache and the list of writes. The first failure is kept and makes
 * later reads and writes do nothing except move the position. Backends count offsets from 0, the
 * edits count positions from 1, and an empty reason from a backend means success.
 */
#include "core/saved_game_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace talvane {
namespace {

// Callers set errno to 0 before the stream operation, so a value left by some earlier call is not
// reported as the cause. Streams need not set errno when they fail, which is when fallback is
// used.
std::string lastSystemError(const char* fallback) {
    const int code = errno;
    return code != 0 ? std::generic_category().message(code) : std::string(fallback);
}

class StreamBackend final : public FileBackend {
public:
    StreamBackend(std::fstream stream, std::uint64_t length) : stream_(std::move(stream)), length_(length) {}

    ~StreamBackend() override {
        if (stream_.is_open()) {
            stream_.close();
        }
    }

    [[nodiscard]] std::uint64_t length() const override { return length_; }

    [[nodiscard]] std::string read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        errno = 0;
        // A stream that has failed once ignores further reads until its state is cleared, so one
        // bad read would otherwise spoil all later ones.
        stream_.clear();
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
        // Running into the end of the file is no system error: errno stays 0 and the message falls
        // back to the text about a shorter file.
        if (!stream_ || std::cmp_not_equal(stream_.gcount(), into.size())) {
            stream_.clear();
            return "cannot be read: " + lastSystemError("the file is shorter than when it was opened");
        }
        return {};
    }

    [[nodiscard]] std::string write(std::uint64_t offset, std::uint8_t value) override {
        errno = 0;
        stream_.clear();
        stream_.seekp(static_cast<std::streamoff>(offset));
        stream_.put(static_cast<char>(value));
        // Pushes the byte out now, so that a failure shows in the stream state tested next and is
        // blamed on this write.
        stream_.flush();
        if (!stream_) {
            stream_.clear();
            return "cannot be written: " + lastSystemError("write failed");
        }
        return {};
    }

    [[nodiscard]] std::string close() override {
        if (!stream_.is_open()) {
            return {};
        }
        errno = 0;
        // Without this, a failure left from an earlier operation would be taken for a failure to
        // close.
        stream_.clear();
        stream_.close();
        if (!stream_) {
            return "cannot be closed: " + lastSystemError("close failed");
        }
        return {};
    }

private:
    std::fstream stream_;
    std::uint64_t length_;
};

#ifdef _WIN32
// When Windows refuses the file because another program holds it open without
// sharing it (the game itself, say), the C runtime only reports "Permission
// denied". Asks Windows again, as the file streams do, to tell that case apart.
bool heldByAnotherProgram(const std::filesystem::path& path, AccessMode mode) {
    // Asks for the same access as the stream did; asking for less could succeed where the stream
    // was refused and hide the conflict.
    const DWORD access = mode == AccessMode::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // The file opens after all, so sharing is not what stands in the way now, and the caller
    // reports the system's own reason.
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
#endif

}  // namespace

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
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 (0xE0 | 2), 82 (0x80 | 2) and
            // AC (0x80 | 0x2C).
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
            // Each half of a pair carries 10 bits above 0x10000. For D83D DE00 that is 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the second half, so the loop does
            // not meet it again as a lone surrogate.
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
    return {text.begin(), text.end()};
#endif
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The reason follows the quoted path directly, so reasons are worded as the rest of a sentence:
// "GAME1.001" does not exist.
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

OpenedBackend openStreamBackend(const std::filesystem::path& path, AccessMode mode) {
    std::fstream stream;
    // Unbuffered: the cache of SavedGameFile does the reading in chunks, and
    // each written byte reaches the system at once, in order.
    stream.rdbuf()->pubsetbuf(nullptr, 0);
    // in with out, and no trunc, requires an existing file and keeps its content. binary stops
    // Windows from translating line ends, which would change bytes and upset the offsets.
    const auto openMode = mode == AccessMode::ReadWrite ? std::ios::in | std::ios::out | std::ios::binary
                                                        : std::ios::in | std::ios::binary;
    errno = 0;
    stream.open(path, openMode);
    if (!stream.is_open()) {
#ifdef _WIN32
        if (heldByAnotherProgram(path, mode)) {
            return "cannot be opened: another program is using it and Windows will not share it "
                   "(close the game or that program and try again)";
        }
#endif
        return std::string(mode == AccessMode::ReadWrite ? "cannot be opened for reading and writing: "
                                                         : "cannot be opened for reading: ") +
               lastSystemError("open failed");
    }
    // The length of what was opened, which is what the walk will read.
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    // tellg gives -1 when the seek to the end failed, which must be caught before the cast turns
    // it into a huge length.
    if (!stream || end < 0) {
        return std::string("is not a regular file");
    }
    return std::make_unique<StreamBackend>(std::move(stream), static_cast<std::uint64_t>(end));
}

SavedGameFile::OpenResult SavedGameFile::open(const std::filesystem::path& path, AccessMode mode,
                                              const BackendOpener& opener, std::size_t readChunk) {
    auto refuse = [&path](std::string reason) { return OpenResult{FileFailure{path, std::move(reason), false}}; };

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Must come before the test of ec, which may be set for a missing file too. status follows
    // symbolic links, so a link is judged by what it leads to.
    if (status.type() == std::filesystem::file_type::not_found) {
        return refuse("does not exist");
    }
    if (ec) {
        return refuse("cannot be opened: " + ec.message());
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return refuse("is a folder, not a saved game");
    }
    // Refused before opening, since opening a FIFO can block until another program opens its other
    // end.
    if (status.type() != std::filesystem::file_type::regular) {
        return refuse("is not a regular file");
    }

    // A replacement opener takes over only the opening; the path checks above and the length check
    // below still apply.
    OpenedBackend opened = opener ? opener(path, mode) : openStreamBackend(path, mode);
    if (auto* reason = std::get_if<std::string>(&opened)) {
        return refuse(std::move(*reason));
    }
    auto backend = std::get<std::unique_ptr<FileBackend>>(std::move(opened));
    // A file of exactly 0xFFFFFFFF bytes still passes, as its last byte lies at the largest
    // FilePosition.
    if (backend->length() > kMaxSavedGameLength) {
        (void)backend->close();
        return refuse("is too large to be a saved game (over 4 GiB)");
    }
    return OpenResult{SavedGameFile(path, mode, std::move(backend), readChunk)};
}

// length_ is read from the member backend_, because the parameter has been moved from by then;
// this relies on backend_ being declared before length_. A readChunk of 0 is raised to 1, since
// fill would otherwise return an empty cache for the caller to index.
SavedGameFile::SavedGameFile(std::filesystem::path path, AccessMode mode, std::unique_ptr<FileBackend> backend,
                             std::size_t readChunk)
    : path_(std::move(path)),
      mode_(mode),
      backend_(std::move(backend)),
      length_(backend_->length()),
      readChunk_(std::max<std::size_t>(readChunk, 1)) {}

// The moved-from object is left with no backend, so close in its destructor returns at once and
// the file stays open for the new owner.
SavedGameFile::SavedGameFile(SavedGameFile&&) noexcept = default;
SavedGameFile& SavedGameFile::operator=(SavedGameFile&&) noexcept = default;

// A failure to close is lost here with the object; a caller that wants to see it calls close first
// and then looks at failure().
SavedGameFile::~SavedGameFile() {
    close();
}

// Keeps the first failure, since later ones would hide the cause. partlyWritten rests on writes_,
// which gains an entry only after the backend has accepted the byte, and it stays false in a dry
// run.
void SavedGameFile::fail(std::string reason) {
    if (!failure_) {
        failure_ = FileFailure{path_, std::move(reason), mode_ == AccessMode::ReadWrite && !writes_.empty()};
    }
}

bool SavedGameFile::fill(std::uint64_t offset) {
    // offset must be below length_, or the subtraction wraps around; both callers check this
    // first. Near the end the chunk shrinks: with a length of 10,000 and a chunk of 4,096, offset
    // 9,000 brings in 1,000 bytes.
    const std::uint64_t size = std::min<std::uint64_t>(readChunk_, length_ - offset);
    cache_.resize(static_cast<std::size_t>(size));
    cacheOffset_ = offset;
    if (std::string reason = backend_->read(offset, cache_); !reason.empty()) {
        // Drops whatever a failed read left, so that no later lookup can hand it out as content of
        // the file.
        cache_.clear();
        fail(std::move(reason));
        return false;
    }
    return true;
}

std::optional<std::uint8_t> SavedGameFile::readByteFromFile() {
    // Moves on even when no byte comes back, so a walk that goes on reading still makes progress.
    const std::uint64_t p = next_++;
    if (!backend_ || failure_ || p == 0 || p > length_) {
        return std::nullopt;
    }
    const std::uint64_t offset = p - 1;
    if (offset < cacheOffset_ || offset >= cacheOffset_ + cache_.size()) {
        if (!fill(offset)) {
            return std::nullopt;
        }
    }
    return cache_[static_cast<std::size_t>(offset - cacheOffset_)];
}

void SavedGameFile::writeByteAt(FilePosition p, std::uint8_t v) {
    // Widened before adding: at p = 0xFFFFFFFF a 32-bit sum would wrap to 0. The position moves
    // even if the write is then refused.
    next_ = std::uint64_t{p} + 1;
    if (!backend_ || failure_) {
        return;
    }
    if (p == 0 || p > length_) {
        // The edits only write where they have just read a byte, so this
        // would be a fault in an edit; refuse rather than grow the file.
        fail("cannot be written at position " + std::to_string(p) + ", which lies outside the file");
        return;
    }
    // The edits write bytes they have just read, so the old value is almost
    // always in the cache already.
    const std::uint64_t offset = std::uint64_t{p} - 1;
    // The chunk is needed even for a plain overwrite, because the record of the write includes the
    // old value.
    if ((offset < cacheOffset_ || offset >= cacheOffset_ + cache_.size()) && !fill(offset)) {
        return;
    }
    std::uint8_t& cached = cache_[static_cast<std::size_t>(offset - cacheOffset_)];
    // A dry run skips just this call; the recording below is common to both modes, so writes()
    // lists what a real edit would do. A refused write returns before anything is recorded.
    if (mode_ == AccessMode::ReadWrite) {
        if (std::string reason = backend_->write(offset, v); !reason.empty()) {
            fail(std::move(reason));
            return;
        }
    }
    // Later reads see the byte as written (in a dry run: as it would be).
    writes_.push_back({p, cached, v});
    // Has to follow the recording, which takes the old value from this same byte: writing 99 over
    // 70 records 70 and 99, then leaves 99 in the cache.
    cached = v;
}

void SavedGameFile::close() {
    if (!backend_) {
        return;
    }
    std::string reason = backend_->close();
    // Marks the file as closed: a second close returns at once, and later reads and writes find no
    // backend.
    backend_.reset();
    // readByte serves cached bytes without looking at the backend, so the cache must be emptied
    // for reads to end with the file.
    cache_.clear();
    if (!reason.empty()) {
        fail(std::move(reason));
    }
}

}  // namespace talvane
