// "Super Team": proves that the user manages the club, then overwrites the
// stats of every player record of the club.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"

namespace talvane {

struct SuperTeamEdit {
    // Every record of a club starts with the club prefix: the team number,
    // 1, then 0 or 2. The club's manager block (the club prefix, nine bytes,
    // then the manager's figures) must start in the ownership window, before
    // its last position, for the saved game's manager to run the club.
    static constexpr FilePosition kOwnershipStart = 2351000;
    static constexpr FilePosition kOwnershipEnd = 2352200;
    // A player record: the club prefix and thirteen stat bytes, recognised
    // only when the last stat byte lies in this range.
    static constexpr std::uint8_t kLastStatMin = 70;
    static constexpr std::uint8_t kLastStatMax = 99;
    static constexpr std::array<std::uint8_t, 13> kSuperStats{200, 255, 100, 200, 100, 100, 100,
                                                              100, 100, 100, 255, 255, 99};

    // Runs the ownership check, then patches every recognised player record
    // of the club in its squad window. progress receives the number of
    // records patched so far (planned, that is: every record's bytes are
    // written together once the walk has ended). A failure of the file is
    // the result instead of an outcome.
    static Result<EditOutcome> run(const std::filesystem::path& path, const ClubEntry& club, ProgressSink& progress,
                                   const EditOptions& options = {});
};

}  // namespace talvane
