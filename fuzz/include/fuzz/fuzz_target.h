// The body shared by the three fuzz targets: one input, one checked edit. Any
// problem aborts, which the fuzzer reports together with the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "oracle/edit_harness.h"

namespace talvane::fuzzing {

inline int fuzzOne(Edit edit, const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    const Scenario scenario = decode(edit, std::span(data, size));
    const Verdict verdict = harness.check(scenario);
    if (!verdict.problem.empty()) {
        std::fprintf(stderr, "talvane: %s (club \"%.*s\", file of %zu bytes)\n", verdict.problem.c_str(),
                     static_cast<int>(scenario.club.name.size()), scenario.club.name.data(),
                     static_cast<std::size_t>(scenario.image.length()));
        std::abort();
    }
    return 0;
}

}  // namespace talvane::fuzzing
