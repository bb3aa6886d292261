// Hand-made inputs in the layout of edit_harness.h, one per case the edits
// must get right: the fuzz targets start from them, and the agreement test
// checks that each gives the outcome named here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oracle/edit_harness.h"

namespace talvane::fuzzing {

struct SeedInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
    EditOutcome::Kind expectedKind;
    std::uint32_t expectedRecords = 0;
};

std::vector<SeedInput> seedInputs(Edit edit);

// The folder name of the edit's corpus: "manager", "cash" or "team".
std::string corpusName(Edit edit);

}  // namespace talvane::fuzzing
