/*
 * Hands each input to fuzzOne as a team edit; a failed check aborts instead of returning.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return talvane::fuzzing::fuzzOne(talvane::fuzzing::Edit::SuperTeam, data, size);
}
