// The file layer on Windows: handles, ReadFile and WriteFile at an offset.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>
#include <system_error>

#include "finder_system_p.h"
#include "system_calls_p.h"
#include "system_file_p.h"

namespace talvane {
namespace {

// The system's text for an error code, without its closing line break.
std::string errorText(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(code);
    if (text != nullptr) {
        LocalFree(text);
    }
    while (!result.empty() &&
           (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' || result.back() == '.')) {
        result.pop_back();
    }
    return result;
}

FileFailure because(std::string reason) {
    return FileFailure{{}, std::move(reason), false};
}

// Closes a handle, as a clean-up does: a failure is not reported.
void closeHandle(HANDLE handle) {
    (void)detail::systemCall(SystemCall::Close, FALSE, [&] { return CloseHandle(handle); });
}

// What kind of file a handle is (GetFileType); FILE_TYPE_UNKNOWN with the
// error for GetLastError when the system cannot tell, and with NO_ERROR for
// a kind it has no name for.
DWORD typeOf(HANDLE handle) {
    return detail::systemCall(SystemCall::Stat, DWORD{FILE_TYPE_UNKNOWN}, [&] {
        SetLastError(NO_ERROR);
        return GetFileType(handle);
    });
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFF'FFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

// Each call moves at most this much, which DWORD counts always hold.
constexpr std::size_t kMostPerCall = 1u << 30;

class HandleFile final : public FileBackend {
public:
    HandleFile(HANDLE handle, std::uint64_t length, FileIdentity identity)
        : handle_(handle), length_(length), identity_(identity) {}
    ~HandleFile() override { (void)HandleFile::close(); }

    [[nodiscard]] std::uint64_t length() const override { return length_; }

    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t done = 0;
        while (done < into.size()) {
            OVERLAPPED where = at(offset + done);
            DWORD got = 0;
            const auto ask = static_cast<DWORD>(std::min(into.size() - done, kMostPerCall));
            if (!detail::systemCall(SystemCall::Read, FALSE,
                                    [&] { return ReadFile(handle_, into.data() + done, ask, &got, &where); })) {
                const DWORD code = GetLastError();
                if (code == ERROR_HANDLE_EOF) {
                    return because("cannot be read: the file is shorter than when it was opened");
                }
                return because("cannot be read: " + errorText(code));
            }
            if (got == 0) {
                return because("cannot be read: the file is shorter than when it was opened");
            }
            done += got;
        }
        return {};
    }

    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            OVERLAPPED where = at(offset + done);
            DWORD put = 0;
            const auto ask = static_cast<DWORD>(std::min(bytes.size() - done, kMostPerCall));
            if (!detail::systemCall(SystemCall::Write, FALSE,
                                    [&] { return WriteFile(handle_, bytes.data() + done, ask, &put, &where); })) {
                return because("cannot be written: " + errorText(GetLastError()));
            }
            if (put == 0) {
                return because("cannot be written: nothing was taken");
            }
            done += put;
        }
        return {};
    }

    Result<void> flush() override {
        if (!detail::systemCall(SystemCall::Flush, FALSE, [&] { return FlushFileBuffers(handle_); })) {
            return because("cannot be put on the disk: " + errorText(GetLastError()));
        }
        return {};
    }

    Result<void> close() override {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return {};
        }
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!detail::systemCall(SystemCall::Close, FALSE, [&] { return CloseHandle(handle); })) {
            return because("cannot be closed: " + errorText(GetLastError()));
        }
        return {};
    }

    [[nodiscard]] FileIdentity identity() const override { return identity_; }

    Result<std::uint64_t> currentLength() override {
        LARGE_INTEGER size{};
        if (!detail::systemCall(SystemCall::Stat, FALSE, [&] { return GetFileSizeEx(handle_, &size); })) {
            return because("cannot be examined: " + errorText(GetLastError()));
        }
        return static_cast<std::uint64_t>(size.QuadPart);
    }

private:
    HANDLE handle_;
    std::uint64_t length_;
    FileIdentity identity_;
};

std::atomic<DWORD> heldEvent{0};
std::atomic<int> holders{0};
// Setting and removing the console's handler, for the first holder and the
// last.
std::mutex holding;

BOOL WINAPI holdInterruption(DWORD event) {
    // Only while one is held: a handler that could not be removed holds
    // nothing afterwards.
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && holders.load() > 0) {
        heldEvent = event + 1;
        return TRUE;
    }
    return FALSE;
}

// The one byte an edit locks: far past the end of any saved game, so that
// the lock (which Windows enforces on reads and writes of the bytes it
// covers) stops no reader and no writer, only a second lock.
constexpr DWORD kLockedByteLow = 0xFFFF'FFF0u;
constexpr DWORD kLockedByteHigh = 0x7FFF'FFFFu;

// Locks the edit's byte for this handle, without waiting. False when another
// handle holds it; a file system without locks counts as free.
bool lockForEdit(HANDLE handle) {
    OVERLAPPED where{};
    where.Offset = kLockedByteLow;
    where.OffsetHigh = kLockedByteHigh;
    if (detail::systemCall(SystemCall::Lock, FALSE, [&] {
            return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
        })) {
        return true;
    }
    return GetLastError() != ERROR_LOCK_VIOLATION;
}

}  // namespace

Result<std::unique_ptr<FileBackend>> openSystemFile(const std::filesystem::path& path, AccessMode mode) {
    const DWORD access = mode == AccessMode::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const HANDLE handle = detail::systemCall(SystemCall::Open, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        switch (code) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND: return because("does not exist");
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                // Another program (the game itself, say) holds it open
                // without sharing it.
                return because(
                    "cannot be opened: another program is using it and Windows will not share it "
                    "(close the game or that program and try again)");
            default: break;
        }
        if (code == ERROR_ACCESS_DENIED) {
            // Windows refuses a folder this way; the attributes only choose
            // the words of the message.
            const DWORD attributes = detail::systemCall(SystemCall::Stat, INVALID_FILE_ATTRIBUTES,
                                                        [&] { return GetFileAttributesW(path.c_str()); });
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                return because(std::string(detail::kIsAFolder));
            }
        }
        return because(std::string(mode == AccessMode::ReadWrite ? "cannot be opened for reading and writing: "
                                                                 : "cannot be opened for reading: ") +
                       errorText(code));
    }
    // What was opened is what counts, whatever the path leads to by now.
    std::string refusal;
    BY_HANDLE_FILE_INFORMATION info{};
    if (const DWORD type = typeOf(handle); type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
        refusal = "cannot be examined: " + errorText(GetLastError());
    } else if (type != FILE_TYPE_DISK) {
        refusal = "is not a regular file";
    } else if (!detail::systemCall(SystemCall::Stat, FALSE,
                                   [&] { return GetFileInformationByHandle(handle, &info); })) {
        refusal = "cannot be examined: " + errorText(GetLastError());
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        refusal = detail::kIsAFolder;
    } else if (info.nFileSizeHigh != 0) {
        refusal = "is too large for this program: 4 GiB or more";
    } else if (mode == AccessMode::ReadWrite && !lockForEdit(handle)) {
        refusal =
            "is being edited by another run of Talvane (or another program holds a lock on it); nothing was written: "
            "try again when that edit has finished";
    }
    if (!refusal.empty()) {
        closeHandle(handle);
        return because(std::move(refusal));
    }
    return std::unique_ptr<FileBackend>(std::make_unique<HandleFile>(handle, info.nFileSizeLow, identityOf(info)));
}

namespace detail {

HeldInterruptions::HeldInterruptions() {
    const std::lock_guard lock(holding);
    if (holders.load() == 0) {
        heldEvent = 0;
        if (!detail::systemCall(SystemCall::HoldSignals, FALSE,
                                [] { return SetConsoleCtrlHandler(holdInterruption, TRUE); })) {
            failure_ = "Ctrl+C and Ctrl+Break cannot be held off: " + errorText(GetLastError());
            return;
        }
    }
    ++holders;
}

HeldInterruptions::~HeldInterruptions() {
    if (!failure_) {
        release();
    }
}

void HeldInterruptions::release() {
    const std::lock_guard lock(holding);
    if (--holders == 0) {
        // Should it stay, the handler holds nothing more (see above).
        (void)detail::systemCall(SystemCall::HoldSignals, FALSE,
                                 [] { return SetConsoleCtrlHandler(holdInterruption, FALSE); });
        // What came meanwhile takes effect now, as it would have: raised
        // directly, once the writes are done and nothing is left to protect.
        const DWORD event = heldEvent.exchange(0);
        if (event == CTRL_C_EVENT + 1) {
            std::raise(SIGINT);
        } else if (event == CTRL_BREAK_EVENT + 1) {
            std::raise(SIGBREAK);
        }
    }
}

bool HeldInterruptions::interruptionWaiting() const {
    return heldEvent.load() != 0;
}

Result<std::optional<std::uint64_t>> fileSizeLimit() {
    return std::optional<std::uint64_t>();
}

Result<TemporaryFile> createTemporaryBeside(const std::filesystem::path& target,
                                            std::optional<std::uint32_t> /*permissions*/,
                                            std::optional<FileOwner> /*owner*/) {
    static std::atomic<unsigned> made{0};
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS); ++attempt) {
        // A short name of its own, so that it fits wherever a backup's name
        // does, even beside a saved game whose name is long.
        const std::filesystem::path name =
            target.parent_path() /
            (std::filesystem::path(kTemporaryCopyPrefix).wstring() + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount64() % 100000) + L"-" + std::to_wstring(made++));
        // CREATE_NEW fails when anything stands at the name.
        const HANDLE handle = detail::systemCall(SystemCall::Create, INVALID_HANDLE_VALUE, [&] {
            return CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        });
        if (handle != INVALID_HANDLE_VALUE) {
            return TemporaryFile{name, std::make_unique<HandleFile>(handle, 0, FileIdentity{})};
        }
        code = GetLastError();
    }
    return FileFailure{target, "cannot be made: " + errorText(code), false};
}

void flushFolderOf(const std::filesystem::path& /*path*/) {}

Result<bool> nameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The name is taken first by an empty file of this program's own:
    // CREATE_NEW fails when anything stands there, a link included, even one
    // that leads nowhere (which a move under Wine would replace). Only that
    // empty file is then replaced.
    const HANDLE placeholder = detail::systemCall(SystemCall::Create, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    });
    if (placeholder == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
            return false;
        }
        return FileFailure{to, "cannot be made: " + errorText(code), false};
    }
    closeHandle(placeholder);
    if (detail::systemCall(SystemCall::Rename, FALSE, [&] {
            return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH | MOVEFILE_REPLACE_EXISTING);
        })) {
        return true;
    }
    const DWORD code = GetLastError();
    (void)detail::systemCall(SystemCall::Remove, FALSE, [&] { return DeleteFileW(to.c_str()); });
    return FileFailure{to, "cannot be made: " + errorText(code), false};
}

bool removeFile(const std::filesystem::path& path) {
    return detail::systemCall(SystemCall::Remove, FALSE, [&] { return DeleteFileW(path.c_str()); }) != 0;
}

Result<void> createNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // CREATE_NEW fails when anything stands at the path, a link included.
    const HANDLE handle = detail::systemCall(SystemCall::Create, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
            return because(std::string(kAlreadyExists));
        }
        return because("cannot be created: " + errorText(code));
    }
    HandleFile file(handle, 0, {});
    Result<void> result = file.write(0, bytes);
    if (result) {
        result = file.flush();
    }
    if (!result) {
        // Removes exactly the file that was made, through its own handle.
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        FileFailure failure = std::move(result).failure();
        if (detail::systemCall(SystemCall::Remove, FALSE, [&] {
                return SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof dispose);
            })) {
            failure.reason += "; the unfinished file was removed";
        } else {
            failure.reason += "; the unfinished file could not be removed";
            failure.partlyWritten = true;
        }
        (void)file.close();
        return failure;
    }
    return file.close();
}

Result<std::optional<FileIdentity>> identityAt(const std::filesystem::path& path) {
    const HANDLE handle = detail::systemCall(SystemCall::Open, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return std::optional<FileIdentity>();
        }
        return because("cannot be examined: " + errorText(code));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known =
        detail::systemCall(SystemCall::Stat, FALSE, [&] { return GetFileInformationByHandle(handle, &info); }) != 0;
    const DWORD code = GetLastError();
    closeHandle(handle);
    if (!known) {
        return because("cannot be examined: " + errorText(code));
    }
    return std::optional<FileIdentity>(identityOf(info));
}

// The saved-game search's questions: what a file is, which drives there are,
// where a Unix path lies for Wine, where a link leads.

namespace {

// Seconds from 1601-01-01, where FILETIME counts from, to 1970-01-01.
constexpr std::int64_t kFileTimeToUnixSeconds = 11644473600;

std::chrono::sys_seconds fromFileTime(const FILETIME& time) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return std::chrono::sys_seconds(
        std::chrono::seconds(static_cast<std::int64_t>(ticks / 10000000) - kFileTimeToUnixSeconds));
}

// The path a handle's file has after every link, without "\\?\".
std::optional<std::wstring> finalPath(HANDLE handle) {
    std::wstring name(MAX_PATH, L'\0');
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD length = detail::systemCall(SystemCall::Stat, DWORD{0}, [&] {
            return GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        });
        if (length == 0) {
            return std::nullopt;
        }
        if (length < name.size()) {
            name.resize(length);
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

std::wstring lowered(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

}  // namespace

std::optional<FileFacts> fileFacts(const std::filesystem::path& path) {
    const HANDLE handle = detail::systemCall(SystemCall::Open, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known =
        detail::systemCall(SystemCall::Stat, FALSE, [&] { return GetFileInformationByHandle(handle, &info); }) != 0;
    closeHandle(handle);
    if (!known) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.modified = fromFileTime(info.ftLastWriteTime);
    facts.identity = identityOf(info);
    return facts;
}

std::vector<std::filesystem::path> fixedDrives() {
    std::vector<std::filesystem::path> drives;
    // None when they cannot be listed: the search looks in the other places.
    const DWORD present = detail::systemCall(SystemCall::ListDrives, DWORD{0}, [] { return GetLogicalDrives(); });
    for (int letter = 0; letter < 26; ++letter) {
        if ((present & (1UL << letter)) == 0) {
            continue;
        }
        const std::wstring root{static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
        if (detail::systemCall(SystemCall::ListDrives, UINT{DRIVE_UNKNOWN},
                               [&] { return GetDriveTypeW(root.c_str()); }) == DRIVE_FIXED) {
            drives.emplace_back(root);
        }
    }
    return drives;
}

std::optional<std::filesystem::path> wineDosPath(const std::string& unixPath) {
    using DosName = WCHAR*(CDECL*)(LPCSTR);
    // Where the translation cannot be had or fails, no drive reaches the
    // path.
    const HMODULE kernel =
        detail::systemCall(SystemCall::WinePath, HMODULE{nullptr}, [] { return GetModuleHandleW(L"kernel32.dll"); });
    if (kernel == nullptr) {
        return std::nullopt;
    }
    const auto dosName = detail::systemCall(SystemCall::WinePath, DosName{nullptr}, [&] {
        return reinterpret_cast<DosName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
    });
    if (dosName == nullptr) {
        return std::nullopt;
    }
    WCHAR* name = detail::systemCall(SystemCall::WinePath, static_cast<WCHAR*>(nullptr),
                                     [&] { return dosName(unixPath.c_str()); });
    if (name == nullptr) {
        return std::nullopt;
    }
    std::wstring text(name);
    // Wine's own memory, handed back; nothing to do if that fails.
    HeapFree(GetProcessHeap(), 0, name);
    if (text.starts_with(L"\\\\?\\")) {
        text.erase(0, 4);
    }
    return std::filesystem::path(text);
}

bool isReparsePoint(const std::filesystem::path& path) {
    const DWORD attributes =
        detail::systemCall(SystemCall::Stat, INVALID_FILE_ATTRIBUTES, [&] { return GetFileAttributesW(path.c_str()); });
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool leadsOutside(const std::filesystem::path& path, const std::filesystem::path& root) {
    const auto finalOf = [](const std::filesystem::path& name) -> std::optional<std::wstring> {
        const HANDLE handle = detail::systemCall(SystemCall::Open, INVALID_HANDLE_VALUE, [&] {
            return CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        });
        if (handle == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        auto final = finalPath(handle);
        closeHandle(handle);
        return final;
    };
    const auto target = finalOf(path);
    const auto top = finalOf(root);
    if (!target || !top) {
        return true;
    }
    std::wstring prefix = lowered(*top);
    if (!prefix.ends_with(L'\\')) {
        prefix.push_back(L'\\');
    }
    return !lowered(*target).starts_with(prefix);
}

// The standard streams: Windows never puts a file in place of a standard
// handle, so none is ever closed for that.

std::optional<bool> descriptorClosed(int /*fd*/) {
    return false;
}

void closeDescriptor(int /*fd*/) {}

int openNullDevice(bool /*forReading*/) {
    return -1;
}

namespace {

// A standard stream's handle: nullptr when there is none, INVALID_HANDLE_VALUE
// (with the error for GetLastError) when the system cannot give it.
HANDLE standardHandle(int stream) {
    const HANDLE handle = detail::systemCall(SystemCall::CheckDescriptor, INVALID_HANDLE_VALUE, [&] {
        SetLastError(NO_ERROR);
        return GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    });
    // A parent may have given an invalid handle on purpose: no stream.
    return handle == INVALID_HANDLE_VALUE && GetLastError() == NO_ERROR ? nullptr : handle;
}

// Whether the handle's kind cannot be told, or tells a file on a disk.
bool mayBeADiskFile(HANDLE handle) {
    const DWORD type = typeOf(handle);
    return type == FILE_TYPE_DISK || (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR);
}

}  // namespace

std::optional<StandardStreamFile> regularFileOfStream(int stream) {
    const HANDLE handle = standardHandle(stream);
    if (handle == nullptr) {
        return std::nullopt;
    }
    // A stream whose handle or kind cannot be had may be any file.
    if (handle == INVALID_HANDLE_VALUE) {
        return StandardStreamFile{FileIdentity{}, false, false};
    }
    if (!mayBeADiskFile(handle)) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (detail::systemCall(SystemCall::Stat, FALSE, [&] { return GetFileInformationByHandle(handle, &info); })) {
        return StandardStreamFile{identityOf(info)};
    }
    // Wine answers only this for a handle made from a Unix descriptor: the
    // file index (its inode), without the volume.
    FILE_ID_INFO id{};
    if (detail::systemCall(SystemCall::Stat, FALSE,
                           [&] { return GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id); })) {
        std::uint64_t index = 0;
        std::memcpy(&index, id.FileId.Identifier, sizeof index);
        return StandardStreamFile{FileIdentity{0, index}, false, true};
    }
    return StandardStreamFile{FileIdentity{}, false, false};
}

bool nullDeviceInPlaceOf(int stream) {
    const int null = detail::systemCall(SystemCall::Open, [] { return _open("NUL", _O_WRONLY | _O_BINARY); });
    if (null < 0) {
        return false;
    }
    const bool placed = detail::systemCall(SystemCall::Duplicate, [&] { return _dup2(null, stream); }) == 0;
    (void)detail::systemCall(SystemCall::Close, [&] { return _close(null); });
    // The system's handle too, which the stream check and the flush ask for.
    return placed && detail::systemCall(SystemCall::Duplicate, FALSE, [&] {
                         return SetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE,
                                             reinterpret_cast<HANDLE>(_get_osfhandle(stream)));
                     }) != 0;
}

std::optional<std::string> flushStream(int stream) {
    const HANDLE handle = standardHandle(stream);
    if (handle == nullptr) {
        return std::nullopt;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return std::system_category().message(static_cast<int>(GetLastError()));
    }
    if (!mayBeADiskFile(handle) ||
        detail::systemCall(SystemCall::Flush, FALSE, [&] { return FlushFileBuffers(handle); })) {
        return std::nullopt;
    }
    return std::system_category().message(static_cast<int>(GetLastError()));
}

}  // namespace detail
}  // namespace talvane

#endif
