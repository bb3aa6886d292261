#include "core/revert_edit.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "edit_run_p.h"

namespace talvane {
namespace {

// One position of the listing: what the edit found there first and what it
// left there last.
struct Entry {
    FilePosition position;
    std::uint8_t original;
    std::uint8_t edited;
};

// The listing's positions, each once, in the order of the file: read and
// written in that order, the file is passed over once, whatever the order of
// the listing.
std::vector<Entry> entriesOf(const std::vector<ByteWrite>& listing) {
    std::vector<Entry> entries;
    entries.reserve(listing.size());
    std::unordered_map<FilePosition, std::size_t> seen;
    seen.reserve(listing.size());
    for (const ByteWrite& w : listing) {
        const auto [at, fresh] = seen.try_emplace(w.position, entries.size());
        if (fresh) {
            entries.push_back({w.position, w.oldValue, w.newValue});
        } else {
            entries[at->second].edited = w.newValue;
        }
    }
    std::ranges::sort(entries, {}, &Entry::position);
    return entries;
}

}  // namespace

Result<RevertOutcome> RevertEdit::run(const std::filesystem::path& path, const EditListing& listing,
                                      const EditOptions& options) {
    Result<SavedGameFile> opened = detail::openForEdit(path, options);
    if (!opened) {
        return std::move(opened).failure();
    }
    SavedGameFile& file = *opened;
    RevertOutcome outcome;
    const auto endWith = [&file, &outcome]() -> Result<RevertOutcome> {
        if (Result<void> closed = file.close(); !closed) {
            return std::move(closed).failure();
        }
        return outcome;
    };
    // Nothing is written when the file is not as the edit left it; the
    // positions are still looked at, to tell whether the listing would be
    // taken without that.
    outcome.otherFile = listing.identity && *listing.identity != file.identity();
    if ((listing.length && *listing.length != file.length()) || listing.checksum) {
        Result<FileState> now = file.stateAsPlanned();
        if (!now) {
            (void)file.close();
            return std::move(now).failure();
        }
        if (now->length != listing.length.value_or(now->length) ||
            now->checksum != listing.checksum.value_or(now->checksum)) {
            outcome.otherState = *now;
        }
    }

    const std::vector<Entry> entries = entriesOf(listing.writes);
    std::vector<const Entry*> toWrite;
    for (const Entry& entry : entries) {
        std::optional<std::uint8_t> current;
        if (entry.position >= 1 && entry.position <= file.length()) {
            file.seek(entry.position);
            current = file.readByte();
            if (file.failure()) {
                const FileFailure failure = *file.failure();
                (void)file.close();
                return failure;
            }
        }
        if (current == entry.original) {
            // Not reached by an edit cut short, put back since, or never
            // changed by the edit: writing it would change nothing.
            outcome.alreadyHeld += entry.original != entry.edited ? 1U : 0U;
        } else if (current == entry.edited) {
            toWrite.push_back(&entry);
        } else {
            outcome.mismatch = RevertOutcome::Mismatch{entry.position, current, entry.edited, entry.original};
            return endWith();
        }
    }
    outcome.changesNothing = toWrite.empty();
    if (outcome.otherFile || outcome.otherState || outcome.changesNothing) {
        return endWith();
    }

    for (const Entry* entry : toWrite) {
        file.writeByteAt(entry->position, entry->original);
    }
    if (Result<std::optional<FileState>> done = detail::commitAndClose(file, options); !done) {
        return std::move(done).failure();
    }
    outcome.writes = file.writes();
    return outcome;
}

}  // namespace talvane
