// talvane-cli saves: the saved games found on this computer.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "cli/failure.h"
#include "core/saved_game_finder.h"

namespace talvane::cli {

// Lists the saved games found in the default folders of environment and in
// dirs (UTF-8 text), newest first, as text or as one JSON array. A folder
// that cannot be read is said on err as it is met, and makes the listing a
// failure (exit status 1) with nothing more to say. Nothing is written.
CliResult<void> listSavedGames(const FinderEnvironment& environment, std::span<const std::string> dirs, bool json,
                               std::ostream& out, std::ostream& err);

}  // namespace talvane::cli
