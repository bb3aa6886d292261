// revert: an edit undone from its listing, read from a file or standard
// input.
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/listing.h"
#include "common/text.h"
#include "core/revert_edit.h"
#include "core/saved_game_file.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

using common::shown;

// The longest listing read from a file: far more than any edit lists (a
// line for each of the 2,400,000 bytes of a saved game would be about a
// quarter of it).
constexpr std::uint64_t kLargestListing = 256u << 20;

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
    CliResult<EditListing> read = CliFailure{};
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
        Result<std::string, SmallFileFailure> bytes = readSmallFile(path, kLargestListing);
        if (!bytes) {
            const SmallFileFailure& why = bytes.failure();
            return failure(kExitFileError, "the listing " + name +
                                               (why.opened ? " cannot be read to its end: " : " cannot be read: ") +
                                               (why.folder ? std::string("it is a folder") : shown(why.reason)));
        }
        std::istringstream file(std::move(bytes).value());
        read = readListingOf(file, name);
    }
    if (!read) {
        CliFailure refused = std::move(read).failure();
        refused.message += "; nothing was written";
        return refused;
    }
    EditListing& listing = *read;
    const std::optional<FileState> listed = listing.state();
    const bool force = args.has(option::kForce);
    const std::filesystem::path path = pathFromUtf8(save);
    // A listing that names its saved game, and the state its edit left it
    // in, is applied to a file of that name in that state only, unless
    // --force says otherwise.
    const bool otherName = listed && !force && !sameFileName(listing.name, path);
    EditOptions options;
    options.opener = openUnlessAStandardStream;
    if (otherName) {
        // Only looked at, to tell whether --force would go ahead.
        options.mode = AccessMode::DryRun;
    }
    if (force) {
        // The writes alone decide.
        listing.length.reset();
        listing.checksum.reset();
    }
    const Result<RevertOutcome> reverted = RevertEdit::run(path, listing, options);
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
        message += shown(listing.name);
        message += "\", the name the listing records; nothing was written";
        message += forceWrites ? " (--force reverts it all the same, for a saved game renamed since)" : "";
        return failure(kExitMismatch, std::move(message));
    }
    if (const auto& other = reverted->otherState; other && listed) {
        std::ostringstream message;
        message << '"' << shown(save) << "\" is not the saved game as the listing's edit left \"" << shown(listing.name)
                << "\" (" << listed->length << " bytes, CRC-32 " << std::hex << std::setw(8) << std::setfill('0')
                << listed->checksum << "); it is " << std::dec << other->length << " bytes, CRC-32 " << std::hex
                << std::setw(8) << std::setfill('0') << other->checksum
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
