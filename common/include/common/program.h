// What Talvane's programs share about themselves: their names and version,
// and the last resort of their main functions.
#pragma once

#include <functional>
#include <string_view>

namespace talvane::common {

// The window's program and the command line.
inline constexpr std::string_view kWindowProgram = "talvane";
inline constexpr std::string_view kCommandLineProgram = "talvane-cli";
// The version both report, from the build.
inline constexpr std::string_view kVersion = TALVANE_VERSION;

// Runs a program's main body and hands back its exit status. An exception
// that escapes the body (none should; running out of memory is the likely
// one) would end the program without a word: instead tell gets one line
// saying what stopped it, and the status is kExitFileError.
int withLastResort(const std::function<int()>& body, const std::function<void(std::string_view)>& tell);

}  // namespace talvane::common
