// The seam under the system layer: each call it makes to the operating
// system goes through systemCall, which a test build can make fail with an
// error number of its choice instead of asking the system.
#pragma once

#include <array>
#include <atomic>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/system_calls.h"

namespace talvane::detail {

// The error number each call gives without being made; 0, as always outside
// tests, makes it.
extern std::array<std::atomic<int>, kSystemCallCount> forcedSystemErrors;

// Makes the call (a function that returns -1 and sets errno on failure), or
// fails as the system would when a test asked for it.
template <class Call>
auto systemCall(SystemCall which, Call&& call) -> decltype(call()) {
    if (const int error = forcedSystemErrors[static_cast<std::size_t>(which)].load(std::memory_order_relaxed);
        error != 0) {
        errno = error;
        return -1;
    }
    return call();
}

// Makes the call, or fails as the system would when a test asked for it:
// gives failed (what the call gives on failure: nullptr, FALSE,
// INVALID_HANDLE_VALUE ...) with the error number, in errno on POSIX
// systems and as a Windows error code for GetLastError on Windows.
template <class Call, class Failed>
auto systemCall(SystemCall which, Failed failed, Call&& call) -> decltype(call()) {
    if (const int error = forcedSystemErrors[static_cast<std::size_t>(which)].load(std::memory_order_relaxed);
        error != 0) {
#ifdef _WIN32
        SetLastError(static_cast<DWORD>(error));
#else
        errno = error;
#endif
        return failed;
    }
    return call();
}

}  // namespace talvane::detail
