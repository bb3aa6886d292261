// Linked only into a test build of the command line: every commit pauses
// between the runs it writes, so that a test can interrupt it in the middle,
// and a second thread runs beside the one that edits. What is written stays
// exactly the same.
#include <chrono>
#include <thread>

#include "system_file_p.h"

namespace {

void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

const bool installed = [] {
    talvane::detail::pauseBetweenCommittedRuns = pause;
    // A thread that only waits, as a window toolkit's do: a signal sent to
    // the process may be delivered to it rather than to the thread that
    // edits.
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }).detach();
    return true;
}();

}  // namespace
