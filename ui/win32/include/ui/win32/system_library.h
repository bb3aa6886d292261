// A function of one of Windows' own libraries, loaded from the system
// folder when it is first needed rather than with the program: the window
// starts sooner without the libraries of the dialogs it may never open.
#pragma once

#include <windows.h>

#include <string>

namespace talvane::ui::win32 {

// The function name exports from the library file (e.g. "comdlg32.dll") in
// the system folder, or null when either cannot be loaded.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    // The whole path: never a file of the same name in the program's or the
    // current folder.
    const std::wstring path = std::wstring(folder, length) + L"\\" + library;
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        return nullptr;
    }
    // Through void (*)(), which any function pointer may be cast from and to.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace talvane::ui::win32
