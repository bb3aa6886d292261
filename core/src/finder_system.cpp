/*
 * Asks the operating system about files, drives and links, with one set of bodies for Windows and
 * another for other systems. On Windows, files are examined through a short-lived handle opened
 * for attributes only, which the function that opened it closes again. finalPath turns such a
 * handle into a path free of links, and leadsOutside compares two of those as text. Outside
 * Windows only fileFacts does real work, and the others give fixed answers. A failed system call
 * shows in the return value, not as an exception.
 */
#include "finder_system_p.h"

#ifdef _WIN32
#include <windows.h>

#include <cwctype>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace talvane::detail {

#ifdef _WIN32

namespace {

// Seconds from 1601-01-01, where FILETIME counts from, to 1970-01-01.
constexpr std::int64_t kFileTimeToUnixSeconds = 11644473600;

std::chrono::sys_seconds fromFileTime(const FILETIME& time) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Ticks are 100 ns long, so 116444736000000000 of them make 11644473600 seconds, which comes
    // out as 0, the start of 1970. The cast to a signed type comes before the subtraction so that
    // earlier dates turn negative instead of wrapping.
    return std::chrono::sys_seconds(
        std::chrono::seconds(static_cast<std::int64_t>(ticks / 10000000) - kFileTimeToUnixSeconds));
}

// The path a handle's file has after every link, without "\\?\".
std::optional<std::wstring> finalPath(HANDLE handle) {
    std::wstring name(MAX_PATH, L'\0');
    // The first try may find the buffer too short and learn the length needed; the second uses it.
    // If the path has grown again in between, the result is nothing.
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return std::nullopt;
        }
        // On success the length leaves out the closing null and is below the buffer's size;
        // otherwise it is the size needed, null included.
        if (length < name.size()) {
            name.resize(length);
            // This must be tested before the shorter prefix, which would match as well.
            // "\\?\UNC\server\share" becomes "\\server\share".
            if (name.starts_with(L"\\\\?\\UNC\\")) {
                return L"\\\\" + name.substr(8);
            }
            if (name.starts_with(L"\\\\?\\")) {
                name.erase(0, 4);
            }
            return name;
        }
        name.assign(length, L'\0');
    }
    return std::nullopt;
}

// Works on its own copy, one UTF-16 unit at a time. The result serves for comparing paths, not for
// opening them.
std::wstring lowered(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

}  // namespace

std::optional<FileFacts> fileFacts(const std::filesystem::path& path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened here. Sharing everything
    // keeps this brief look from blocking other programs that read, write or delete the file.
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    // Closed before the result is tested, so that the failing way out does not leak the handle.
    CloseHandle(handle);
    if (!known) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.modified = fromFileTime(info.ftLastWriteTime);
    // Volume serial number and file index together name the file itself, so two paths that lead to
    // one file give equal identities.
    facts.identity = {info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return facts;
}

std::vector<std::filesystem::path> fixedDrives() {
    std::vector<std::filesystem::path> drives;
    const DWORD present = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        // Bit 0 stands for A:, so bit 2 gives "C:\". When GetLogicalDrives fails it returns 0, and
        // the list stays empty.
        if ((present & (1UL << letter)) == 0) {
            continue;
        }
        const std::wstring root{static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
        if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED) {
            drives.emplace_back(root);
        }
    }
    return drives;
}

std::optional<std::filesystem::path> wineDosPath(const std::string& unixPath) {
    using DosName = WCHAR*(CDECL*)(LPCSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return std::nullopt;
    }
    // Looked up at run time because only Wine's kernel32 exports it; linking to it directly would
    // keep the program from starting on Windows.
    const auto dosName =
        reinterpret_cast<DosName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
    if (dosName == nullptr) {
        return std::nullopt;
    }
    WCHAR* name = dosName(unixPath.c_str());
    if (name == nullptr) {
        return std::nullopt;
    }
    std::wstring text(name);
    // Wine allocates the name on the process heap and leaves it to the caller to free, which must
    // wait until text holds a copy.
    HeapFree(GetProcessHeap(), 0, name);
    if (text.starts_with(L"\\\\?\\")) {
        text.erase(0, 4);
    }
    return std::filesystem::path(text);
}

bool isReparsePoint(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a reparse point.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool leadsOutside(const std::filesystem::path& path, const std::filesystem::path& root) {
    const auto finalOf = [](const std::filesystem::path& name) -> std::optional<std::wstring> {
        const HANDLE handle =
            CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        auto final = finalPath(handle);
        CloseHandle(handle);
        return final;
    };
    const auto target = finalOf(path);
    const auto top = finalOf(root);
    // An unresolved root counts the same way as an unresolved path, since there is nothing left to
    // compare with.
    if (!target || !top) {
        return true;
    }
    std::wstring prefix = lowered(*top);
    // The closing backslash makes the match end at a folder's name: "c:\games\" does not match
    // "c:\gamesold\a". A drive's root, such as "c:\", has it already.
    if (!prefix.ends_with(L'\\')) {
        prefix.push_back(L'\\');
    }
    return !lowered(*target).starts_with(prefix);
}

#else

std::optional<FileFacts> fileFacts(const std::filesystem::path& path) {
#ifdef __linux__
    // statx gives 64-bit times to 32-bit programs too, whose time_t ends in 2038.
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_INO, &info) != 0) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = info.stx_size;
    facts.modified = std::chrono::sys_seconds(std::chrono::seconds(info.stx_mtime.tv_sec));
    // Packs the device as major number above minor, so device 8:1 becomes 0x800000001. Inode
    // numbers are unique only within one device, hence the pair.
    facts.identity = {(static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor, info.stx_ino};
    return facts;
#else
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.modified = std::chrono::sys_seconds(std::chrono::seconds(static_cast<std::int64_t>(info.st_mtime)));
    facts.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return facts;
#endif
}

std::vector<std::filesystem::path> fixedDrives() {
    return {};
}

std::optional<std::filesystem::path> wineDosPath(const std::string&) {
    return std::nullopt;
}

bool isReparsePoint(const std::filesystem::path&) {
    return false;
}

bool leadsOutside(const std::filesystem::path&, const std::filesystem::path&) {
    return false;
}

#endif

}  // namespace talvane::detail
