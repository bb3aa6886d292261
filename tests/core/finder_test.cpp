#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/sample_save.h"
#include "core/saved_game_finder.h"
#include "core/testing/failing_system_call.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::SaveImage;
using testing::TempDir;

const fs::path kTactics = fs::path("Quarrow") / "Dugstone 97" / "Tactics";

// A sample saved game for the club at path, its folders made, changed at
// the given number of minutes after a fixed time.
void sample(const fs::path& path, std::string_view club, int minute) {
    fs::create_directories(path.parent_path());
    testing::writeFile(path, SampleSave::build(*ClubCatalogue::findClub(club)));
    // One base for every file, on a whole second: the files' times then lie
    // whole minutes apart, whenever each is made.
    static const auto base =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto when = base + std::chrono::minutes(minute);
    fs::last_write_time(path, when);
}

std::vector<std::string> fileNames(const SavedGameSearch& search) {
    std::vector<std::string> names;
    for (const FoundSavedGame& game : search.games) {
        names.push_back(pathToUtf8(game.path.filename()));
    }
    return names;
}

TEST(SavedGameFinder, FileNamesAreMatchedAsTheFileDialogMatchesThem) {
    struct Case {
        std::string_view name;
        std::string_view pattern;
        bool matches;
    };
    const Case cases[] = {
        {"GAME1.001", kSavedGamePattern, true},
        {"game9.009", kSavedGamePattern, true},
        {"X.00", kSavedGamePattern, true},
        {"a.b.007.bak", kSavedGamePattern, true},
        {"GAME1.010", kSavedGamePattern, false},
        {"GAME1001", kSavedGamePattern, false},
        {"GAME1.TXT", kSavedGamePattern, false},
        {"", kSavedGamePattern, false},
        {"Game.Sav", "*.SAV", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
        {"anything", "*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesFilePattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
    }
}

TEST(SavedGameFinder, BackupsAndCopiesInProgressAreNoSavedGames) {
    const std::pair<std::string_view, bool> cases[] = {
        {"GAME1.001", true},          {"game1.001.old", true},
        {"GAME1.001.bak.x", true},    {"GAME1.001.bak", false},
        {"GAME1.001.BAK", false},     {"GAME1.001.bak.1", false},
        {"GAME1.001.bak.999", false}, {"talvane-copy-a1B2c3.001", false},
        {"GAME1.TXT.bak", false},     {"GAME1.TXT", false},
    };
    for (const auto& [name, savedGame] : cases) {
        EXPECT_EQ(isSavedGameName(name), savedGame) << name;
    }
}

TEST(SavedGameFinder, ListsSavedGamesOnlyAndStartsTheDialogBesideOne) {
    TempDir dir;
    FinderEnvironment wine;
    wine.home = dir / "home";
    const fs::path tactics = wine.home / ".wine" / "drive_c" / "Program Files" / kTactics;
    const fs::path other = wine.home / ".wine" / "drive_c" / "GAMES" / "Tactics";
    sample(tactics / "GAME1.001", "Arsenal", 0);
    // Newer than the saved game, each of them, and none a saved game.
    sample(other / "GAME1.001.bak", "Arsenal", 1);
    sample(other / "GAME1.001.bak.2", "Arsenal", 2);
    testing::writeFile(other / "talvane-copy-Xy12ab.001", Bytes(SampleSave::kLength, 0));
    const std::string listing = "Patched 16\nTalvane undo listing, version 2\nwrite 10 1 (was 0)\n";
    testing::writeFile(other / "GAME1.001.undo", Bytes(listing.begin(), listing.end()));
    const std::string oldListing = "write 10 1 (was 0)\nWrites listed: 1\n";
    testing::writeFile(other / "undo.001", Bytes(oldListing.begin(), oldListing.end()));

    EXPECT_EQ(fileNames(SavedGameFinder::find(wine, {})), std::vector<std::string>{"GAME1.001"});
    const std::vector<fs::path> dirs{other};
    EXPECT_TRUE(SavedGameFinder::find(wine, dirs, false).games.empty());
    EXPECT_EQ(SavedGameFinder::dialogStartFolder({}, wine), tactics);
}

// A home folder with a Wine prefix of every kind the search knows, each
// holding a saved game of its own club.
class FakeHome : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.home = home();
        environment_.variables["WINEPREFIX"] = dir_ / "custom prefix";
        const std::vector<std::pair<fs::path, std::string_view>> prefixes{
            {dir_ / "custom prefix", "Arsenal"},
            {home() / ".wine", "Wolves"},
            {home() / "Games" / "dugstone-97", "QPR"},
            {home() / ".local/share/bottles/bottles/Dugstone", "Blacburn Rovers"},
            {home() / ".PlayOnLinux/wineprefix/Dugstone97", "Coventry"},
            {home() / ".steam/steam/steamapps/compatdata/4001/pfx", "Everton"},
            {home() / ".local/share/Steam/steamapps/compatdata/4002/pfx", "Chelsea"},
            {home() / ".cxoffice/Dugstone", "Liverpool"},
        };
        int minute = 0;
        for (const auto& [prefix, club] : prefixes) {
            // Program Files in half of them, Program Files (x86) in the others.
            const char* programs = minute % 2 == 0 ? "Program Files" : "Program Files (x86)";
            sample(prefix / "drive_c" / programs / kTactics / ("GAME" + std::to_string(minute + 1) + ".001"), club,
                   minute);
            ++minute;
        }
    }
    [[nodiscard]] fs::path home() const { return dir_ / "home"; }
    [[nodiscard]] fs::path tactics(const fs::path& prefix) const {
        return prefix / "drive_c" / "Program Files" / kTactics;
    }
    // Where ~/.wine's saved game GAME2.001 lies.
    [[nodiscard]] fs::path wineTactics() const {
        return home() / ".wine" / "drive_c" / "Program Files (x86)" / kTactics;
    }

    TempDir dir_;
    FinderEnvironment environment_;
};

TEST_F(FakeHome, FindsTheSavedGamesOfEveryKindOfWinePrefixNewestFirst) {
    // Files that are no saved games, and one Tactics folder that is no folder.
    std::ofstream(wineTactics() / "NOTES.TXT") << "not a saved game";
    fs::create_directories(wineTactics() / "OLD.001");
    fs::create_directories(home() / "Games" / "other game" / "drive_c" / "Program Files" / "Quarrow" / "Dugstone 97");
    std::ofstream(home() / "Games" / "other game" / "drive_c" / "Program Files" / kTactics) << "a file";

    const SavedGameSearch search = SavedGameFinder::find(environment_, {});
    EXPECT_TRUE(search.problems.empty());
    EXPECT_EQ(fileNames(search), (std::vector<std::string>{"GAME8.001", "GAME7.001", "GAME6.001", "GAME5.001",
                                                           "GAME4.001", "GAME3.001", "GAME2.001", "GAME1.001"}));
    std::vector<std::string_view> clubs;
    for (const FoundSavedGame& game : search.games) {
        EXPECT_EQ(game.size, SampleSave::kLength);
        EXPECT_FALSE(game.unreadable);
        ASSERT_EQ(game.managed.size(), 1U) << pathToUtf8(game.path);
        EXPECT_TRUE(game.managed[0].moneyFound);
        clubs.push_back(game.managed[0].club.name);
    }
    EXPECT_EQ(clubs, (std::vector<std::string_view>{"Liverpool", "Chelsea", "Everton", "Coventry", "Blacburn Rovers",
                                                    "QPR", "Wolves", "Arsenal"}));
    // Newest first, to the second.
    EXPECT_EQ(search.games[0].modified - search.games[1].modified, std::chrono::seconds(60));

    // Asked for the newest three, as the File menu asks, it reads and lists
    // those alone, the same as the whole search does.
    const std::vector<FoundSavedGame> newest = SavedGameFinder::savedGamesNewestFirst(environment_, 3);
    ASSERT_EQ(newest.size(), 3U);
    for (std::size_t i = 0; i < newest.size(); ++i) {
        EXPECT_EQ(newest[i].path, search.games[i].path);
        ASSERT_EQ(newest[i].managed.size(), 1U);
        EXPECT_EQ(newest[i].managed[0].club.name, clubs[i]);
    }
    EXPECT_TRUE(SavedGameFinder::savedGamesNewestFirst(environment_, 0).empty());
}

TEST_F(FakeHome, TellsWhatEachSavedGameHolds) {
    const fs::path folder = wineTactics();
    // Cash already given (no first-time saved game), two managed clubs, and
    // a file too short for the ownership window.
    const ClubEntry wolves = *ClubCatalogue::findClub("Wolves");
    SaveImage spent(SampleSave::kLength);
    spent.put(1, SampleSave::build(wolves));
    spent.put(wolves.moneyStart + SampleSave::kMoneyOffset, {0});
    testing::writeFile(folder / "SPENT.001", spent.bytes());
    SaveImage two(SampleSave::kLength);
    two.put(1, SampleSave::build(wolves));
    two.put(SampleSave::kManagerBlock + 300,
            testing::slice(SampleSave::build(*ClubCatalogue::findClub("Arsenal")), SampleSave::kManagerBlock, 23));
    testing::writeFile(folder / "TWO.002", two.bytes());
    testing::writeFile(folder / "SHORT.003", Bytes(100, 7));

    std::map<std::string, const FoundSavedGame*> byName;
    const SavedGameSearch search = SavedGameFinder::find(environment_, {});
    for (const FoundSavedGame& game : search.games) {
        byName[pathToUtf8(game.path.filename())] = &game;
    }
    ASSERT_EQ(byName.size(), 11U);
    ASSERT_EQ(byName["SPENT.001"]->managed.size(), 1U);
    EXPECT_FALSE(byName["SPENT.001"]->managed[0].moneyFound);
    ASSERT_EQ(byName["TWO.002"]->managed.size(), 2U);
    EXPECT_EQ(byName["TWO.002"]->managed[0].club.name, "Arsenal");
    EXPECT_EQ(byName["TWO.002"]->managed[1].club.name, "Wolves");
    EXPECT_TRUE(byName["SHORT.003"]->managed.empty());
    EXPECT_EQ(byName["SHORT.003"]->size, 100U);
    EXPECT_FALSE(byName["SHORT.003"]->unreadable);
}

TEST_F(FakeHome, SearchesEachDirToABoundedDepthAndOnlyOnce) {
    const fs::path games = dir_ / "copies";
    fs::path deep = games;
    for (int level = 0; level <= SavedGameFinder::kDirectoryDepth + 1; ++level) {
        sample(deep / ("LEVEL" + std::to_string(level) + ".001"), "Arsenal", 100 + level);
        deep /= "sub";
    }
    const std::vector<fs::path> dirs{games, home() / ".wine", dir_ / "missing"};
    const SavedGameSearch search = SavedGameFinder::find(environment_, dirs, false);
    std::vector<std::string> names = fileNames(search);
    std::vector<std::string> expected;
    for (int level = SavedGameFinder::kDirectoryDepth; level >= 0; --level) {
        expected.push_back("LEVEL" + std::to_string(level) + ".001");
    }
    expected.emplace_back("GAME2.001");  // from the DIR ~/.wine, its Tactics folder five levels down
    EXPECT_EQ(names, expected);
    ASSERT_EQ(search.problems.size(), 1U);
    EXPECT_EQ(search.problems[0].path, dir_ / "missing");

    // With the default folders too, ~/.wine's saved game is listed once.
    const SavedGameSearch both = SavedGameFinder::find(environment_, dirs);
    EXPECT_EQ(both.games.size(), expected.size() + 7);
    EXPECT_EQ(std::ranges::count(fileNames(both), "GAME2.001"), 1);
}

// The search and the file layer name a file by the same identity, and the
// search finds what it finds whether the system answers its newer question
// for a file's facts or only the older one.
TEST_F(FakeHome, NamesEachSavedGameAsTheFileLayerDoesWithOrWithoutStatx) {
    const SavedGameSearch plain = SavedGameFinder::find(environment_, {});
    ASSERT_EQ(plain.games.size(), 8U);
    for (const FoundSavedGame& game : plain.games) {
        const Result<SavedGameFile> opened = SavedGameFile::open(game.path, AccessMode::DryRun);
        ASSERT_TRUE(opened) << opened.failure().reason;
        EXPECT_EQ(game.identity, opened->identity()) << pathToUtf8(game.path);
    }
#ifdef __linux__
    // An old kernel or an emulator without statx, and a sandbox that forbids it.
    for (const int error : {ENOSYS, EPERM}) {
        const talvane::testing::FailingSystemCall failing(SystemCall::Statx, error);
        const SavedGameSearch search = SavedGameFinder::find(environment_, {});
        ASSERT_EQ(fileNames(search), fileNames(plain)) << "statx failing with " << error;
        for (std::size_t i = 0; i < search.games.size(); ++i) {
            EXPECT_EQ(search.games[i].identity, plain.games[i].identity);
            EXPECT_EQ(search.games[i].modified, plain.games[i].modified);
            EXPECT_EQ(search.games[i].size, plain.games[i].size);
            ASSERT_EQ(search.games[i].managed.size(), 1U);
        }
        const Result<SavedGameFile> opened = SavedGameFile::open(plain.games[0].path, AccessMode::DryRun);
        ASSERT_TRUE(opened) << opened.failure().reason;
        EXPECT_EQ(opened->identity(), plain.games[0].identity);
    }
    // The older call is the one asked then: where it fails too, nothing is
    // known of any file.
    const talvane::testing::FailingSystemCall noStatx(SystemCall::Statx, ENOSYS);
    const talvane::testing::FailingSystemCall noStat(SystemCall::Stat, EIO);
    EXPECT_TRUE(SavedGameFinder::find(environment_, {}).games.empty());
    const Result<SavedGameFile> opened = SavedGameFile::open(plain.games[0].path, AccessMode::DryRun);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().reason, "cannot be examined: Input/output error");
#endif
}

#ifndef _WIN32
bool isRoot() {
    return ::geteuid() == 0;
}

TEST_F(FakeHome, FollowsNoLinkOutOfAPrefixAndPassesOverUnreadableFolders) {
    const fs::path outside = dir_ / "outside";
    sample(outside / kTactics / "AWAY.001", "Arsenal", 200);
    const fs::path wine = home() / ".wine";
    // A saved game linked in from outside the prefix, and one linked from
    // inside it.
    fs::create_symlink(outside / kTactics / "AWAY.001", wineTactics() / "LINKED.001");
    sample(wine / "drive_c" / "elsewhere" / "INSIDE.001", "Arsenal", 201);
    fs::create_symlink(wine / "drive_c" / "elsewhere" / "INSIDE.001", wineTactics() / "INLINK.001");
    // A whole Tactics folder that is a link out of its prefix.
    const fs::path bottle = home() / ".cxoffice" / "Linked";
    fs::create_directories(bottle / "drive_c" / "Program Files" / "Quarrow" / "Dugstone 97");
    fs::create_symlink(outside / kTactics, tactics(bottle));
    // A prefix that cannot be read.
    const fs::path locked = home() / "Games" / "locked";
    sample(tactics(locked) / "LOCKED.001", "Arsenal", 202);
    fs::permissions(tactics(locked), fs::perms::none);

    const SavedGameSearch search = SavedGameFinder::find(environment_, {});
    fs::permissions(tactics(locked), fs::perms::owner_all);
    const std::vector<std::string> names = fileNames(search);
    EXPECT_EQ(std::ranges::count(names, "AWAY.001"), 0);
    EXPECT_EQ(std::ranges::count(names, "LINKED.001"), 0);
    EXPECT_EQ(std::ranges::count(names, "INLINK.001"), 1);
    // Root reads the locked folder all the same; anyone else passes over it.
    EXPECT_EQ(std::ranges::count(names, "LOCKED.001"), isRoot() ? 1 : 0);
    EXPECT_EQ(std::ranges::count(names, "GAME1.001"), 1);
    EXPECT_TRUE(search.problems.empty());

    // A DIR of its own: the same rule, with DIR as the boundary.
    const SavedGameSearch dir = SavedGameFinder::find(environment_, std::vector{wineTactics()}, false);
    EXPECT_EQ(fileNames(dir), (std::vector<std::string>{"GAME2.001"}));
}
#endif

TEST(SavedGameFinder, WindowsFoldersAndVirtualStoreCopies) {
    TempDir dir;
    FinderEnvironment windows;
    windows.windows = true;
    windows.home = dir / "Users" / "player";
    windows.variables = {{"ProgramFiles", dir / "Program Files"},
                         {"ProgramFiles(x86)", dir / "Program Files (x86)"},
                         {"LOCALAPPDATA", dir / "Users" / "player" / "AppData" / "Local"}};
    const fs::path store = dir / "Users" / "player" / "AppData" / "Local" / "VirtualStore";
    const fs::path x86 = windows.variables["ProgramFiles(x86)"];
    sample(x86 / kTactics / "GAME1.001", "Arsenal", 1);
    sample(store / x86.relative_path() / kTactics / "GAME2.002", "Wolves", 2);
    // A Wine prefix in the home folder is no place to look on Windows.
    sample(windows.home / ".wine" / "drive_c" / "Program Files" / kTactics / "GAME3.003", "QPR", 3);

    EXPECT_EQ(fileNames(SavedGameFinder::find(windows, {})), (std::vector<std::string>{"GAME2.002", "GAME1.001"}));
    const auto folders = SavedGameFinder::tacticsFolders(windows);
    ASSERT_EQ(folders.size(), 2U);
    EXPECT_EQ(folders[0].folder, x86 / kTactics);
    EXPECT_EQ(folders[1].folder, store / x86.relative_path() / kTactics);
}

TEST(SavedGameFinder, TheFileDialogStartsInTheFixedFolderElseTheFirstTacticsFolder) {
    TempDir dir;
    const fs::path fixed = dir / "C" / "Program Files" / kTactics;
    const fs::path x86 = dir / "C" / "Program Files (x86)";
    FinderEnvironment windows;
    windows.windows = true;
    windows.variables = {{"ProgramFiles", dir / "C" / "Program Files"}, {"ProgramFiles(x86)", x86}};
    FinderEnvironment wine;
    wine.home = dir / "home";
    const fs::path prefix = wine.home / "Games" / "dugstone";

    EXPECT_EQ(SavedGameFinder::dialogStartFolder(fixed, windows), std::nullopt);
    EXPECT_EQ(SavedGameFinder::dialogStartFolder(fixed, wine), std::nullopt);

    fs::create_directories(x86 / kTactics);
    fs::create_directories(prefix / "drive_c" / "Program Files (x86)" / kTactics);
    EXPECT_EQ(SavedGameFinder::dialogStartFolder(fixed, windows), x86 / kTactics);
    EXPECT_EQ(SavedGameFinder::dialogStartFolder(fixed, wine), prefix / "drive_c" / "Program Files (x86)" / kTactics);
    EXPECT_EQ(SavedGameFinder::dialogStartFolder({}, wine), prefix / "drive_c" / "Program Files (x86)" / kTactics);

    fs::create_directories(fixed);
    EXPECT_EQ(SavedGameFinder::dialogStartFolder(fixed, windows), fixed);
    EXPECT_EQ(SavedGameFinder::dialogStartFolder(fixed, wine), fixed);
}

}  // namespace
}  // namespace talvane
