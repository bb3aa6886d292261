// Linked only into a test build of the command line: every commit pauses
// between the runs it writes, so that a test can interrupt it in the middle.
// What is written stays exactly the same.
#include <chrono>
#include <thread>

#include "system_file_p.h"

namespace {

void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

const bool installed = [] {
    talvane::detail::pauseBetweenCommittedRuns = pause;
    return true;
}();

}  // namespace
