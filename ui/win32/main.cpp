// Talvane's native Windows window: edits saved games of Dugstone '97 in place.
//
// "talvane.exe --help" and "--version" are answered as by the window on other
// systems, on the standard output it was given or the console of the program
// that started it; then the program ends without a window.
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "common/utf16.h"
#include "common/window_program.h"
#include "ui/main_window.h"
#include "ui/win32/system_library.h"
#include "ui/win32/win32_front.h"

namespace {

// Whether anything follows the program's name on its command line. The name
// runs to the closing quote when it opens with one, else to the first space
// or tab, as Windows splits a command line.
bool hasArguments(std::wstring_view commandLine) {
    std::size_t end = 0;
    if (commandLine.starts_with(L'"')) {
        end = commandLine.find(L'"', 1);
        end = end == std::wstring_view::npos ? commandLine.size() : end + 1;
    } else {
        end = std::min(commandLine.find_first_of(L" \t"), commandLine.size());
    }
    return commandLine.find_first_not_of(L" \t", end) != std::wstring_view::npos;
}

// The program's arguments as UTF-8 text; an argument that is not valid
// UTF-16 becomes empty (the window takes no arguments it could mean). The
// library that splits a command line is loaded only when there is one to
// split: a window started without arguments starts sooner.
std::vector<std::string> utf8Arguments() {
    const wchar_t* commandLine = GetCommandLineW();
    if (!hasArguments(commandLine)) {
        return {"talvane"};
    }
    using SplitCommandLine = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    const auto split = talvane::ui::win32::systemFunction<SplitCommandLine>(L"shell32.dll", "CommandLineToArgvW");
    int count = 0;
    LPWSTR* wide = split != nullptr ? split(commandLine, &count) : nullptr;
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i) {
        arguments.push_back(talvane::common::utf8FromUtf16(wide[i]).value_or(std::string()));
    }
    LocalFree(wide);
    if (arguments.empty()) {
        arguments.emplace_back("talvane");
    }
    return arguments;
}

int runWindow(HINSTANCE instance, int show) {
    std::vector<std::string> arguments = utf8Arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    if (const auto status = talvane::common::windowArguments(static_cast<int>(arguments.size()), argv.data())) {
        return *status;  // --help or --version: no window
    }
    // A saved game named on the command line: dropped on talvane.exe, or
    // opened with it from Explorer.
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    const talvane::common::WindowStart start = talvane::common::windowStart(rest, std::cerr);
    if (start.exitStatus) {
        return *start.exitStatus;
    }
    talvane::ui::win32::Win32Front front(instance);
    talvane::ui::MainWindowFlow flow(front);
    front.openMainWindow(flow, show);
    if (start.savedGame) {
        flow.openGiven(*start.savedGame);
    }
    return front.run();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int show) {
    return talvane::common::withLastResort([&] { return runWindow(instance, show); },
                                           [](std::string_view message) {
                                               const std::string text(message);
                                               MessageBoxA(nullptr, text.c_str(), "Talvane", MB_OK | MB_ICONERROR);
                                           });
}
