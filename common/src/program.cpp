/*
 * Runs a program's body so that no exception leaves it: the handlers choose a message, tell
 * receives it once, and kExitFileError replaces the body's status.
 */
#include "common/program.h"

#include <exception>
#include <new>
#include <string>

#include "common/exit_status.h"

namespace talvane::common {

int withLastResort(const std::function<int()>& body, const std::function<void(std::string_view)>& tell) {
    std::string message;
    try {
        return body();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it.
        message = "stopped: there is not enough memory";
    } catch (const std::exception& error) {
        message = std::string("stopped by an unexpected error: ") + error.what();
    } catch (...) {
        message = "stopped by an unexpected error";
    }
    try {
        tell(message);
    } catch (...) {
        // Nothing is left to tell it with; the status still says it.
    }
    return kExitFileError;
}

}  // namespace talvane::common
