#include "core/saved_game_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

namespace talvane {
namespace {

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
        stream_.clear();
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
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

}  // namespace

std::string describe(const FileFailure& failure) {
    std::string text = "\"" + failure.path.string() + "\" " + failure.reason;
    if (failure.partlyWritten) {
        text += " (the file may be partly edited)";
    }
    return text;
}

OpenedBackend openStreamBackend(const std::filesystem::path& path, AccessMode mode) {
    std::error_code ec;
    const std::uint64_t length = std::filesystem::file_size(path, ec);
    if (ec) {
        return "cannot be opened: " + ec.message();
    }
    std::fstream stream;
    // Unbuffered: the cache of SavedGameFile does the reading in chunks, and
    // each written byte reaches the system at once, in order.
    stream.rdbuf()->pubsetbuf(nullptr, 0);
    const auto openMode = mode == AccessMode::ReadWrite ? std::ios::in | std::ios::out | std::ios::binary
                                                        : std::ios::in | std::ios::binary;
    errno = 0;
    stream.open(path, openMode);
    if (!stream.is_open()) {
        return std::string(mode == AccessMode::ReadWrite ? "cannot be opened for reading and writing: "
                                                         : "cannot be opened for reading: ") +
               lastSystemError("open failed");
    }
    return std::make_unique<StreamBackend>(std::move(stream), length);
}

SavedGameFile::OpenResult SavedGameFile::open(const std::filesystem::path& path, AccessMode mode,
                                              const BackendOpener& opener, std::size_t readChunk) {
    auto refuse = [&path](std::string reason) { return OpenResult{FileFailure{path, std::move(reason), false}}; };

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return refuse("does not exist");
    }
    if (ec) {
        return refuse("cannot be opened: " + ec.message());
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return refuse("is a folder, not a saved game");
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return refuse("is not a regular file");
    }

    OpenedBackend opened = opener ? opener(path, mode) : openStreamBackend(path, mode);
    if (auto* reason = std::get_if<std::string>(&opened)) {
        return refuse(std::move(*reason));
    }
    auto backend = std::get<std::unique_ptr<FileBackend>>(std::move(opened));
    if (backend->length() > kMaxSavedGameLength) {
        (void)backend->close();
        return refuse("is too large to be a saved game (over 4 GiB)");
    }
    return OpenResult{SavedGameFile(path, mode, std::move(backend), readChunk)};
}

SavedGameFile::SavedGameFile(std::filesystem::path path, AccessMode mode, std::unique_ptr<FileBackend> backend,
                             std::size_t readChunk)
    : path_(std::move(path)),
      mode_(mode),
      backend_(std::move(backend)),
      length_(backend_->length()),
      readChunk_(std::max<std::size_t>(readChunk, 1)) {}

SavedGameFile::SavedGameFile(SavedGameFile&&) noexcept = default;
SavedGameFile& SavedGameFile::operator=(SavedGameFile&&) noexcept = default;

SavedGameFile::~SavedGameFile() { close(); }

void SavedGameFile::fail(std::string reason) {
    if (!failure_) {
        failure_ = FileFailure{path_, std::move(reason), mode_ == AccessMode::ReadWrite && !writes_.empty()};
    }
}

bool SavedGameFile::fill(std::uint64_t offset) {
    const std::uint64_t size = std::min<std::uint64_t>(readChunk_, length_ - offset);
    cache_.resize(static_cast<std::size_t>(size));
    cacheOffset_ = offset;
    if (std::string reason = backend_->read(offset, cache_); !reason.empty()) {
        cache_.clear();
        fail(std::move(reason));
        return false;
    }
    return true;
}

std::optional<std::uint8_t> SavedGameFile::readByteFromFile() {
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
    const std::uint64_t offset = std::uint64_t{p} - 1;
    const bool cached = offset >= cacheOffset_ && offset < cacheOffset_ + cache_.size();
    std::uint8_t old = 0;
    if (cached) {
        old = cache_[static_cast<std::size_t>(offset - cacheOffset_)];
    } else if (std::string reason = backend_->read(offset, std::span(&old, 1)); !reason.empty()) {
        fail(std::move(reason));
        return;
    }
    if (mode_ == AccessMode::ReadWrite) {
        if (std::string reason = backend_->write(offset, v); !reason.empty()) {
            fail(std::move(reason));
            return;
        }
    }
    if (cached) {
        cache_[static_cast<std::size_t>(offset - cacheOffset_)] = v;
    }
    writes_.push_back({p, old, v});
}

void SavedGameFile::close() {
    if (!backend_) {
        return;
    }
    std::string reason = backend_->close();
    backend_.reset();
    cache_.clear();
    if (!reason.empty()) {
        fail(std::move(reason));
    }
}

}  // namespace talvane
