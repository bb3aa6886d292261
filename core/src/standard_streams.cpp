/*
 * Keeps descriptors 0 to 2 occupied, so that a file opened later cannot take one of those numbers
 * and receive the program's output. ensureStandardDescriptors has to run before other files are
 * opened, and it records which streams it filled; the two queries below read that record, so they
 * give a true answer only after it. On Windows nothing is filled and the record stays false.
 */
#include "core/standard_streams.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace talvane {
namespace {

bool closedAtStart[3] = {};

}  // namespace

void ensureStandardDescriptors() {
#ifndef _WIN32
    // Upwards, because open takes the lowest free number: with 0 and 2 closed, filling 0 first
    // lets the next open land on 2.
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

std::optional<FileIdentity> standardStreamFile(int stream) {
#ifdef _WIN32
    const HANDLE handle = GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    // The halves join into one 64-bit index: high 1 and low 5 give 0x100000005.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat info {};
    if (standardStreamWasClosed(stream) || ::fstat(stream, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
#endif
}

}  // namespace talvane
