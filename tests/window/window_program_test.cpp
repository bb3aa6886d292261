// What the window's program makes of its arguments once --help and
// --version are answered: the saved game to open, or a usage error.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/window_program.h"

namespace talvane::common {
namespace {

// One row of the table: the arguments given to windowStart and everything that must come back. No
// row sets both savedGame and exitStatus, and with no arguments both stay empty.
struct StartCase {
    const char* what;
    std::vector<std::string> args;
    std::optional<std::filesystem::path> savedGame;
    std::optional<int> exitStatus;
    // Compared with the whole of err, so an empty string demands that nothing was written.
    const char* error;  // what err holds
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

class WindowStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(WindowStartTest, ReadsOneSavedGame) {
    const StartCase& c = GetParam();
    std::ostringstream err;
    const WindowStart start = windowStart(c.args, err);
    EXPECT_EQ(start.savedGame, c.savedGame);
    EXPECT_EQ(start.exitStatus, c.exitStatus);
    EXPECT_EQ(err.str(), c.error);
}

// The rows pin the edges of the parsing: a lone "-" is a name, while "--" is dropped and lets
// "-GAME.001" through as one. Both usage errors give status 2 and no saved game, although
// "GAME1.001" was among the arguments. The names become test name suffixes, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    WindowProgram, WindowStartTest,
    ::testing::Values(
        StartCase{"Nothing", {}, std::nullopt, std::nullopt, ""},
        StartCase{"ASavedGame", {"GAME1.001"}, std::filesystem::path("GAME1.001"), std::nullopt, ""},
        StartCase{"WithSpaces",
                  {"/home/p/My Saves/GAME1.001"},
                  std::filesystem::path("/home/p/My Saves/GAME1.001"),
                  std::nullopt,
                  ""},
        StartCase{"ADashIsAName", {"-"}, std::filesystem::path("-"), std::nullopt, ""},
        StartCase{"AfterTheEndOfOptions", {"--", "-GAME.001"}, std::filesystem::path("-GAME.001"), std::nullopt, ""},
        StartCase{"AnOption",
                  {"--backup", "GAME1.001"},
                  std::nullopt,
                  2,
                  "talvane: unknown option '--backup'\n(see 'talvane --help')\n"},
        StartCase{"TwoSavedGames",
                  {"GAME1.001", "GAME2.002"},
                  std::nullopt,
                  2,
                  "talvane: unexpected argument 'GAME2.002': give one saved game\n(see 'talvane --help')\n"}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace talvane::common
