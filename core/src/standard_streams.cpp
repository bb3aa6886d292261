#include "core/standard_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#endif

namespace talvane {
namespace {

bool closedAtStart[3] = {};

#ifdef _WIN32
HANDLE standardHandle(int stream) {
    return GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

std::string systemMessage(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}
#endif

}  // namespace

void ensureStandardDescriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is the one that is closed.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            // Without the null device nothing is safe to open: give up
            // before any file is touched.
            std::_Exit(127);
        }
        closedAtStart[fd] = true;
    }
#endif
}

bool standardStreamWasClosed(int stream) {
    return stream >= 0 && stream <= 2 && closedAtStart[stream];
}

std::optional<StandardStreamFile> standardStreamFile(int stream) {
#ifdef _WIN32
    const HANDLE handle = standardHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info)) {
        return StandardStreamFile{FileIdentity{
            info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow}};
    }
    // Wine answers only this for a handle made from a Unix descriptor: the
    // file index (its inode), without the volume.
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        std::uint64_t index = 0;
        std::memcpy(&index, id.FileId.Identifier, sizeof index);
        return StandardStreamFile{FileIdentity{0, index}, false, true};
    }
    return StandardStreamFile{FileIdentity{}, false, false};
#else
    struct stat info {};
    if (standardStreamWasClosed(stream) || ::fstat(stream, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return StandardStreamFile{
        FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
#endif
}

void silenceStandardStream(int stream) {
#ifdef _WIN32
    const int null = _open("NUL", _O_WRONLY | _O_BINARY);
    if (null < 0 || _dup2(null, stream) != 0) {
        std::_Exit(1);
    }
    _close(null);
    SetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(stream)));
#else
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, stream) != stream) {
        std::_Exit(1);
    }
    ::close(null);
#endif
}

std::optional<std::string> flushStandardStreamToDisk(int stream) {
#ifdef _WIN32
    const HANDLE handle = standardHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        FlushFileBuffers(handle)) {
        return std::nullopt;
    }
    return systemMessage(GetLastError());
#else
    struct stat info {};
    if (standardStreamWasClosed(stream) || ::fstat(stream, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    int done = 0;
    do {
        done = ::fsync(stream);
    } while (done != 0 && errno == EINTR);
    if (done == 0) {
        return std::nullopt;
    }
    return std::generic_category().message(errno);
#endif
}

}  // namespace talvane
