// Talvane's native Windows window: edits saved games of Dugstone '97 in place.
//
// "talvane.exe --version" writes the program's name and version to the
// standard output it was given, or to the console of the program that started
// it, and ends; the window takes no other arguments.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "ui/main_window.h"
#include "ui/win32/win32_front.h"

#ifndef TALVANE_VERSION
#error "TALVANE_VERSION is set by the build"
#endif

namespace {

bool askedForVersion() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool asked = false;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        asked = asked || std::wstring(arguments[i]) == L"--version";
    }
    LocalFree(arguments);
    return asked;
}

void printVersion() {
    const std::string line = "talvane " TALVANE_VERSION "\n";
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // A program of the window subsystem started from a console has no
    // standard output of its own; it borrows the console.
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int show) {
    if (askedForVersion()) {
        printVersion();
        return 0;
    }
    talvane::ui::win32::Win32Front front(instance);
    talvane::ui::MainWindowFlow flow(front);
    front.openMainWindow(flow, show);
    return front.run();
}
