/*
 * Tells from a finished edit's outcome whether its writes left the bytes as they were, and gives
 * each result kind a name.
 */
#include "core/edit_outcome.h"

#include <algorithm>

namespace talvane {

bool EditOutcome::changesNothing() const {
    // all_of holds for an empty list too, so without the empty check a patched outcome with no
    // writes would count.
    return patched() && !writes.empty() &&
           std::ranges::all_of(writes, [](const ByteWrite& w) { return w.oldValue == w.newValue; });
}

std::string_view outcomeName(EditOutcome::Kind kind) {
    switch (kind) {
        case EditOutcome::Kind::Patched: return "Patched";
        case EditOutcome::Kind::NotFound: return "NotFound";
        case EditOutcome::Kind::NotManager: return "NotManager";
        case EditOutcome::Kind::Declined: return "Declined";
        case EditOutcome::Kind::EndOfFile: return "EndOfFile";
    }
    return "Unknown";
}

}  // namespace talvane
