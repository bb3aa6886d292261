// For tests only: makes one of the system layer's calls fail, as the system
// would, while an object of this type lives.
#pragma once

#include "core/system_calls.h"

namespace talvane::testing {

class FailingSystemCall {
public:
    // From now on, every call of that kind gives the error number error
    // (ENOSYS, EPERM ...) instead of asking the system.
    FailingSystemCall(SystemCall call, int error);
    FailingSystemCall(const FailingSystemCall&) = delete;
    FailingSystemCall& operator=(const FailingSystemCall&) = delete;
    // The call is made again, as before.
    ~FailingSystemCall();

private:
    SystemCall call_;
    int previous_;
};

}  // namespace talvane::testing
