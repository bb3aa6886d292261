#include "edit_run_p.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/edit_listing.h"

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

Result<std::optional<FileState>> commitAndClose(SavedGameFile& file, const EditOptions& options) {
    if (file.failure()) {
        (void)file.close();
        return *file.failure();
    }
    // Known only while the file is open.
    const FileIdentity identity = file.identity();
    // Once a byte may have reached the file, the failure says what the edit
    // set out to write, so that it can be undone.
    const auto afterWriting = [&file, &identity](FileFailure failure) {
        if (failure.partlyWritten) {
            failure.partialEdit = std::make_shared<const EditListing>(
                EditListing{pathToUtf8(file.path().filename()), identity, file.length(), std::nullopt, file.writes()});
        }
        return failure;
    };
    const bool changes =
        std::ranges::any_of(file.writes(), [](const ByteWrite& w) { return w.oldValue != w.newValue; });
    const bool writes = file.mode() == AccessMode::ReadWrite && changes;
    if (writes && options.beforeCommit) {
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
            return std::move(there).failure();
        }
    }
    std::optional<FileState> state;
    if (options.noteState) {
        Result<FileState> planned = file.stateAsPlanned();
        if (!planned) {
            (void)file.close();
            if (writes) {
                wroteNothing(options);
            }
            return std::move(planned).failure();
        }
        state = *planned;
    }
    if (writes) {
        if (Result<void> committed = file.commit(); !committed) {
            (void)file.close();
            if (!committed.failure().partlyWritten) {
                wroteNothing(options);
            }
            return afterWriting(std::move(committed).failure());
        }
        // The edit went into the file that was opened: it must still be the
        // one at the path.
        if (Result<void> there = stillAtPath(file, true); !there) {
            (void)file.close();
            return afterWriting(std::move(there).failure());
        }
    }
    if (Result<void> closed = file.close(); !closed) {
        return afterWriting(std::move(closed).failure());
    }
    return state;
}

Result<EditOutcome> finishEdit(SavedGameFile& file, const EditOptions& options, EditOutcome::Kind kind,
                               std::uint32_t patchedRecords) {
    const FileIdentity identity = file.identity();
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
        outcome.identity = identity;
        return outcome;
    }
    Result<std::optional<FileState>> done = commitAndClose(file, options);
    if (!done) {
        return std::move(done).failure();
    }
    EditOutcome outcome;
    outcome.kind = kind;
    outcome.patchedRecords = patchedRecords;
    outcome.writes = file.writes();
    outcome.identity = identity;
    outcome.state = *done;
    return outcome;
}

}  // namespace talvane::detail
