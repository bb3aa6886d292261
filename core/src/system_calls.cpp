// The seam's switches (see system_calls_p.h), all off: every call is made.
#include "system_calls_p.h"

namespace talvane::detail {

std::array<std::atomic<int>, kSystemCallCount> forcedSystemErrors{};

}  // namespace talvane::detail
