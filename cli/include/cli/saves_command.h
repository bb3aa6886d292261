// talvane-cli saves: the saved games found on this computer.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "common/exit_status.h"
#include "core/saved_game_finder.h"

namespace talvane::cli {

// Lists the saved games found in the default folders of environment and in
// dirs (UTF-8 text), newest first, as text or as one JSON array, and returns
// the exit status. Nothing is written.
common::ExitStatus listSavedGames(const FinderEnvironment& environment, std::span<const std::string> dirs, bool json,
                                  std::ostream& out, std::ostream& err);

}  // namespace talvane::cli
