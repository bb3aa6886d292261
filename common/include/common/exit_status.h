// The exit statuses of Talvane's programs, with what each means, written
// once: the window's program uses the first three, the command line all of
// them, and the command line's help, manual page and reference page list
// them from here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace talvane::common {

enum ExitStatus : int {
    kExitSuccess = 0,
    // An edit's success: the saved game was changed (or, in a dry run, would be).
    kExitPatched = kExitSuccess,
    kExitFileError = 1,
    kExitUsage = 2,
    kExitNotFound = 3,
    kExitNotManager = 4,
    kExitDeclined = 5,
    kExitEndOfFile = 6,
    kExitMismatch = 7,
};

struct ExitStatusMeaning {
    ExitStatus status;
    std::string_view meaning;
};

// Every status, in order, as the help and the manual page give it.
inline constexpr std::array kExitStatuses{
    ExitStatusMeaning{kExitSuccess, "patched (for clubs, inspect, help and the like: done)"},
    ExitStatusMeaning{kExitFileError,
                      "the file (or the listing) could not be opened, read, written or copied (or another edit of it "
                      "is running), or standard output could not be written"},
    ExitStatusMeaning{kExitUsage, "usage error, or a club name that names no club (nothing was opened)"},
    ExitStatusMeaning{kExitNotFound,
                      "what the edit looks for is not in the saved game; nothing was changed (for inspect: no club's "
                      "manager was found)"},
    ExitStatusMeaning{kExitNotManager,
                      "you are not the manager of that club (without CLUB: the saved game names no club's manager)"},
    ExitStatusMeaning{kExitDeclined, "you answered No to the reminder"},
    ExitStatusMeaning{kExitEndOfFile, "the file ended before the part the edit searches; nothing was changed"},
    ExitStatusMeaning{kExitMismatch, "the saved game does not hold what the listing wrote; nothing was changed"},
};
static_assert(
    [] {
        for (std::size_t i = 0; i < kExitStatuses.size(); ++i) {
            if (kExitStatuses[i].status != static_cast<int>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "every exit status once, in order");

}  // namespace talvane::common
