/*
 * Builds the results that edits hand back and names them for reports. A finished edit keeps the
 * kind its caller chose unless the file holds a failure, which overrides it; a file that could not
 * be opened has its failure moved straight into the result.
 */
#include "core/edit_outcome.h"

#include <utility>

namespace talvane {

std::string_view outcomeName(EditOutcome::Kind kind) {
    switch (kind) {
        case EditOutcome::Kind::Patched: return "Patched";
        case EditOutcome::Kind::NotFound: return "NotFound";
        case EditOutcome::Kind::NotManager: return "NotManager";
        case EditOutcome::Kind::Declined: return "Declined";
        case EditOutcome::Kind::EndOfFile: return "EndOfFile";
        case EditOutcome::Kind::Failed: return "Failed";
    }
    return "Failed";
}

EditOutcome finishEdit(SavedGameFile& file, EditOutcome::Kind kind, std::uint32_t patchedRecords) {
    // Closing comes before failure() is read, so a failure recorded while closing still turns a
    // Patched result into Failed.
    file.close();
    EditOutcome outcome;
    outcome.writes = file.writes();
    if (file.failure()) {
        outcome.kind = EditOutcome::Kind::Failed;
        outcome.failure = file.failure();
        return outcome;
    }
    outcome.kind = kind;
    outcome.patchedRecords = patchedRecords;
    return outcome;
}

EditOutcome failedToOpen(FileFailure failure) {
    EditOutcome outcome;
    outcome.kind = EditOutcome::Kind::Failed;
    outcome.failure = std::move(failure);
    return outcome;
}

}  // namespace talvane
