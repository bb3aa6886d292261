// The exit statuses of Talvane's programs: the window's program uses the
// first three, the command line all of them.
#pragma once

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

}  // namespace talvane::common
