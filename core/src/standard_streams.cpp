// What the program does about its standard streams; the questions it asks the
// system are the system layer's (system_file_posix.cpp,
// system_file_windows.cpp).
#include "core/standard_streams.h"

#include <cstdlib>

#include "system_file_p.h"

namespace talvane {
namespace {

bool closedAtStart[3] = {};

}  // namespace

void ensureStandardDescriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (!detail::descriptorClosed(fd)) {
            continue;
        }
        // The lowest free descriptor is the one that is closed.
        if (detail::openNullDevice(fd == 0) != fd) {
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
