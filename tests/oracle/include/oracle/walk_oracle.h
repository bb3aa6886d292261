// A second, deliberately plain rendering of the three edits' walks over a
// saved game held in memory. It shares no code with the edits: the fuzz
// targets and the agreement test run the real edits on a file and compare
// what they did with what this says they should have done.
#pragma once

#include <cstdint>
#include <vector>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "oracle/saved_game_image.h"

namespace talvane::oracle {

struct Result {
    EditOutcome::Kind kind = EditOutcome::Kind::NotFound;
    std::uint32_t patchedRecords = 0;
    // Every byte written, in order, with the value it replaced.
    std::vector<ByteWrite> writes;
    // Every value reported to the progress sink, in order.
    std::vector<std::uint32_t> progress;
};

// Each walk patches the bytes in place, as the edit would patch the file.
Result managerRatings(fuzzing::SavedGameImage& bytes);
Result unlimitedCash(fuzzing::SavedGameImage& bytes, const ClubEntry& club, bool userSaysYes);
Result superTeam(fuzzing::SavedGameImage& bytes, const ClubEntry& club);

}  // namespace talvane::oracle
