// The fixed table of the four divisions and their 92 clubs: each club's money
// signature and money window, team number and squad window in the saved game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/saved_game_file.h"

namespace talvane {

enum class Division { PremierLeague, FirstDivision, SecondDivision, ThirdDivision };

inline constexpr std::array kDivisions{Division::PremierLeague, Division::FirstDivision, Division::SecondDivision,
                                       Division::ThirdDivision};

// The division's plain name: "Premier League", "First Division", ...
std::string_view divisionName(Division division);

// The seven bytes of a club's money record, in file order.
using CashSignature = std::array<std::uint8_t, 7>;

// The window of the file in which the club's player records lie.
struct SquadWindow {
    FilePosition start = 0;
    FilePosition end = 0;
};

struct ClubEntry {
    std::string_view name;
    Division division = Division::PremierLeague;
    CashSignature moneySignature{};
    FilePosition moneyStart = 0;
    FilePosition moneyEnd = 0;
    std::uint8_t teamNumber = 0;
    SquadWindow squad;
};

class ClubCatalogue {
public:
    // Every club, in table order.
    static std::span<const ClubEntry> all();
    // The division's club names, in table order (also alphabetical).
    static std::vector<std::string_view> clubsOf(Division division);
    // The club whose name equals the text exactly (case-sensitive, whole
    // text), or none.
    static std::optional<ClubEntry> findClub(std::string_view text);
};

}  // namespace talvane
