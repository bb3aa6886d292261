// The texts about the edits that both the window and the command line show,
// and the one place that decides which of them an edit's outcome gets.
// Lines are joined by a carriage return; each front turns the joins into its
// own line breaks.
#pragma once

#include <string_view>

#include "core/edit_outcome.h"

namespace talvane::messages {

inline constexpr std::string_view kSuccess = "File edit is successful.";
inline constexpr std::string_view kEnjoy = "Enjoy the game !!";
inline constexpr std::string_view kCancelled = "File edit cancelled.";

inline constexpr std::string_view kReminderTitle = "IMPORTANT REMINDER!!";
inline constexpr std::string_view kReminderText =
    "The Money editor works on first-time saved games\r"
    "for the team you are managing ONLY.\r\r"
    "Do you wish to continue?";

inline constexpr std::string_view kMoneyNotFoundTitle = "Money Not Found";
inline constexpr std::string_view kMoneyNotFoundText =
    "NOT a first-time saved game OR you are\r"
    "NOT the manager of selected team.\r"
    "Please try again.";

inline constexpr std::string_view kManagerNotFoundTitle = "Edit Manager Error";
inline constexpr std::string_view kManagerNotFoundText = "Managers rating not found";

inline constexpr std::string_view kNotManagerTitle = "Edit Players Error";
inline constexpr std::string_view kNotManagerText =
    "You are not the manager\r"
    "of the selected team.";

// The saved game ended before an edit's search window did.
inline constexpr std::string_view kEndOfFileText =
    "The saved game ended before the search window; nothing was changed.";
// Followed by the club text in quotes.
inline constexpr std::string_view kUnknownClubText = "No club of this name is known:";

// The three edits, as their messages tell them apart.
enum class Edit { Manager, Cash, Team };

// What the user is told of an edit's outcome.
struct OutcomeMessage {
    enum class Shape {
        Success,    // the success dialog: kSuccess, then kEnjoy
        Cancelled,  // the cancelled dialog: kCancelled
        Problem,    // a message box with an exclamation mark: title, text
        Quiet,      // the window shows nothing; the command line says text
    };
    Shape shape = Shape::Quiet;
    // The caption of the window's message box, for a Problem.
    std::string_view title = {};
    std::string_view text = {};
};

// The message of an edit's outcome, the same in the window and on the
// command line.
OutcomeMessage outcomeMessage(Edit edit, EditOutcome::Kind kind);

}  // namespace talvane::messages
