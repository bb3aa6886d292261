// revert: an edit undone from its listing, read from a file or standard
// input.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/listing.h"
#include "common/text.h"
#include "core/revert_edit.h"
#include "core/saved_game_file.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

using common::shown;

// A file read through the core's file layer, as a stream buffer: opened as a
// saved game is (without waiting on a FIFO or device, and only when it is a
// regular file), then read in chunks.
class BackendBuffer final : public std::streambuf {
public:
    explicit BackendBuffer(FileBackend& file) : file_(file) {}
    // Why a read failed, if one did.
    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        const std::uint64_t left = file_.length() - offset_;
        if (left == 0 || failure_) {
            return traits_type::eof();
        }
        const std::size_t size = left < chunk_.size() ? static_cast<std::size_t>(left) : chunk_.size();
        const std::span<std::uint8_t> into(reinterpret_cast<std::uint8_t*>(chunk_.data()), size);
        if (Result<void> read = file_.read(offset_, into); !read) {
            failure_ = read.failure().reason;
            return traits_type::eof();
        }
        offset_ += size;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + size);
        return traits_type::to_int_type(*gptr());
    }

private:
    FileBackend& file_;
    std::uint64_t offset_ = 0;
    std::array<char, 65536> chunk_{};
    std::optional<std::string> failure_;
};

// Whether the saved game at path has the file name a listing records (the
// name the edit was given, without its folder), as the file system compares
// names: on Windows, whatever the case of its letters.
bool sameFileName(std::string_view recorded, const std::filesystem::path& path) {
    const std::string name = shown(pathToUtf8(path.filename()));
#ifdef _WIN32
    return common::lowered(name) == common::lowered(recorded);
#else
    return name == recorded;
#endif
}

}  // namespace

Handled runRevert(const Invocation& args, Context& context) {
    const std::string& save = args.positional[0];
    const std::string& listingName = args.positional[1];
    if (const auto refused = refusedStreams(save, false, false)) {
        return failure(kExitFileError, *refused);
    }
    if (CliResult<bool> running = refuseWhileTheGameRuns(save, args.has(option::kForce), false, context,
                                                         "reverts a saved game that is not as the listing's edit "
                                                         "left it");
        !running) {
        return running.failure();
    }
    std::variant<Listing, std::string> read;
    if (listingName == "-") {
        read = readListingOf(context.in, "standard input");
        if (context.in.bad()) {
            return failure(kExitFileError, "standard input cannot be read to its end");
        }
    } else {
        const std::filesystem::path path = pathFromUtf8(listingName);
        // Appended piece by piece: GCC 12 takes the concatenation for an
        // overlapping copy in a release build.
        std::string name = "\"";
        name += shown(listingName);
        name += '"';
        Result<std::unique_ptr<FileBackend>> opened = openSystemFile(path, AccessMode::DryRun);
        if (!opened) {
            std::error_code ignored;
            const bool folder = std::filesystem::is_directory(path, ignored);
            return failure(kExitFileError,
                           "the listing " + name + " cannot be read: " +
                               (folder ? std::string("it is a folder") : shown(opened.failure().reason)));
        }
        BackendBuffer buffer(**opened);
        std::istream file(&buffer);
        read = readListingOf(file, name);
        if (buffer.failure()) {
            return failure(kExitFileError,
                           "the listing " + name + " cannot be read to its end: " + shown(*buffer.failure()));
        }
    }
    if (const auto* refused = std::get_if<std::string>(&read)) {
        // Refused as written, not mistyped: no usage line follows.
        return failure(kExitUsage, *refused + "; nothing was written");
    }
    const Listing& listing = std::get<Listing>(read);
    const bool force = args.has(option::kForce);
    const std::filesystem::path path = pathFromUtf8(save);
    // A listing that names its saved game, and the state its edit left it
    // in, is applied to a file of that name in that state only, unless
    // --force says otherwise.
    std::optional<FileState> expected;
    if (listing.savedGame && !force) {
        expected = listing.savedGame->state;
    }
    const bool otherName = listing.savedGame && !force && !sameFileName(listing.savedGame->name, path);
    EditOptions options;
    options.opener = openUnlessAStandardStream;
    if (otherName) {
        // Only looked at, to tell whether --force would go ahead.
        options.mode = AccessMode::DryRun;
    }
    const Result<RevertOutcome> reverted = RevertEdit::run(path, listing.writes, options, expected);
    if (!reverted) {
        return failure(kExitFileError, shown(describe(reverted.failure())));
    }
    // Whether the same revert with --force would write.
    const bool forceWrites = !reverted->mismatch && !reverted->changesNothing;
    const std::string forceHint = forceWrites ? " (--force reverts it all the same)" : "";
    if (otherName) {
        std::string message = "\"";
        message += shown(save);
        message += "\" is not the saved game the listing was made for: its file name is not \"";
        message += shown(listing.savedGame->name);
        message += "\", the name the listing records; nothing was written";
        message += forceWrites ? " (--force reverts it all the same, for a saved game renamed since)" : "";
        return failure(kExitMismatch, std::move(message));
    }
    if (const auto& other = reverted->otherState) {
        const FileState& listed = listing.savedGame->state;
        std::ostringstream message;
        message << '"' << shown(save) << "\" is not the saved game as the listing's edit left \""
                << shown(listing.savedGame->name) << "\" (" << listed.length << " bytes, CRC-32 " << std::hex
                << std::setw(8) << std::setfill('0') << listed.checksum << "); it is " << std::dec << other->length
                << " bytes, CRC-32 " << std::hex << std::setw(8) << std::setfill('0') << other->checksum
                << ": another saved game, this one changed since, or an edit cut short; nothing was written"
                << forceHint;
        return failure(kExitMismatch, std::move(message).str());
    }
    if (const auto& mismatch = reverted->mismatch) {
        std::string message = "\"";
        message += shown(save);
        message += "\" does not hold what the listing wrote: position " + std::to_string(mismatch->position);
        message += mismatch->current ? " holds " + std::to_string(unsigned{*mismatch->current})
                                     : std::string(" lies beyond the end of the file");
        message += ", the listing wrote " + std::to_string(unsigned{mismatch->expected}) + " (was " +
                   std::to_string(unsigned{mismatch->original}) + "); nothing was written";
        return failure(kExitMismatch, std::move(message));
    }
    if (reverted->changesNothing) {
        context.out << "Nothing to revert: every listed byte holds its value from before the edit; nothing changed\n";
        return kExitSuccess;
    }
    const std::size_t changed = reverted->writes.size();
    context.out << "Reverted " << changed << (changed == 1 ? " byte" : " bytes");
    if (const std::size_t held = reverted->alreadyHeld; held > 0) {
        context.out << "; " << held << " other listed " << (held == 1 ? "byte" : "bytes")
                    << " held the value from before the edit already";
    }
    context.out << '\n';
    return kExitSuccess;
}

}  // namespace talvane::cli
