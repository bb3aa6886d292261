// "Unlimited Cash": rewrites the money record of the club the user manages.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"

namespace talvane {

struct UnlimitedCashEdit {
    // Shows the reminder and returns true when the user answers Yes.
    using Confirm = std::function<bool()>;

    // What a found record reads after the edit, whatever the club's
    // signature was.
    static constexpr std::array<std::uint8_t, 7> kPatchedRecord{49, 50, 1, 94, 208, 178, 87};

    // Opens the file, asks confirm, then finds the club's money record in its
    // money window and rewrites it.
    static EditOutcome run(const std::filesystem::path& path, const ClubEntry& club, const Confirm& confirm,
                           const EditOptions& options = {});
};

}  // namespace talvane
