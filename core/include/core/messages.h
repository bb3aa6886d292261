// The texts about the edits that both the window and the command line show.
// Lines are joined by a carriage return; each front turns the joins into its
// own line breaks.
#pragma once

#include <string_view>

namespace talvane::messages {

inline constexpr std::string_view kSuccess = "File edit is successful.";
inline constexpr std::string_view kEnjoy = "Enjoy the game !!";
inline constexpr std::string_view kCancelled = "File edit cancelled.";

inline constexpr std::string_view kReminderTitle = "IMPORTANT REMINDER!!";
inline constexpr std::string_view kReminderText =
    "The Money editor works on first-time saved games\r"
    "for the team you are managing ONLY.\r\r"
    "Do you wish to continue?";

inline constexpr std::string_view kMoneyNotFoundText =
    "NOT a first-time saved game OR you are\r"
    "NOT the manager of selected team.\r"
    "Please try again.";

inline constexpr std::string_view kManagerNotFoundText = "Managers rating not found";

inline constexpr std::string_view kNotManagerText =
    "You are not the manager\r"
    "of the selected team.";

// The saved game ended before an edit's search window did.
inline constexpr std::string_view kEndOfFileText =
    "The saved game ended before the search window; nothing was changed.";
// Followed by the club text in quotes.
inline constexpr std::string_view kUnknownClubText = "No club of this name is known:";

}  // namespace talvane::messages
