/*
 * Checks the built-in club table against rules held separately here, one row of rules per
 * division. The first test walks every club and checks its signature bytes, team number and window
 * lengths against its division's row. The others check the order of each division's list, exact
 * name lookup, and the values of single clubs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/club_catalogue.h"

namespace talvane {
namespace {

struct DivisionRules {
    Division division;
    std::size_t clubs;
    std::uint8_t firstTeam;
    std::uint8_t signatureFirst;
    std::uint8_t signatureLast;
};

// Rows must stand in the order of the Division values, because the first test uses the division as
// an index. The team number ranges adjoin: 45 to 64, 65 to 88, 89 to 112 and 113 to 136, which
// makes 92 clubs.
constexpr DivisionRules kRules[] = {
    {Division::PremierLeague, 20, 45, 49, 78},
    {Division::FirstDivision, 24, 65, 24, 77},
    {Division::SecondDivision, 24, 89, 24, 77},
    {Division::ThirdDivision, 24, 113, 24, 77},
};

TEST(ClubCatalogue, EveryRowKeepsTheRulesOfItsDivision) {
    ASSERT_EQ(ClubCatalogue::all().size(), 92U);
    std::set<std::string_view> names;
    for (const ClubEntry& club : ClubCatalogue::all()) {
        SCOPED_TRACE(std::string(club.name));
        EXPECT_TRUE(names.insert(club.name).second) << "duplicate name";
        const auto& rules = kRules[static_cast<std::size_t>(club.division)];
        EXPECT_EQ(club.moneySignature[0], rules.signatureFirst);
        EXPECT_EQ(club.moneySignature[1], 50);
        EXPECT_EQ(club.moneySignature[2], 1);
        EXPECT_EQ(club.moneySignature[6], rules.signatureLast);
        EXPECT_GE(club.teamNumber, rules.firstTeam);
        // The upper bound is exclusive: 45 + 20 gives 65, which is already the next division's
        // first number.
        EXPECT_LT(club.teamNumber, rules.firstTeam + rules.clubs);
        const auto moneySpan = club.moneyEnd - club.moneyStart;
        EXPECT_GE(moneySpan, 500U);
        EXPECT_LE(moneySpan, 2500U);
        const auto squadSpan = club.squad.end - club.squad.start;
        // Two clubs have longer squad windows than the usual 30,000 positions.
        const FilePosition expectedSpan = club.name == "Southend United" ? 40'000
                                          : club.name == "Bournemouth"   ? 31'000
                                                                         : 30'000;
        EXPECT_EQ(squadSpan, expectedSpan);
    }
}

TEST(ClubCatalogue, DivisionsListTheirClubsInTableOrder) {
    for (const auto& rules : kRules) {
        const auto names = ClubCatalogue::clubsOf(rules.division);
        EXPECT_EQ(names.size(), rules.clubs) << divisionName(rules.division);
        // Equal neighbours would pass here; the first test is what rules out duplicate names.
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << divisionName(rules.division);
    }
    const auto premier = ClubCatalogue::clubsOf(Division::PremierLeague);
    EXPECT_EQ(premier[0], "Arsenal");
    EXPECT_EQ(premier[1], "Aston Villa");
    EXPECT_EQ(premier[2], "Blacburn Rovers");
    EXPECT_EQ(ClubCatalogue::clubsOf(Division::ThirdDivision).back(), "Wigan Athletic");
}

TEST(ClubCatalogue, FindClubMatchesTheWholeNameExactly) {
    const auto blackburn = ClubCatalogue::findClub("Blacburn Rovers");
    ASSERT_TRUE(blackburn);
    EXPECT_EQ(blackburn->teamNumber, 45);
    EXPECT_EQ(blackburn->moneySignature, (CashSignature{49, 50, 1, 32, 188, 62, 78}));
    EXPECT_EQ(blackburn->moneyStart, 234000U);
    EXPECT_EQ(blackburn->moneyEnd, 235500U);
    EXPECT_EQ(blackburn->squad.start, 259000U);

    // Near misses in spelling, case, spaces and length, and the empty name, must find nothing.
    for (const char* text : {"Blackburn Rovers", "blacburn rovers", "Arsenal ", " Arsenal", "Arsena", "", "ARSENAL"}) {
        EXPECT_FALSE(ClubCatalogue::findClub(text)) << '"' << text << '"';
    }
}

TEST(ClubCatalogue, WolvesSquadWindowSpansLikeItsDivision) {
    const auto wolves = ClubCatalogue::findClub("Wolves");
    ASSERT_TRUE(wolves);
    // 88 is the last number of the range 65 to 88.
    EXPECT_EQ(wolves->teamNumber, 88);
    EXPECT_EQ(wolves->squad.start, 489000U);
    EXPECT_EQ(wolves->squad.end, 519000U);
}

}  // namespace
}  // namespace talvane
