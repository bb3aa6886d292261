// What every edit does around its walk: opening the saved game, and at the
// end making the planned writes (or not) and closing it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/edit_outcome.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane::detail {

// Opens the saved game as the options say.
Result<SavedGameFile> openForEdit(const std::filesystem::path& path, const EditOptions& options);

// Ends an edit whose walk gave kind. A read that failed during the walk is
// the result. For Patched, the planned writes become the outcome's listing
// and, in ReadWrite mode, are made after options.beforeCommit allowed it.
// The file is closed in every case.
Result<EditOutcome> finishEdit(SavedGameFile& file, const EditOptions& options, EditOutcome::Kind kind,
                               std::uint32_t patchedRecords = 0);

// Makes the file's planned writes as finishEdit does, and closes it. When
// every planned byte holds its value already, nothing is done but closing.
Result<void> commitAndClose(SavedGameFile& file, const EditOptions& options);

}  // namespace talvane::detail
