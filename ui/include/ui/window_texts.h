// The window's own texts: the captions of its message boxes, and the
// messages that only the window shows. The texts of the outcomes that the
// command line shows too are the core's (core/messages.h).
#pragma once

#include <string_view>

namespace talvane::ui::window_texts {

inline constexpr std::string_view kMoneyNotFoundTitle = "Money Not Found";
inline constexpr std::string_view kManagerNotFoundTitle = "Edit Manager Error";
inline constexpr std::string_view kNotManagerTitle = "Edit Players Error";

inline constexpr std::string_view kFileOpenErrorTitle = "File Open Error";
inline constexpr std::string_view kFileOpenErrorText = "Please open saved game first";
inline constexpr std::string_view kEditErrorTitle = "Edit Error";
inline constexpr std::string_view kEditErrorText = "Please select the team you want to edit";

inline constexpr std::string_view kUnknownClubTitle = "Edit Error";
inline constexpr std::string_view kFileErrorTitle = "File Error";

// Asked before an edit (or an undo) of a saved game while the game runs
// from its folder; No is the default.
inline constexpr std::string_view kGameRunningTitle = "Dugstone '97 is running";
inline constexpr std::string_view kGameRunningText =
    "Close the game before editing: when it saves, it writes over the edit.\rEdit anyway?";

inline constexpr std::string_view kUndoTitle = "Undo Last Edit";
// Followed by the edit's name, then kUndoneTextAfter; then how many edits
// are left to undo.
inline constexpr std::string_view kUndoneTextBefore = "The last edit, ";
inline constexpr std::string_view kUndoneTextAfter = ", is undone: the saved game holds what it held before.";
inline constexpr std::string_view kNoneLeftToUndo = "No edit is left to undo.";
inline constexpr std::string_view kOneLeftToUndo = "1 edit is left to undo.";
// Preceded by the number.
inline constexpr std::string_view kManyLeftToUndo = " edits are left to undo.";
inline constexpr std::string_view kChangedSinceText =
    "The saved game has changed since the edit (the game may have saved over it). Nothing was written.";

// A saved game named on the command line or dropped on the window that
// cannot be opened: followed by the file's name and the reason.
inline constexpr std::string_view kNotSavedGameTitle = "Open Saved Game";
inline constexpr std::string_view kNotSavedGameText = "This is not a saved game that can be opened:";
inline constexpr std::string_view kOneAtATimeText = "Drop one saved game at a time.";

inline constexpr std::string_view kBackupTitle = "Back Up Saved Game";
// Followed by the copy's full name.
inline constexpr std::string_view kBackupText = "The saved game is copied to:";

}  // namespace talvane::ui::window_texts
