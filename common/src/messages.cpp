/*
 * Maps the way an edit ended to the shape, title and text to show for it; which edit ran matters
 * only when nothing was found.
 */
#include "common/messages.h"

namespace talvane::messages {

OutcomeMessage outcomeMessage(Edit edit, EditOutcome::Kind kind) {
    using Shape = OutcomeMessage::Shape;
    switch (kind) {
        case EditOutcome::Kind::Patched: return {.shape = Shape::Success, .text = kSuccess};
        case EditOutcome::Kind::Declined: return {.shape = Shape::Cancelled, .text = kCancelled};
        case EditOutcome::Kind::NotFound:
            if (edit == Edit::Cash) {
                return {.shape = Shape::Problem, .title = kMoneyNotFoundTitle, .text = kMoneyNotFoundText};
            }
            return {.shape = Shape::Problem, .title = kManagerNotFoundTitle, .text = kManagerNotFoundText};
        case EditOutcome::Kind::NotManager:
            return {.shape = Shape::Problem, .title = kNotManagerTitle, .text = kNotManagerText};
        // The dialog stays as it is.
        case EditOutcome::Kind::EndOfFile: return {.shape = Shape::Quiet, .text = kEndOfFileText};
    }
    // Every case returns, so only a value outside the enumerators gets here. Without a default
    // label, compilers that check switches can warn when a new kind is added.
    return {};
}

}  // namespace talvane::messages
