// What every edit does around its walk: opening the saved game, and at the
// end making the planned writes (or not) and closing it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/edit_outcome.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane::detail {

// Opens the saved game as the options say.
Result<SavedGameFile> openForEdit(const std::filesystem::path& path, const EditOptions& options);

// Ends an edit whose walk gave kind. A read that failed during the walk is
// the result. The outcome names the file opened. For Patched, the planned
// writes become the outcome's listing and, in ReadWrite mode, are made after
// options.beforeCommit allowed it. The file is closed in every case.
Result<EditOutcome> finishEdit(SavedGameFile& file, const EditOptions& options, EditOutcome::Kind kind,
                               std::uint32_t patchedRecords = 0);

// Makes the file's planned writes as finishEdit does, and closes it. When
// every planned byte holds its value already, nothing is done but closing.
// With options.noteState, gives the state the file is left in (taken just
// before the first write). A failure after the first write carries what was
// set out to write (FileFailure::partialEdit).
Result<std::optional<FileState>> commitAndClose(SavedGameFile& file, const EditOptions& options);

}  // namespace talvane::detail
