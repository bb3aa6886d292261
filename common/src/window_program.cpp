/*
 * Holds the help, the manual page and the argument handling of the window's program. Arguments
 * pass through two steps: windowArguments answers a leading --help or --version with an exit
 * status, or returns nothing so that the program goes on, and windowStart takes a saved game from
 * a list of arguments. The first has to come first, because windowStart reports --help as an
 * unknown option. Neither ends the process: each writes its messages and hands a status back.
 */
#include "common/window_program.h"

#include <iostream>
#include <vector>

#include "common/exit_status.h"
#include "common/manual_page.h"
#include "common/program.h"
#include "common/standard_output.h"
#include "common/text.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

namespace talvane::common {

std::string windowHelp() {
    return "Usage: talvane [--help | --version]\n"
           "       talvane [--] SAVED_GAME\n"
           "\n"
           "Opens Talvane's window, which edits a Dugstone '97 saved game in place:\n"
           "unlimited cash and a super team for the club you manage, and top manager\n"
           "ratings. talvane-cli does the same from the command line.\n"
           "\n"
           "Given a saved game, the window opens with it chosen, as File > Open Saved\n"
           "Game would choose it.\n"
           "\n"
           "Options:\n"
           "  --help     print this help and exit (also -h)\n"
           "  --version  print the version and exit\n";
}

// roff sees a request such as .SH or .TP only at the start of a line, so the text before each one
// has to end in \n. The doubled backslashes reach the page as single ones.
std::string windowManPage(std::string_view version) {
    std::string page = manHeader(kWindowProgram, version, "edit Dugstone '97 saved games");
    page +=
        ".SH SYNOPSIS\n"
        "\\fBtalvane\\fR [\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR]\n"
        ".br\n"
        "\\fBtalvane\\fR [\\fB\\-\\-\\fR] \\fISAVED_GAME\\fR\n"
        ".SH DESCRIPTION\n"
        "\\fBtalvane\\fR opens a window in which you choose a Dugstone '97 saved game (\\fBFile\\fR, "
        "\\fBOpen Saved Game\\fR), pick a division and the club you manage, and apply one of three edits: "
        "\\fBUnlimited Cash\\fR, \\fBSuper Team\\fR or \\fBEdit Manager\\fR. The saved game is changed in "
        "place; keep a copy of it (\\fBFile\\fR, \\fBBack Up Saved Game\\fR), or use \\fBtalvane\\-cli\\fR(1) with "
        "\\fB\\-\\-backup\\fR. Given \\fISAVED_GAME\\fR, the window opens with it chosen, as \\fBOpen Saved "
        "Game\\fR would choose it (and the club its manager runs); a saved game dropped on the window is opened "
        "the same way.\n"
        ".SH OPTIONS\n"
        ".TP\n\\fB\\-\\-help\\fR, \\fB\\-h\\fR\nprint a short help and exit\n"
        ".TP\n\\fB\\-\\-version\\fR\nprint the version and exit\n"
        ".SH EXIT STATUS\n"
        "0 once the window is closed; 1 when there is no display to open it on (X or Wayland): the window needs "
        "one, and says so in one line, while \\fBtalvane\\-cli\\fR works without one; 2 for a usage error.\n"
        ".SH SEE ALSO\n\\fBtalvane\\-cli\\fR(1)\n";
    return page;
}

// Only the first argument decides: "--version" gives a status, while "SAVE --version" gives
// nothing and is left to the later step.
std::optional<int> runWindowArguments(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return std::nullopt;
    }
    const std::string& first = args.front();
    const bool help = first == "--help" || first == "-h";
    if (!help && first != "--version") {
        // Anything else is for the window's toolkit.
        return std::nullopt;
    }
    // Checked before anything is printed, so "--help x" writes only the error and no help.
    if (args.size() > 1) {
        err << "talvane: unexpected argument '" << shown(args[1]) << "'\n(see 'talvane --help')\n";
        return kExitUsage;
    }
    if (help) {
        out << windowHelp();
    } else {
        out << kWindowProgram << ' ' << kVersion << '\n';
    }
    // Buffered text may fail to be written only at the flush, so success is reported after it.
    if (const auto failure = flushFailure(out)) {
        err << "talvane: cannot write to standard output: " << *failure << '\n';
        return kExitFileError;
    }
    return kExitSuccess;
}

std::optional<int> windowArguments(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return std::nullopt;
    }
#ifdef _WIN32
    // The window's program has no console of its own: its help goes to the
    // console it was started from, unless its output is redirected.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // AttachConsole is tried only when there is no usable output handle; if it fails, the streams
    // stay as they were.
    if ((output == nullptr || output == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        FILE* ignored = nullptr;
        freopen_s(&ignored, "CONOUT$", "w", stdout);
        freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
    // Through the C library's stdout, which may just have been given the
    // console.
    return runWindowArguments(args, std::cout, std::cerr);
#else
    prepareStandardStreams();
    // Declared before the stream that points to it, so that it is destroyed after it.
    StandardOutputBuffer buffer;
    std::ostream out(&buffer);
    return runWindowArguments(args, out, std::cerr);
#endif
}

WindowStart windowStart(std::span<const std::string> args, std::ostream& err) {
    WindowStart start;
    // The first "--" clears this; from then on "-x", or even a second "--", is taken as a file
    // name.
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // The size test lets a lone "-" through as a saved game's name.
        if (options && arg.size() > 1 && arg.front() == '-') {
            err << "talvane: unknown option '" << shown(arg) << "'\n(see 'talvane --help')\n";
            start.exitStatus = kExitUsage;
            return start;
        }
        if (start.savedGame) {
            err << "talvane: unexpected argument '" << shown(arg) << "': give one saved game\n"
                << "(see 'talvane --help')\n";
            start.exitStatus = kExitUsage;
            start.savedGame.reset();
            return start;
        }
#ifdef _WIN32
        // On Windows a path made from plain char is read in the system's narrow encoding; char8_t
        // has the bytes read as UTF-8, so the arguments must be UTF-8 here.
        start.savedGame = std::filesystem::path(std::u8string(arg.begin(), arg.end()));
#else
        start.savedGame = std::filesystem::path(arg);
#endif
    }
    return start;
}

}  // namespace talvane::common
