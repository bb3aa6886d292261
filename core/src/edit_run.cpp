#include "edit_run_p.h"

#include <algorithm>
#include <utility>

namespace talvane::detail {
namespace {

// Fails unless the path still leads to the open file.
Result<void> stillAtPath(const SavedGameFile& file, bool written) {
    Result<bool> there = file.isStillAtPath();
    if (!there) {
        FileFailure failure = std::move(there).failure();
        failure.partlyWritten = written;
        return failure;
    }
    if (*there) {
        return {};
    }
    if (written) {
        return FileFailure{file.path(),
                           "was replaced or removed during the edit: another program changed the saved game during "
                           "the edit, and the file now at this path may not be the one edited",
                           true};
    }
    return FileFailure{file.path(), "was replaced or removed while the edit waited; nothing was written", false};
}

// An edit that beforeCommit allowed ends with nothing written.
void wroteNothing(const EditOptions& options) {
    if (options.beforeCommit && options.afterWritingNothing) {
        options.afterWritingNothing();
    }
}

}  // namespace

Result<SavedGameFile> openForEdit(const std::filesystem::path& path, const EditOptions& options) {
    return SavedGameFile::open(path, options.mode, options.opener, options.readChunk);
}

Result<void> commitAndClose(SavedGameFile& file, const EditOptions& options) {
    if (file.failure()) {
        (void)file.close();
        return *file.failure();
    }
    const bool changes =
        std::ranges::any_of(file.writes(), [](const ByteWrite& w) { return w.oldValue != w.newValue; });
    if (file.mode() == AccessMode::ReadWrite && changes) {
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
            // It waited (for a backup copy, say): another program may have put
            // another file at the path meanwhile.
            if (Result<void> there = stillAtPath(file, false); !there) {
                (void)file.close();
                wroteNothing(options);
                return there;
            }
        }
        if (Result<void> committed = file.commit(); !committed) {
            (void)file.close();
            if (!committed.failure().partlyWritten) {
                wroteNothing(options);
            }
            return committed;
        }
        // The edit went into the file that was opened: it must still be the
        // one at the path.
        if (Result<void> there = stillAtPath(file, true); !there) {
            (void)file.close();
            return there;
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
