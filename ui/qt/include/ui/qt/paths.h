// File names between the window and the editing core, and the two fixed
// Windows paths of the main window found on this system.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/saved_game_finder.h"
#include "ui/front.h"

namespace talvane::ui {

// A file name as the file dialog returned it, as the core takes it: the
// wide name on Windows, the file system's own bytes elsewhere.
std::filesystem::path toFsPath(const QString& name);
QString fromFsPath(const std::filesystem::path& path);

// The program's own texts (UTF-8).
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The file dialog's filter list for the file types; a label that does not
// already end with its pattern in brackets gets it.
QStringList nameFilters(std::span<const FileFilter> filters);

// Where Windows paths lead on this system.
struct LegacyRoots {
    // The current drive's root ("C:/") on Windows; empty elsewhere.
    QString currentDrive;
    // The default Wine prefix's drive_c when it exists; empty otherwise.
    QString wineDriveC;
    // Where the search for the game's Tactics folders looks: this process's
    // home folder and environment, or a test's own.
    FinderEnvironment savedGames;

    static LegacyRoots ofThisSystem();
};

// The existing file or folder that a Windows path ("C:\..." or, on the
// current drive, "\...") names here: the path itself on Windows, else the
// same path under Wine's drive_c. Empty when neither exists.
QString locateWindowsPath(const QString& windowsPath, const LegacyRoots& roots);

// The file dialog's starting folder: the Windows folder where it exists here,
// else the folder of the newest saved game that the search for saved games
// finds, else the first Tactics folder it finds (see
// SavedGameFinder::dialogStartFolder), else the user's home folder.
QString startFolder(const QString& windowsFolder, const LegacyRoots& roots, const QString& home);

}  // namespace talvane::ui
