// Linked only into tests: the seam's switch (see system_calls_p.h).
#include "core/testing/failing_system_call.h"

#include "system_calls_p.h"

namespace talvane::testing {

FailingSystemCall::FailingSystemCall(SystemCall call, int error)
    : call_(call), previous_(detail::forcedSystemErrors[static_cast<std::size_t>(call)].exchange(error)) {}

FailingSystemCall::~FailingSystemCall() {
    detail::forcedSystemErrors[static_cast<std::size_t>(call_)].store(previous_);
}

}  // namespace talvane::testing
