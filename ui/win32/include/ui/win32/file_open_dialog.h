// The main window's file-open dialog: Windows' common dialog.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/saved_game_finder.h"
#include "ui/front.h"

namespace talvane::ui::win32 {

// Shows the dialog modally over owner; the chosen file, or none when the user
// cancelled.
std::optional<std::filesystem::path> askOpenFileName(HWND owner, const FileRequest& request);

// Where the file dialog starts for its fixed Windows folder (UTF-8): that
// folder when it exists, else the first Tactics folder of the game that the
// search for saved games finds in environment (on 64-bit Windows, Program
// Files (x86), then a VirtualStore copy), else the fixed folder as given,
// which the dialog has always been handed.
std::wstring dialogStartFolder(std::string_view windowsFolder, const FinderEnvironment& environment);

}  // namespace talvane::ui::win32
