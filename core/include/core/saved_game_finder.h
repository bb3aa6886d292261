// Where the game keeps its saved games, and a look at each one found there:
// the game's Tactics folder under Program Files (and the user's VirtualStore
// copies) on Windows, and the same folders inside every known Wine prefix
// elsewhere. Nothing is ever written.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/result.h"

namespace talvane {

// The file dialog's pattern for a saved game: the game names them GAME1.001,
// GAME2.002 and so on.
inline constexpr std::string_view kSavedGamePattern = "*.00*";

// True when the file name matches the pattern: '*' stands for any run of
// characters, '?' for one; letters match in either case, as in the file
// dialog.
bool matchesFilePattern(std::string_view fileName, std::string_view pattern);

// What the search knows of the user's system. Made from this process by
// ofThisProcess; tests make their own, with a home folder of their own.
struct FinderEnvironment {
    // The user's home folder (USERPROFILE on Windows); empty for none.
    std::filesystem::path home;
    // The environment variables that name folders: WINEPREFIX, ProgramFiles,
    // ProgramFiles(x86) and LOCALAPPDATA. A missing or empty one is none.
    std::map<std::string, std::filesystem::path, std::less<>> variables;
    // Windows folders (true) or Wine prefixes (false).
    bool windows = false;

    static FinderEnvironment ofThisProcess();
    [[nodiscard]] std::optional<std::filesystem::path> variable(std::string_view name) const;
};

// A folder the search looks in, and the folder it must not leave by a link:
// the Wine prefix or Program Files folder it lies in, or the DIR given.
struct SearchFolder {
    std::filesystem::path folder;
    std::filesystem::path root;
    // How many levels of subfolders are searched below folder.
    int depth = 0;
};

struct FoundClub {
    ClubEntry club;
    // True when Unlimited Cash would still find the club's money record: a
    // first-time saved game.
    bool moneyFound = false;
};

struct FoundSavedGame {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::chrono::sys_seconds modified{};
    // The clubs whose manager block stands in the ownership window.
    std::vector<FoundClub> managed;
    // Why the file could not be read, when it could not.
    std::optional<std::string> unreadable;
};

struct SavedGameSearch {
    // Newest first; for the same time, by path.
    std::vector<FoundSavedGame> games;
    // DIR arguments that are no folder that can be read.
    std::vector<FileFailure> problems;
};

struct SavedGameFinder {
    // Levels of subfolders searched below a DIR argument.
    static constexpr int kDirectoryDepth = 6;

    // The game's folder below Program Files, as the installer makes it.
    static std::filesystem::path gameFolder();

    // The folders where the game keeps its saved games on the system that
    // environment describes, those that exist, in the order they are
    // searched: on Windows %ProgramFiles%, %ProgramFiles(x86)%, then the
    // VirtualStore copies of the latter and of the former; elsewhere Program
    // Files and Program Files (x86) inside each Wine prefix ($WINEPREFIX,
    // ~/.wine, Lutris, Bottles, PlayOnLinux, Steam's Proton prefixes,
    // CrossOver bottles). A folder reached by a link that leads out of its
    // prefix is left out, as is one found twice.
    static std::vector<SearchFolder> tacticsFolders(const FinderEnvironment& environment);

    // The saved games in the default folders (when withDefaults) and in
    // each of dirs and their subfolders, each read for its ownership window
    // and its money record only. Unreadable folders are passed over quietly;
    // links are followed only to files inside the folder's prefix (or DIR).
    static SavedGameSearch find(const FinderEnvironment& environment, std::span<const std::filesystem::path> dirs,
                                bool withDefaults = true);

    // Where the file dialog starts: fixedFolder when it is a folder here,
    // else the first folder tacticsFolders finds, else none (the front
    // starts where it always has).
    static std::optional<std::filesystem::path> dialogStartFolder(const std::filesystem::path& fixedFolder,
                                                                  const FinderEnvironment& environment);
};

}  // namespace talvane
