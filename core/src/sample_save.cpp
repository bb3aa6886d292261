/*
 * Builds a made-up saved game in memory and can write it to a new file. The buffer starts as
 * zeros; a tag, the club's money signature, a manager block and a row of player records are then
 * laid over it, and whatever they don't cover stays zero.
 */
#include "core/sample_save.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "system_file_p.h"
#include "walks_p.h"

namespace talvane {
namespace {

constexpr std::array<std::uint8_t, 11> kRatingBlock{150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 0};

// Positions count from 1, so at 1 means the first byte. The caller must keep all values inside
// bytes, as nothing is checked here.
void put(std::vector<std::uint8_t>& bytes, FilePosition at, std::span<const std::uint8_t> values) {
    std::ranges::copy(values, bytes.begin() + static_cast<std::ptrdiff_t>(at - 1));
}

}  // namespace

std::vector<std::uint8_t> SampleSave::build(const ClubEntry& club) {
    std::vector<std::uint8_t> bytes(kLength, 0);

    constexpr std::string_view tag = "TALVANE SAMPLE SAVED GAME";
    std::ranges::copy(tag, bytes.begin());

    // The money record.
    put(bytes, club.moneyStart + kMoneyOffset, club.moneySignature);

    // The manager block: club prefix, nine other bytes, the manager figures.
    const std::array<std::uint8_t, 3> managerPrefix{club.teamNumber, detail::ClubPrefix::kSecond, 0};
    put(bytes, kManagerBlock, managerPrefix);
    put(bytes, kManagerBlock + 12, kRatingBlock);

    // Player records with ordinary stats.
    for (std::uint32_t i = 0; i < kPlayerRecords; ++i) {
        const FilePosition at = club.squad.start + kFirstRecordOffset + i * kRecordSpacing;
        std::array<std::uint8_t, 16> record{club.teamNumber, detail::ClubPrefix::kSecond,
                                            static_cast<std::uint8_t>(i % 2 * 2)};
        // Fills what lies between the three prefix bytes and the last one with values from 20 to
        // 79: record 1, byte 3 gets 20 + (7 + 15) % 60 = 42.
        for (std::size_t s = 3; s < record.size() - 1; ++s) {
            record[s] = static_cast<std::uint8_t>(20 + (i * 7 + s * 5) % 60);
        }
        record.back() = static_cast<std::uint8_t>(SuperTeamEdit::kLastStatMin + (i * 3) % 30);
        put(bytes, at, record);
    }
    return bytes;
}

Result<void> SampleSave::write(const std::filesystem::path& path, const ClubEntry& club) {
    Result<void> made = detail::createNewFile(path, build(club));
    if (!made) {
        FileFailure failure = std::move(made).failure();
        failure.path = path;
        return failure;
    }
    return made;
}

}  // namespace talvane
