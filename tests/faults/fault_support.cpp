/*
 * Gives the fault tests club entries, throwing on an unknown name, and edit labels.
 */
#include "fault_support.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "oracle/seed_inputs.h"

namespace talvane::faults {

ClubEntry club(std::string_view name) {
    const auto found = ClubCatalogue::findClub(name);
    if (!found) {
        throw std::logic_error("no club " + std::string(name));
    }
    return *found;
}

// Must hold no spaces: the read-only file system test parses it as one space-separated field.
std::string editName(Edit edit) {
    return fuzzing::corpusName(edit);
}

}  // namespace talvane::faults
