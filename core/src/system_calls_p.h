// The seam under the system layer: each call it makes to the operating
// system goes through systemCall, which a test build can make fail with an
// error number of its choice instead of asking the system.
#pragma once

#include <array>
#include <atomic>
#include <cerrno>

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

}  // namespace talvane::detail
