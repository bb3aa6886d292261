// Where the game keeps its saved games, and a look at each one found there:
// on Windows the game's Tactics folder under Program Files, the user's
// VirtualStore copies and any Tactics folder on a fixed drive; elsewhere any
// Tactics folder on the drives of every Wine prefix that the launchers keep
// (Wine, Lutris, Bottles, PlayOnLinux, Steam, Heroic, CrossOver). Nothing is
// ever written.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

// The file dialog's pattern for a saved game: the game names them GAME1.001,
// GAME2.002 and so on.
inline constexpr std::string_view kSavedGamePattern = "*.00*";

// True when the file name matches the pattern: '*' stands for any run of
// characters, '?' for one; letters match in either case, as in the file
// dialog.
bool matchesFilePattern(std::string_view fileName, std::string_view pattern);

// True when a file of this name may be a saved game: it matches the file
// dialog's pattern and is none of the files this program makes beside a
// saved game, a backup (SAVE.bak, SAVE.bak.N) or a copy still being made
// (talvane-copy-...). The search, and so the command line's saves, the File
// menu and the file dialog's start folder, lists only such files, and of
// those none that is an edit's listing (see isEditListing).
bool isSavedGameName(std::string_view fileName);

// True when a file's first bytes are those of an edit's listing (the text
// that --list writes), which no saved game begins with.
bool isEditListing(std::string_view head);

// What the search knows of the user's system. Made from this process by
// ofThisProcess; tests make their own, with a home folder of their own.
struct FinderEnvironment {
    // The user's home folder (USERPROFILE on Windows); empty for none.
    std::filesystem::path home;
    // The environment variables that name folders: WINEPREFIX,
    // XDG_DATA_HOME, XDG_CONFIG_HOME, ProgramFiles, ProgramFiles(x86) and
    // LOCALAPPDATA. A missing or empty one is none.
    std::map<std::string, std::filesystem::path, std::less<>> variables;
    // Windows folders (true) or Wine prefixes (false).
    bool windows = false;
    // Windows: the fixed drives' root folders ("C:\\" ...), each searched to
    // a bounded depth for the game's Tactics folder.
    std::vector<std::filesystem::path> drives;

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
    // Which program keeps the folder ("Wine", "Lutris", "Bottles (Flatpak)",
    // "Steam (Snap)", "Heroic", "CrossOver", "Windows" ..., "folder" for a
    // DIR), and the Wine prefix it lies in (empty outside one).
    std::string launcher;
    std::filesystem::path prefix;
};

// A place the search walked for Tactics folders: a drive of a Wine prefix, a
// game folder of a launcher, a Windows folder or drive.
struct SearchPlace {
    std::string launcher;
    // The Wine prefix; empty outside one.
    std::filesystem::path prefix;
    // The folder walked, and how many levels of subfolders below it.
    std::filesystem::path folder;
    int depth = 0;
};

// A place the search looked in for a launcher's Wine prefixes or game
// folders, whether or not it found any there: a prefix's folder, a folder of
// prefixes ("FOLDER/*"), a game folder, or a settings file that names them.
// On Windows the Windows folders and drives it looked in.
struct LauncherPlace {
    std::string launcher;
    std::filesystem::path path;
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
    // Where it was found: the launcher and Wine prefix of its folder (see
    // SearchFolder); "folder" and no prefix for one found in a DIR.
    std::string launcher;
    std::filesystem::path prefix;
    // The file found, as the file layer names it: the same as SavedGameFile's
    // identity once it is opened, while nothing replaced it.
    FileIdentity identity;
};

struct SavedGameSearch {
    // Newest first; for the same time, by path.
    std::vector<FoundSavedGame> games;
    // DIR arguments that are no folder that can be read.
    std::vector<FileFailure> problems;
    // Where the default search looked, in order (empty without it).
    std::vector<SearchPlace> looked;
    // Where it looked for those places, in order (empty without it).
    std::vector<LauncherPlace> consulted;
};

struct SavedGameFinder {
    // Levels of subfolders searched below a DIR argument.
    static constexpr int kDirectoryDepth = 6;
    // Levels of subfolders below a drive's root (or a launcher's game
    // folder) at which a Tactics folder is looked for: C:\Program Files
    // (x86)\Quarrow\Dugstone 97\Tactics is four levels down.
    static constexpr int kDriveDepth = 5;

    // The game's folder below Program Files, as the installer makes it.
    static std::filesystem::path gameFolder();

    // The places the search walks on the system that environment describes,
    // those that exist, in order: on Windows %ProgramFiles%,
    // %ProgramFiles(x86)%, the VirtualStore copies of the latter and of the
    // former, then each fixed drive; elsewhere each drive that the
    // dosdevices folder of each Wine prefix maps ($WINEPREFIX, ~/.wine,
    // Lutris, Bottles, PlayOnLinux, Steam's Proton prefixes in every
    // library, Heroic, CrossOver; native and Flatpak or Snap installs), but
    // never a drive that is the root folder, the home folder or a folder
    // above it, and the game folders of Steam's libraries and Heroic. A
    // place found twice is walked once.
    static std::vector<SearchPlace> searchPlaces(const FinderEnvironment& environment);

    // The game's Tactics folders (any letter case) in the places
    // searchPlaces gives, in the order found: Windows' own folders
    // (Windows, ProgramData ...) are skipped, and no link to a folder is
    // followed but a Tactics folder's own that stays inside its prefix (or
    // drive). A folder found twice is left out.
    static std::vector<SearchFolder> tacticsFolders(const FinderEnvironment& environment);

    // The saved games in the default folders (when withDefaults) and in
    // each of dirs and their subfolders, each read for its ownership window
    // and its money record only. Unreadable folders are passed over quietly;
    // links are followed only to files inside the folder's prefix (or DIR).
    // A file reached by two links (symbolic or hard) is listed once. Only
    // the newest readAtMost files are read and listed.
    static SavedGameSearch find(const FinderEnvironment& environment, std::span<const std::filesystem::path> dirs,
                                bool withDefaults = true,
                                std::size_t readAtMost = std::numeric_limits<std::size_t>::max());

    // The newest count saved games of the default folders, newest first,
    // each with its clubs, time of last change, launcher and prefix: find
    // without DIRs.
    static std::vector<FoundSavedGame> savedGamesNewestFirst(
        const FinderEnvironment& environment, std::size_t count = std::numeric_limits<std::size_t>::max());

    // Where the file dialog starts: fixedFolder when it is a folder here,
    // else the folder of the newest saved game found, else the first
    // Tactics folder found, else none (the front starts where it always
    // has).
    static std::optional<std::filesystem::path> dialogStartFolder(const std::filesystem::path& fixedFolder,
                                                                  const FinderEnvironment& environment);
};

}  // namespace talvane
