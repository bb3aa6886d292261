// "Unlimited Cash": rewrites the money record of the club the user manages.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"

namespace talvane {

struct UnlimitedCashEdit {
    // Shows the reminder and returns true when the user answers Yes.
    using Confirm = std::function<bool()>;

    // What a found record reads after the edit, whatever the club's
    // signature was.
    static constexpr std::array<std::uint8_t, 7> kPatchedRecord{49, 50, 1, 94, 208, 178, 87};

    // Why the edit stops when the saved game was moved away while the user
    // was asked.
    static constexpr std::string_view kReplacedReason =
        "was replaced or removed while the reminder was open; nothing was written";

    // Opens the file, asks confirm, checks that the path still leads to the
    // file that was opened, then finds the club's money record in its money
    // window and rewrites it (all five bytes at once, see
    // SavedGameFile::commit). A failure of the file is the result instead of
    // an outcome.
    static Result<EditOutcome> run(const std::filesystem::path& path, const ClubEntry& club, const Confirm& confirm,
                                   const EditOptions& options = {});
};

}  // namespace talvane
