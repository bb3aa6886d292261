#include "core/revert_edit.h"

#include <map>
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

std::vector<Entry> entriesOf(std::span<const ByteWrite> listing) {
    std::vector<Entry> entries;
    std::map<FilePosition, std::size_t> seen;
    for (const ByteWrite& w : listing) {
        const auto [at, fresh] = seen.try_emplace(w.position, entries.size());
        if (fresh) {
            entries.push_back({w.position, w.oldValue, w.newValue});
        } else {
            entries[at->second].edited = w.newValue;
        }
    }
    return entries;
}

}  // namespace

Result<RevertOutcome> RevertEdit::run(const std::filesystem::path& path, std::span<const ByteWrite> listing,
                                      const EditOptions& options) {
    Result<SavedGameFile> opened = detail::openForEdit(path, options);
    if (!opened) {
        return std::move(opened).failure();
    }
    SavedGameFile& file = *opened;
    const std::vector<Entry> entries = entriesOf(listing);

    RevertOutcome outcome;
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
        if (current != entry.edited) {
            outcome.mismatch = RevertOutcome::Mismatch{entry.position, current, entry.edited};
            if (Result<void> closed = file.close(); !closed) {
                return std::move(closed).failure();
            }
            return outcome;
        }
    }

    for (const Entry& entry : entries) {
        file.writeByteAt(entry.position, entry.original);
    }
    if (Result<void> done = detail::commitAndClose(file, options); !done) {
        return std::move(done).failure();
    }
    outcome.writes = file.writes();
    return outcome;
}

}  // namespace talvane
