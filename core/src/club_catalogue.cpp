/*
 * Holds a fixed table of 92 clubs with the positions and signatures that belong to each one's data
 * in a saved game, and answers lookups by division or by name. Rows are grouped by division, 20
 * clubs in the first group and 24 in each of the others, and run alphabetically within a group.
 * The file has another order: money and squad windows rise with the team number, which runs from
 * 45 to 136 without a gap. The lookups read the same constant table and change nothing, so they
 * can be called in any order.
 */
#include "core/club_catalogue.h"

#include <algorithm>

namespace talvane {
namespace {

using enum Division;

// Name, division, money signature, money window, team number, squad window.
// Every club's squad window spans 30,000 positions except Southend United
// (40,000) and Bournemouth (31,000). The Wolves' window is taken to span
// 30,000 positions like the rest of its division.
constexpr std::array<ClubEntry, 92> kClubs{{
    {"Arsenal", PremierLeague, {49, 50, 1, 24, 13, 143, 78}, 279500, 280300, 53, {304000, 334000}},
    {"Aston Villa", PremierLeague, {49, 50, 1, 40, 107, 110, 78}, 273500, 274100, 52, {298000, 328000}},
    {"Blacburn Rovers", PremierLeague, {49, 50, 1, 32, 188, 62, 78}, 234000, 235500, 45, {259000, 289000}},
    {"Chelsea", PremierLeague, {49, 50, 1, 40, 107, 110, 78}, 297200, 298500, 56, {322000, 352000}},
    {"Coventry", PremierLeague, {49, 50, 1, 24, 13, 15, 78}, 320900, 321800, 60, {345000, 375000}},
    {"Derby County", PremierLeague, {49, 50, 1, 24, 13, 15, 78}, 337500, 338500, 63, {362000, 392000}},
    {"Everton", PremierLeague, {49, 50, 1, 40, 107, 110, 78}, 240500, 241200, 46, {265000, 295000}},
    {"Leeds United", PremierLeague, {49, 50, 1, 32, 188, 62, 78}, 261500, 262200, 50, {286000, 316000}},
    {"Leicester", PremierLeague, {49, 50, 1, 24, 13, 15, 78}, 342500, 343500, 64, {367000, 397000}},
    {"Liverpool", PremierLeague, {49, 50, 1, 94, 208, 178, 78}, 256000, 257000, 49, {280000, 310000}},
    {"Manchester United", PremierLeague, {49, 50, 1, 94, 208, 178, 78}, 245500, 246300, 47, {270000, 300000}},
    {"Middlesbrough", PremierLeague, {49, 50, 1, 32, 188, 62, 78}, 302500, 303300, 57, {327000, 357000}},
    {"Newcastle United", PremierLeague, {49, 50, 1, 24, 13, 143, 78}, 268000, 269000, 51, {292000, 322000}},
    {"Nottingham Forest", PremierLeague, {49, 50, 1, 40, 107, 110, 78}, 250700, 251500, 48, {275000, 305000}},
    {"Sheffield Wednesday", PremierLeague, {49, 50, 1, 156, 228, 38, 78}, 315000, 315500, 59, {339000, 369000}},
    {"Southampton", PremierLeague, {49, 50, 1, 24, 13, 15, 78}, 326700, 327300, 61, {351000, 381000}},
    {"Sunderland", PremierLeague, {49, 50, 1, 24, 13, 15, 78}, 332300, 333200, 62, {357000, 387000}},
    {"Tottenham", PremierLeague, {49, 50, 1, 40, 107, 110, 78}, 285000, 287000, 54, {309000, 339000}},
    {"West Ham United", PremierLeague, {49, 50, 1, 24, 13, 15, 78}, 291800, 292500, 55, {316000, 346000}},
    {"Wimbledon", PremierLeague, {49, 50, 1, 156, 228, 38, 78}, 308500, 309300, 58, {333000, 363000}},
    {"Barnsley", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 400000, 401000, 75, {425000, 455000}},
    {"Birmingham City", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 368000, 369000, 69, {393000, 423000}},
    {"Bolton Wanderers", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 352700, 353500, 66, {377000, 407000}},
    {"Bradford City", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 405700, 406300, 76, {430000, 460000}},
    {"Charlton Athletic", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 410500, 411500, 77, {435000, 465000}},
    {"Crystal Palace", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 374000, 375100, 70, {399000, 429000}},
    {"Grimsby Town", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 379300, 380300, 71, {404000, 434000}},
    {"Huddersfield Town", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 384700, 385300, 72, {409000, 439000}},
    {"Ipswich Town", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 389300, 390100, 73, {414000, 444000}},
    {"Manchester City", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 357700, 358500, 67, {382000, 412000}},
    {"Norwich City", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 415500, 416300, 78, {440000, 470000}},
    {"Oldham Athletic", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 420000, 421000, 79, {444000, 474000}},
    {"Oxford United", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 440000, 441000, 83, {464000, 494000}},
    {"Port Vale", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 424700, 425400, 80, {449000, 479000}},
    {"Portsmouth", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 429400, 430200, 81, {454000, 484000}},
    {"QPR", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 347500, 348500, 65, {372000, 402000}},
    {"Reading", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 434700, 435600, 82, {459000, 489000}},
    {"Sheffield United", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 444300, 445300, 84, {469000, 499000}},
    {"Southend United", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 363100, 364200, 68, {388000, 428000}},
    {"Stoke City", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 449800, 450500, 85, {474000, 504000}},
    {"Swindon Town", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 394700, 395500, 74, {419000, 449000}},
    {"Tranmere Rovers", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 454200, 455300, 86, {479000, 509000}},
    {"WBA", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 459300, 460500, 87, {484000, 514000}},
    {"Wolves", FirstDivision, {24, 50, 1, 32, 188, 190, 77}, 464000, 465000, 88, {489000, 519000}},
    {"Blackpool", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 469000, 470700, 89, {494000, 524000}},
    {"Bournemouth", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 473800, 475300, 90, {499000, 530000}},
    {"Brentford", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 479500, 481000, 91, {504000, 534000}},
    {"Bristol City", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 484000, 485500, 92, {509000, 539000}},
    {"Bristol Rovers", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 488800, 490200, 93, {514000, 544000}},
    {"Burnley", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 493500, 496000, 94, {519000, 549000}},
    {"Bury", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 499500, 500500, 95, {524000, 554000}},
    {"Chesterfield", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 504800, 505800, 96, {529000, 559000}},
    {"Crewe Alexander", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 509000, 510500, 97, {534000, 564000}},
    {"Gillingham", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 514500, 515800, 98, {539000, 569000}},
    {"Luton Town", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 519000, 520600, 99, {544000, 574000}},
    {"Millwall", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 525500, 526800, 100, {550000, 580000}},
    {"Notts County", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 530800, 531800, 101, {555000, 585000}},
    {"Peterborough", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 535000, 536600, 102, {560000, 590000}},
    {"Plymouth", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 540900, 542000, 103, {565000, 595000}},
    {"Preston", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 545500, 546800, 104, {570000, 600000}},
    {"Rotherham United", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 550800, 551800, 105, {575000, 605000}},
    {"Shrewsbury Town", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 555300, 556700, 106, {580000, 610000}},
    {"Stockport City", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 560000, 561500, 107, {585000, 615000}},
    {"Walsall", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 565500, 566800, 108, {590000, 620000}},
    {"Watford", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 570300, 571300, 109, {595000, 625000}},
    {"Wrexham", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 575500, 576800, 110, {600000, 630000}},
    {"Wycombe Wanderers", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 581400, 582500, 111, {606000, 636000}},
    {"York City", SecondDivision, {24, 50, 1, 164, 147, 86, 77}, 586500, 587600, 112, {611000, 641000}},
    {"Barnet", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 591800, 592800, 113, {616000, 646000}},
    {"Brighton", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 597000, 598200, 114, {622000, 652000}},
    {"Cambridge United", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 602000, 603200, 115, {627000, 657000}},
    {"Cardiff City", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 606700, 607800, 116, {631000, 661000}},
    {"Carlisle United", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 611500, 612500, 117, {636000, 666000}},
    {"Chester City", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 616300, 617500, 118, {641000, 671000}},
    {"Colchester United", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 621500, 622500, 119, {646000, 676000}},
    {"Darlington", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 625800, 627000, 120, {651000, 681000}},
    {"Doncaster Rovers", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 630800, 631800, 121, {655000, 685000}},
    {"Exeter City", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 635500, 636500, 122, {660000, 690000}},
    {"Fulham", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 640000, 641200, 123, {665000, 695000}},
    {"Hartlepool United", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 644800, 645800, 124, {669000, 699000}},
    {"Hereford United", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 649500, 650500, 125, {674000, 704000}},
    {"Hull City", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 654000, 655200, 126, {679000, 709000}},
    {"Leyton Orient", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 658800, 659800, 127, {683000, 713000}},
    {"Lincoln City", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 663500, 664500, 128, {688000, 718000}},
    {"Mansfield Town", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 668000, 669200, 129, {693000, 723000}},
    {"Northampton Town", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 672800, 673800, 130, {697000, 727000}},
    {"Rochdale", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 677300, 678300, 131, {702000, 732000}},
    {"Scarborough", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 681800, 683000, 132, {706000, 736000}},
    {"Scunthorpe United", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 686500, 687500, 133, {711000, 741000}},
    {"Swansea City", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 691400, 692500, 134, {716000, 746000}},
    {"Torquay United", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 696500, 697500, 135, {721000, 751000}},
    {"Wigan Athletic", ThirdDivision, {24, 50, 1, 24, 13, 15, 77}, 701000, 702200, 136, {726000, 756000}},
}};

}  // namespace

// Returns a view of a string literal, which stays valid for the whole run, so callers may keep it
// without copying. The texts are for display; the lookups below compare the enum value and do not
// use them.
std::string_view divisionName(Division division) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a division is added. A value outside the four falls through to the empty view
    // after the switch.
    switch (division) {
        // The enumerators can stand without "Division::" because of the using enum declaration in
        // the unnamed namespace above.
        case PremierLeague: return "Premier League";
        case FirstDivision: return "First Division";
        case SecondDivision: return "Second Division";
        case ThirdDivision: return "Third Division";
    }
    return {};
}

// Gives the rows in table order, so an index is not a team number: index 0 is Arsenal, whose team
// number is 53, while team number 45 sits at index 2. Code that needs the order of the file has to
// sort by team number or by window. The money signature does not single out a club either: the 24
// First Division rows share one signature, and only the money window tells them apart.
std::span<const ClubEntry> ClubCatalogue::all() {
    // The span refers to the table itself, without a copy. The table has static storage, so the
    // span and references into it stay valid until the program ends, and its const elements keep
    // callers from changing a row that the other lookups read.
    return kClubs;
}

// Walks the whole table and keeps the names whose row carries the division, so the result does not
// depend on the rows being grouped. PremierLeague gives 20 names and each other division 24; a
// value that no row carries gives an empty vector.
std::vector<std::string_view> ClubCatalogue::clubsOf(Division division) {
    std::vector<std::string_view> names;
    for (const ClubEntry& club : kClubs) {
        if (club.division == division) {
            // Rows are visited from first to last, so the names come out in table order,
            // alphabetical as the table stands. A row added out of place would show up out of
            // place here too. The vector belongs to the caller, but its views point at the table's
            // text, which outlives it.
            names.push_back(club.name);
        }
    }
    return names;
}

// Looks a club up by the name in its table row, the same text that clubsOf hands out, so a name
// taken from there is found again. The division is not needed, as no name occurs twice in the
// table.
std::optional<ClubEntry> ClubCatalogue::findClub(std::string_view text) {
    // The projection compares text with the name of each row, and the match is exact, including
    // case and spaces: "Wolves" is found, "wolves" is not, and "QPR" is known only in that short
    // form. Changing a name in the table therefore changes what callers have to pass. The search
    // is linear, which is little work for 92 rows.
    const auto* found = std::ranges::find(kClubs, text, &ClubEntry::name);
    // An unknown name is an ordinary outcome and gives an empty optional. The test has to come
    // before found is dereferenced, since the end of the array is not a row.
    if (found == kClubs.end()) {
        return std::nullopt;
    }
    // Returns a copy of the row, so the caller holds no pointer into the table. Its windows are
    // ranges to search, not exact places, and squad windows of neighbouring team numbers overlap:
    // positions 265000 to 289000 lie both in Blacburn Rovers' window, 259000 to 289000, and in
    // Everton's, 265000 to 295000. A position inside a squad window is therefore not enough to
    // tell whose data it is.
    return *found;
}

}  // namespace talvane
