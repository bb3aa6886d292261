#include "edit_run_p.h"

#include <utility>

namespace talvane::detail {

Result<SavedGameFile> openForEdit(const std::filesystem::path& path, const EditOptions& options) {
    return SavedGameFile::open(path, options.mode, options.opener, options.readChunk);
}

Result<void> commitAndClose(SavedGameFile& file, const EditOptions& options) {
    if (file.failure()) {
        (void)file.close();
        return *file.failure();
    }
    if (file.mode() == AccessMode::ReadWrite && !file.writes().empty()) {
        if (options.beforeCommit) {
            if (Result<void> allowed = options.beforeCommit(file); !allowed) {
                (void)file.close();
                // The failure may name another file (a backup copy, say).
                FileFailure failure = std::move(allowed).failure();
                if (failure.path.empty()) {
                    failure.path = file.path();
                }
                failure.partlyWritten = false;
                return failure;
            }
        }
        if (Result<void> committed = file.commit(); !committed) {
            (void)file.close();
            return committed;
        }
    }
    return file.close();
}

Result<EditOutcome> finishEdit(SavedGameFile& file, const EditOptions& options, EditOutcome::Kind kind,
                               std::uint32_t patchedRecords) {
    if (kind != EditOutcome::Kind::Patched) {
        // Nothing was planned; a read that failed on the way still counts.
        const std::optional<FileFailure> failed = file.failure();
        Result<void> closed = file.close();
        if (failed) {
            return *failed;
        }
        if (!closed) {
            return std::move(closed).failure();
        }
        EditOutcome outcome;
        outcome.kind = kind;
        return outcome;
    }
    if (Result<void> done = commitAndClose(file, options); !done) {
        return std::move(done).failure();
    }
    EditOutcome outcome;
    outcome.kind = kind;
    outcome.patchedRecords = patchedRecords;
    outcome.writes = file.writes();
    return outcome;
}

}  // namespace talvane::detail
