// What the program does about its standard streams; the questions it asks the
// system are the system layer's (system_file_posix.cpp,
// system_file_windows.cpp).
#include "core/standard_streams.h"

#include <cstdlib>
#include <optional>

#include "system_file_p.h"

namespace talvane {
namespace {

bool closedAtStart[3] = {};

}  // namespace

void ensureStandardDescriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        const std::optional<bool> closed = detail::descriptorClosed(fd);
        if (closed == false) {
            continue;
        }
        // The lowest free descriptor is the one that is closed. Where the
        // system could not tell, the null device tells: it becomes fd if fd
        // was closed, and a higher one (closed again) if it is open.
        const int null = detail::openNullDevice(fd == 0);
        if (null == fd) {
            closedAtStart[fd] = true;
            continue;
        }
        if (!closed && null > fd) {
            detail::closeDescriptor(null);
            continue;
        }
        // Without the null device nothing is safe to open: give up before
        // any file is touched.
        std::_Exit(127);
    }
#endif
}

bool standardStreamWasClosed(int stream) {
    return stream >= 0 && stream <= 2 && closedAtStart[stream];
}

std::optional<StandardStreamFile> standardStreamFile(int stream) {
    if (standardStreamWasClosed(stream)) {
        return std::nullopt;
    }
    return detail::regularFileOfStream(stream);
}

void silenceStandardStream(int stream) {
    if (!detail::nullDeviceInPlaceOf(stream)) {
        std::_Exit(1);
    }
}

std::optional<std::string> flushStandardStreamToDisk(int stream) {
    if (standardStreamWasClosed(stream)) {
        return std::nullopt;
    }
    return detail::flushStream(stream);
}

}  // namespace talvane
