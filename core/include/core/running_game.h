// Whether the game is running from the folder of a saved game: it holds the
// career in memory and writes the saved game when the player saves, so an
// edit made meanwhile is written over. No lock can tell this; the running
// processes can.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace talvane {

// A process of the game, found running.
struct RunningGame {
    std::uint64_t process = 0;
    // The program as the process names it (UTF-8): its program file, or for
    // a Windows program under Wine the name its command line gives it
    // ("C:\...\DUG.EXE").
    std::string program;
};

// Where the running processes are read from, and which are never counted.
struct ProcessTable {
    // Linux: the folder that lists the processes (/proc). Unused elsewhere.
    std::filesystem::path folder;
    // This program, and the one that started it (the shell, say); on
    // Windows a parent of 0 is the one the system's process list names.
    std::uint64_t self = 0;
    std::uint64_t parent = 0;

    static ProcessTable ofThisProcess();
};

struct RunningGameLook {
    // The game's folder for a saved game: the folder that holds the saved
    // game's Tactics folder (any letter case), links resolved; none for a
    // saved game that lies in no Tactics folder.
    static std::optional<std::filesystem::path> gameFolderOf(const std::filesystem::path& savedGame);

    // A running process of the game whose folder is gameFolder, or none:
    // - a process whose program file lies in the game's folder (on Windows,
    //   for a game folder in the user's VirtualStore, in the folder it
    //   stands for: %LOCALAPPDATA%\VirtualStore\Program Files\... for
    //   C:\Program Files\...);
    // - a process of Wine (its program file is wine, wine64, wine-preloader
    //   or wine64-preloader) whose current folder lies in the game's folder,
    //   or whose command line names a program there: a Windows path, mapped
    //   through the drives of the process's Wine prefix (WINEPREFIX, Proton's
    //   STEAM_COMPAT_DATA_PATH with pfx, else ~/.wine), a Unix path, or a
    //   name read with its current folder;
    // - never the table's self and parent, and never another program only
    //   because its current folder lies there.
    // Processes that cannot be read are passed over: the look never fails
    // and never waits.
    static std::optional<RunningGame> inGameFolder(const std::filesystem::path& gameFolder,
                                                   const ProcessTable& table = ProcessTable::ofThisProcess());

    // The game running from savedGame's game folder, or none (also for a
    // saved game in no game folder).
    static std::optional<RunningGame> forSavedGame(const std::filesystem::path& savedGame,
                                                   const ProcessTable& table = ProcessTable::ofThisProcess());
};

}  // namespace talvane
