/*
 * Shows Windows' open-file dialog and turns the answer into a path. askOpenFileName builds the
 * filter text and start folder first, because the dialog structure only points into those strings,
 * which must live until the call returns. The dialog writes its answer into a buffer that becomes
 * the returned path; an empty result covers both a cancel and a dialog that could not be shown.
 */
#include "ui/win32/file_open_dialog.h"

#include <commdlg.h>

#include <cwchar>

#include "ui/win32/system_library.h"
#include "ui/win32/text.h"

namespace talvane::ui::win32 {
namespace {

// The file types as the dialog takes them: "label\0pattern\0...\0\0".
std::wstring filterList(const FileRequest& request) {
    std::wstring list;
    for (const FileFilter& filter : request.filters) {
        list += widen(filter.label);
        list.push_back(L'\0');
        list += widen(filter.pattern);
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    return list;
}

}  // namespace

std::wstring dialogStartFolder(std::string_view windowsFolder, const FinderEnvironment& environment) {
    const std::wstring fixed = widen(windowsFolder);
    const auto start = SavedGameFinder::dialogStartFolder(std::filesystem::path(fixed), environment);
    return start ? start->wstring() : fixed;
}

std::optional<std::filesystem::path> askOpenFileName(HWND owner, const FileRequest& request) {
    const std::wstring filter = filterList(request);
    const std::wstring folder = dialogStartFolder(request.initialFolder, FinderEnvironment::ofThisProcess());
    // The size is counted in characters, and the leading zero tells the dialog to propose no file
    // name.
    std::wstring file(32768, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    using OpenFileName = BOOL(WINAPI*)(LPOPENFILENAMEW);
    // Looked up on the first call only; a failed lookup is kept too.
    static const OpenFileName openFileName = systemFunction<OpenFileName>(L"comdlg32.dll", "GetOpenFileNameW");
    if (openFileName == nullptr || !openFileName(&dialog)) {
        return std::nullopt;
    }
    file.resize(wcslen(file.c_str()));
    return std::filesystem::path(file);
}

}  // namespace talvane::ui::win32
