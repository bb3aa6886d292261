// The saved games that the File menu offers: those the search of this
// computer finds (the same one as the command line's), newest first.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/saved_game_finder.h"
#include "ui/front.h"

namespace talvane::ui {

// Where the menu's saved games come from.
class SavedGameSource {
public:
    SavedGameSource() = default;
    SavedGameSource(const SavedGameSource&) = delete;
    SavedGameSource& operator=(const SavedGameSource&) = delete;
    virtual ~SavedGameSource() = default;

    // The saved games found, newest first: at least the newest as many as
    // the menu shows, each read for its clubs.
    virtual std::vector<FoundSavedGame> find() = 0;
    // The time as the clock of this computer shows it.
    [[nodiscard]] virtual std::chrono::local_seconds localTime(std::chrono::sys_seconds time) const;
};

// The search of this computer's usual folders.
SavedGameSource& thisComputersSavedGames();

namespace saved_game_menu {

// The menu shows at most this many.
inline constexpr std::size_t kMostShown = 9;
inline constexpr std::string_view kNoneFound = "(No saved games found)";
// The note after a saved game that cannot be read.
inline constexpr std::string_view kUnreadable = " (cannot be read)";

// "&1 GAME1.001 - Arsenal - 14 Dec 2026 12:00": the number, the file name,
// the club its manager runs (left out when there is not exactly one), the
// time of its last change. The number is 1 to 9.
std::string itemText(std::size_t number, const FoundSavedGame& game, std::chrono::local_seconds changed);

// The menu's entries for what the search found: the newest nine, each with
// its full path as its tip, or one disabled entry saying none was found. A
// saved game that cannot be read is disabled, with kUnreadable after its
// text and the reason in its tip.
std::vector<MenuEntry> entries(const std::vector<FoundSavedGame>& games, const SavedGameSource& source);

}  // namespace saved_game_menu

}  // namespace talvane::ui
