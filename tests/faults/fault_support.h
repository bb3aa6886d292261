// Helpers shared by the fault tests: scratch folders and whole-file reads
// and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/club_catalogue.h"
#include "oracle/edit_harness.h"
#include "tests/test_support.h"

namespace talvane {

// How test failures show a written byte: (position: old -> new).
inline void PrintTo(const ByteWrite& w, std::ostream* out) {
    *out << "(" << w.position << ": " << unsigned{w.oldValue} << " -> " << unsigned{w.newValue} << ")";
}

}  // namespace talvane

namespace talvane::faults {

using fuzzing::Edit;

inline constexpr Edit kEdits[] = {Edit::ManagerRatings, Edit::UnlimitedCash, Edit::SuperTeam};

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

ClubEntry club(std::string_view name);

std::string editName(Edit edit);

}  // namespace talvane::faults
