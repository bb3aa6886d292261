// The saved-game search in homes laid out as each launcher lays out its Wine
// prefixes, and in hostile ones; the readers of the launchers' files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/launcher_configs.h"
#include "core/sample_save.h"
#include "core/saved_game_finder.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Relative, so that a test can hang it under whichever drive or prefix it needs.
const fs::path kTactics = fs::path("Quarrow") / "Dugstone 97" / "Tactics";

// Writes a save managed by the given club, making the folders above it first. The lookup is
// dereferenced unchecked, so the name must be one the catalogue knows.
void sample(const fs::path& path, std::string_view club) {
    fs::create_directories(path.parent_path());
    testing::writeFile(path, SampleSave::build(*ClubCatalogue::findClub(club)));
}

// Binary mode keeps line ends and zero bytes exactly as given. The stream is a temporary, so the
// file is flushed and closed before the function returns and a search can read it at once.
void text(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A path as a quoted string of Valve's key-value text or of JSON holds it:
// each backslash (Windows' separator) doubled.
std::string quoted(const fs::path& path) {
    std::string text;
    for (const char c : pathToUtf8(path)) {
        // For example, C:\Games becomes C:\\Games, while a path with forward slashes passes
        // through unchanged.
        text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return text;
}

fs::path programFiles(const fs::path& prefix) {
    return prefix / "drive_c" / "Program Files (x86)" / kTactics;
}

// A fake home and the environment that names it.
struct Home {
    // The constructor only names the home folder inside the temporary one and does not create it.
    // Tests can therefore put other folders beside the home, to show that a place was reached
    // through a setting and not by walking the home. Variables are set in the environment member,
    // not in the process.
    TempDir dir;
    FinderEnvironment environment;
    Home() { environment.home = dir / "home"; }
    [[nodiscard]] fs::path home() const { return environment.home; }
};

struct Layout {
    std::string_view name;
    // Lays the saved game out; gives the prefix it lies in (empty for none).
    std::function<fs::path(Home&)> make;
    // The label expected on the find. Flatpak and Snap copies have labels of their own, apart from
    // a plain install.
    std::string_view launcher;
};

// Each layout gets a fresh home holding one save managed by QPR, so exactly one find is expected,
// and its launcher and prefix show which rule led to it.
TEST(LauncherLayouts, EachLaunchersSavedGameIsFoundWithItsLauncherAndPrefix) {
    const Layout layouts[] = {
        {"Bottles as a Flatpak",
         [](Home& h) {
             const fs::path prefix = h.home() / ".var/app/com.usebottles.bottles/data/bottles/bottles/Dugstone";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Bottles (Flatpak)"},
        {"Bottles under XDG_DATA_HOME",
         [](Home& h) {
             // The data folder lies beside the home, so the save can be reached only by following
             // the variable.
             h.environment.variables["XDG_DATA_HOME"] = h.dir / "data";
             const fs::path prefix = h.dir / "data" / "bottles" / "bottles" / "Games";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Bottles"},
        {"Bottles' own bottles folder",
         [](Home& h) {
             // The setting names the folder that holds the bottles, not a bottle: the prefix is
             // the folder Dug one level below it.
             text(h.home() / ".local/share/bottles/data.yml", "custom_bottles_path: " + pathToUtf8(h.dir / "b") + "\n");
             const fs::path prefix = h.dir / "b" / "Dug";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Bottles"},
        {"Steam as a Flatpak",
         [](Home& h) {
             // The prefix is the pfx folder, not the numbered folder above it.
             const fs::path prefix =
                 h.home() / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/4001/pfx";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Steam (Flatpak)"},
        {"Steam as a Snap",
         [](Home& h) {
             const fs::path prefix = h.home() / "snap/steam/common/.local/share/Steam/steamapps/compatdata/4001/pfx";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Steam (Snap)"},
        {"Steam's second library",
         [](Home& h) {
             // The library lies outside the home and has a space in its name, so the quoted path
             // must be taken whole.
             const fs::path library = h.dir / "disk two" / "SteamLibrary";
             // Entry 0 is the default Steam folder, where this layout puts no save; entry 1 leads
             // to the library. The pair inside "apps" has the shape of a library entry in the
             // older form, a number followed by a string, but it is nested deeper and must not be
             // read as a folder.
             text(
                 h.home() / ".local/share/Steam/steamapps/libraryfolders.vdf",
                 "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + quoted(h.home()) +
                     "/.local/share/Steam\"\n\t\t\"apps\" { \"228980\" \"1\" }\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                     quoted(library) + "\"\n\t}\n}\n");
             const fs::path prefix = library / "steamapps" / "compatdata" / "2000001" / "pfx";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Steam"},
        {"a game in a Steam library, outside any prefix",
         [](Home& h) {
             // No drive_c lies above this save, so the find has a launcher but an empty prefix.
             sample(h.home() / ".steam/steam/steamapps/common/Dugstone 97/Tactics/GAME1.001", "QPR");
             return fs::path();
         },
         "Steam"},
        {"Heroic's default prefixes",
         [](Home& h) {
             // The prefix is the game's own folder below "default".
             const fs::path prefix = h.home() / "Games" / "Heroic" / "Prefixes" / "default" / "Dugstone 97";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Heroic"},
        {"a Proton prefix that Heroic's game settings name",
         [](Home& h) {
             h.environment.variables["XDG_CONFIG_HOME"] = h.dir / "config";
             // The settings name the folder above pfx, and the find must report pfx itself as the
             // prefix, since that is where drive_c lies.
             const fs::path proton = h.dir / "proton prefixes" / "Dugstone";
             text(h.dir / "config/heroic/GamesConfig/1207658924.json",
                  "{\n  \"1207658924\": {\n    \"autoInstallDxvk\": true,\n    \"winePrefix\": \"" + quoted(proton) +
                      "\",\n    \"wineVersion\": {\"type\": \"proton\"}\n  }\n}\n");
             sample(programFiles(proton / "pfx") / "GAME1.001", "QPR");
             return proton / "pfx";
         },
         "Heroic"},
        {"the prefix a Lutris game's configuration names",
         [](Home& h) {
             // The prefix lies outside the home, so only the configuration leads to it. Its value
             // stands in single quotes, which must be stripped before the path is used.
             const fs::path prefix = h.dir / "wine" / "dugstone";
             text(h.home() / ".local/share/lutris/games/dugstone-97-1700000000.yml",
                  "game:\n  exe: " + pathToUtf8(prefix) + "/drive_c/GAMES/DUG.EXE\n  prefix: '" + pathToUtf8(prefix) +
                      "'\nsystem: {}\nwine:\n  version: lutris-7.2\n");
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Lutris"},
        {"Lutris' own install folder",
         [](Home& h) {
             // The ~ has to be expanded to the fake home. The setting names the folder that holds
             // the installs, and each game's folder in it is a prefix.
             text(h.home() / ".config/lutris/system.yml", "system:\n  game_path: ~/LutrisGames\n");
             const fs::path prefix = h.home() / "LutrisGames" / "dugstone-97";
             sample(programFiles(prefix) / "GAME1.001", "QPR");
             return prefix;
         },
         "Lutris"},
        {"the game in C:\\GAMES, made in capitals",
         [](Home& h) {
             const fs::path prefix = h.home() / ".wine";
             // The folder names must match without regard to case, since Linux file systems
             // usually tell TACTICS from Tactics while Windows programs do not.
             sample(prefix / "drive_c" / "GAMES" / "QUARROW" / "DUGSTONE 97" / "TACTICS" / "GAME1.001", "QPR");
             return prefix;
         },
         "Wine"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Home h;
        // Some layouts put nothing in the home, such as the one with XDG_DATA_HOME, so it is made
        // here for them all.
        fs::create_directories(h.home());
        const fs::path prefix = layout.make(h);
        const SavedGameSearch search = SavedGameFinder::find(h.environment, {});
        // A failed ASSERT leaves the whole test, not just this round, so the layouts after a
        // failing one are not tried. It also guards the access to games[0] below.
        ASSERT_EQ(search.games.size(), 1U);
        const FoundSavedGame& game = search.games[0];
        EXPECT_EQ(game.path.filename(), "GAME1.001");
        ASSERT_EQ(game.managed.size(), 1U);
        EXPECT_EQ(game.managed[0].club.name, "QPR");
        EXPECT_EQ(game.launcher, layout.launcher);
        // The finder reports the prefix with links resolved, so the expected path is resolved as
        // well. The empty path is compared as it is, because fs::canonical throws for a path that
        // does not exist.
        EXPECT_EQ(game.prefix, prefix.empty() ? prefix : fs::canonical(prefix));
        // The shorter entry point must find the same single save from the same environment.
        EXPECT_EQ(SavedGameFinder::savedGamesNewestFirst(h.environment).size(), 1U);
    }
}

#ifndef _WIN32
// The drives of a prefix as Wine maps them: C: and D:, and Z: (the root
// folder) and H: (the home folder), which are never walked.
TEST(LauncherLayouts, EveryDriveThePrefixMapsButTheRootAndHomeFolders) {
    Home h;
    const fs::path wine = h.home() / ".wine";
    // The disc lies outside both the prefix and the home, so only the link for D: leads to it.
    const fs::path disc = h.dir / "cd-rom";
    sample(programFiles(wine) / "GAME1.001", "QPR");
    // Lower-case folder and file names must match too.
    sample(disc / "Dugstone" / "tactics" / "game2.002", "Wolves");
    // Found only through H:, which must not be walked.
    sample(h.home() / "stray" / "Tactics" / "GAME3.003", "Arsenal");
    fs::create_directories(wine / "dosdevices");
    // A relative link is resolved from the folder that holds it, so this one leads to drive_c
    // beside dosdevices. C: is thus reachable in two ways but must be walked once.
    fs::create_directory_symlink("../drive_c", wine / "dosdevices" / "c:");
    fs::create_directory_symlink(disc, wine / "dosdevices" / "d:");
    fs::create_directory_symlink("/", wine / "dosdevices" / "z:");
    fs::create_directory_symlink(h.home(), wine / "dosdevices" / "h:");
    // The name has two colons, so it is no drive letter, and its target is a device, not a folder.
    fs::create_symlink("/dev/null", wine / "dosdevices" / "d::");
    // A drive that leads nowhere, and one that leads to itself.
    fs::create_directory_symlink(h.dir / "gone", wine / "dosdevices" / "e:");
    // Resolving this link fails with a loop error, which must not end the search.
    fs::create_directory_symlink("f:", wine / "dosdevices" / "f:");

    const SavedGameSearch search = SavedGameFinder::find(h.environment, {});
    std::vector<fs::path> walked;
    for (const SearchPlace& place : search.looked) {
        walked.push_back(place.folder);
        EXPECT_EQ(place.launcher, "Wine");
        // The disc counts as part of the prefix that maps it, though it lies elsewhere.
        EXPECT_EQ(place.prefix, fs::canonical(wine));
    }
    // The comparison covers the order as well: C: before D:, with nothing for Z:, H:, E:, F: or
    // the device link.
    EXPECT_EQ(walked, (std::vector<fs::path>{fs::canonical(wine / "drive_c"), fs::canonical(disc)}));
    ASSERT_EQ(search.games.size(), 2U);
    std::vector<std::string> names{pathToUtf8(search.games[0].path.filename()),
                                   pathToUtf8(search.games[1].path.filename())};
    // Sorted because the order of the finds is not under test here. Capitals sort before small
    // letters, so GAME1.001 comes first.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"GAME1.001", "game2.002"}));
}

// One real save lies among links that would make a careless walk endless, take it out of the
// prefix or list the save twice.
TEST(LauncherLayouts, LinkLoopsAndLinksOutOfThePrefixLeadNowhere) {
    Home h;
    const fs::path wine = h.home() / ".wine";
    const fs::path tactics = programFiles(wine);
    sample(tactics / "GAME1.001", "QPR");
    sample(h.dir / "outside" / "Tactics" / "AWAY.001", "Wolves");
    // Leads back to the folder that holds it, so following it would give loop/loop/loop and so on.
    fs::create_directory_symlink(wine / "drive_c", wine / "drive_c" / "loop");
    // From inside Program Files (x86), ../.. is the prefix itself, one level above drive_c.
    fs::create_directory_symlink("../..", wine / "drive_c" / "Program Files (x86)" / "up");
    fs::create_directory_symlink("self", wine / "drive_c" / "self");
    // A Tactics folder that is a link out of the prefix, another that stays in.
    fs::create_directories(wine / "drive_c" / "Other");
    // Followed, this link would add AWAY.001 as a second find.
    fs::create_directory_symlink(h.dir / "outside" / "Tactics", wine / "drive_c" / "Other" / "Tactics");
    fs::create_directories(wine / "drive_c" / "Again");
    // The target lies inside the prefix but is the Tactics folder already found, so it must add
    // neither a second folder nor a second save.
    fs::create_directory_symlink(tactics, wine / "drive_c" / "Again" / "TACTICS");

    const SavedGameSearch search = SavedGameFinder::find(h.environment, {});
    ASSERT_EQ(search.games.size(), 1U);
    // The save is reported under its real folder, not under the Again/TACTICS link.
    EXPECT_EQ(search.games[0].path, tactics / "GAME1.001");
    EXPECT_EQ(SavedGameFinder::tacticsFolders(h.environment).size(), 1U);
}

// One good prefix lies in Steam's default folder, surrounded by broken files of three launchers.
// The search must still find its save and must gain nothing from the broken files.
TEST(LauncherLayouts, MalformedLauncherFilesAreSkipped) {
    Home h;
    const fs::path steam = h.home() / ".local/share/Steam";
    const fs::path good = steam / "steamapps/compatdata/1/pfx";
    sample(programFiles(good) / "GAME1.001", "QPR");
    const std::string junk("\"libraryfolders\" { \"1\" { \"path\" \"\x00\xff\\", 30);
    text(steam / "steamapps/libraryfolders.vdf", junk);
    // Steam's list is looked for in two places, and here neither copy can be parsed.
    text(steam / "config/libraryfolders.vdf", "}}}{{{\"");
    // In turn: a list never closed, bytes that are not UTF-8 with a zero among them (hence the
    // explicit length of 5), a quote never closed, and a relative path, which cannot name a
    // prefix.
    for (const std::string_view yml :
         {std::string_view("prefix: [\n  - a\n"), std::string_view("\xff\xfe\x00p:", 5),
          std::string_view("game:\n  prefix: \"never closed\n"), std::string_view("prefix: relative/folder\n")}) {
        // The counter keeps its value between rounds, so the texts get files of their own instead
        // of overwriting one another.
        static int n = 0;
        text(h.home() / ".config/lutris/games" / ("bad" + std::to_string(++n) + ".yml"), yml);
    }
    // One very long line made of nothing but key separators.
    text(h.home() / ".config/lutris/system.yml", std::string(100000, ':'));
    text(h.home() / ".config/heroic/config.json", "{\"defaultSettings\": {\"winePrefix\": \"\\u12");
    // The key appears first with a number, which is no path, then with a string that never ends.
    text(h.home() / ".config/heroic/GamesConfig/x.json", "{\"winePrefix\": 7, \"winePrefix\": \"unterminated");

    const SavedGameSearch search = SavedGameFinder::find(h.environment, {});
    ASSERT_EQ(search.games.size(), 1U);
    EXPECT_EQ(search.games[0].launcher, "Steam");
}

// Hard links have different paths even after links are resolved, so the finder has to recognise
// the file itself. Here one file has three names: two in the first folder and one in another
// prefix.
TEST(LauncherLayouts, ASavedGameReachedByTwoHardLinksIsListedOnce) {
    Home h;
    const fs::path first = programFiles(h.home() / ".wine") / "GAME1.001";
    sample(first, "QPR");
    const fs::path second = programFiles(h.home() / "Games" / "dugstone") / "GAME1.001";
    // A hard link needs its folder to exist, and sample has made only the first one.
    fs::create_directories(second.parent_path());
    fs::create_hard_link(first, second);
    fs::create_hard_link(first, first.parent_path() / "COPY.001");
    EXPECT_EQ(SavedGameFinder::find(h.environment, {}).games.size(), 1U);
    const std::vector<fs::path> dirs{first.parent_path(), second.parent_path()};
    // The same must hold when the folders are handed in by the caller.
    EXPECT_EQ(SavedGameFinder::find(h.environment, dirs, false).games.size(), 1U);
}

TEST(LauncherLayouts, TimesAfter2262AreKept) {
    Home h;
    const fs::path save = programFiles(h.home() / ".wine") / "GAME1.001";
    sample(save, "QPR");
    // 2300-01-01 00:00:00 UTC, beyond the nanosecond clock's reach.
    constexpr std::int64_t k2300 = 10413792000;
    // utimensat takes the access time first and the modification time second, so the year 2300
    // goes into the one the finder reports.
    const timespec times[2] = {{static_cast<time_t>(0), 0}, {static_cast<time_t>(k2300), 0}};
    // A time_t of 32 bits cannot hold the value, and some file systems refuse or cut it. The size
    // is tested first, so no truncated time is written.
    if (sizeof(time_t) < 8 || ::utimensat(AT_FDCWD, save.c_str(), times, 0) != 0) {
        GTEST_SKIP() << "this system keeps no times beyond 2038";
    }
    const auto games = SavedGameFinder::savedGamesNewestFirst(h.environment);
    ASSERT_EQ(games.size(), 1U);
    // The count is compared in whole seconds. In nanoseconds it would be about 1.04e19, more than
    // the 9.22e18 that a signed 64-bit number holds.
    EXPECT_EQ(games[0].modified.time_since_epoch(), std::chrono::seconds(k2300));
}

TEST(LauncherLayouts, AFolderThatCannotBeReadIsNamed) {
    // Permission bits do not stop root from reading, so the folder would not be locked for it.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    Home h;
    const fs::path locked = h.dir / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    const SavedGameSearch search = SavedGameFinder::find(h.environment, std::vector{locked}, false);
    // The rights come back before the first assertion can leave the test, since a folder without
    // them cannot be listed, which removing a tree needs.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_EQ(search.problems.size(), 1U);
    // The unreadable folder is reported as a problem by its own path, and the search still returns
    // a result.
    EXPECT_EQ(search.problems[0].path, locked);
    EXPECT_NE(search.problems[0].reason.find("cannot be read"), std::string::npos);
}
#endif

TEST(LauncherLayouts, TheFileDialogStartsAtTheNewestSavedGame) {
    Home h;
    const fs::path older = programFiles(h.home() / ".wine");
    const fs::path newer = h.home() / ".var/app/com.usebottles.bottles/data/bottles/bottles/B/drive_c/GAMES/Tactics";
    sample(older / "GAME1.001", "QPR");
    sample(newer / "GAME2.002", "QPR");
    // Two files written in quick succession may carry the same time, so the older one is set back
    // by an hour to make the order certain.
    fs::last_write_time(older / "GAME1.001", fs::last_write_time(newer / "GAME2.002") - std::chrono::hours(1));
    // The path passed in does not exist, so the start folder falls back to that of the newest
    // save, whichever launcher it belongs to.
    EXPECT_EQ(SavedGameFinder::dialogStartFolder(h.dir / "missing", h.environment), fs::canonical(newer));
}

// The reader takes "path" in a numbered block, in either case of letters, or a string directly
// after a number in the older form. A text that does not parse to its end gives no folders, even
// if a path was complete before the fault, as in the block never closed.
TEST(LauncherFiles, SteamLibraryLists) {
    struct Case {
        std::string_view name;
        std::string_view vdf;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"today's form",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/me/.local/share/"
         "Steam\"\n\t\t\"apps\"\n\t\t{\n\t\t\t"
         "\"70\"\t\t\"123\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"PATH\"\t\"/mnt/games\"\n\t}\n}\n",
         {"/home/me/.local/share/Steam", "/mnt/games"}},
        {"the older form",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n\t\"1\"\t\"/mnt/old\"\n}\n",
         {"/mnt/old"}},
        {"escapes and comments",
         "// made by hand\n\"libraryfolders\" { \"0\" { \"path\" \"D:\\\\Steam \\\"2\\\"\" } }",
         {"D:\\Steam \"2\""}},
        {"a string never closed", "\"libraryfolders\" { \"0\" { \"path\" \"/mnt/games", {}},
        {"a block never closed", "\"libraryfolders\" { \"0\" { \"path\" \"/mnt/games\" }", {}},
        {"too many closings", "\"libraryfolders\" { } }", {}},
        {"a block with no name", "{ \"path\" \"/x\" }", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        // EXPECT goes on after a mismatch, so each case is checked and the message names the one
        // that failed.
        EXPECT_EQ(launchers::steamLibraryFolders(c.vdf), c.folders) << c.name;
    }
}

TEST(LauncherFiles, YamlAndJsonValues) {
    // Values come back in file order, from any depth, once for each time the key appears. Trailing
    // comments go, '' becomes one quote and \" a plain one. The forms ~, null, [a] and nothing at
    // all give no value, and "prefixes" is a different key.
    EXPECT_EQ(launchers::yamlValues("game:\n  exe: /x/DUG.EXE\n  prefix: /home/me/Games/dug  # mine\n"
                                    "other:\n  prefix: 'it''s here'\n  prefix: \"quoted \\\"q\\\"\"\n"
                                    "  prefix: ~\n  prefix: null\n  prefix: [a]\n  prefix:\n  prefixes: /no\n"
                                    "  - prefix: /listed\n",
                                    {"prefix"}),
              (std::vector<std::string>{"/home/me/Games/dug", "it's here", "quoted \"q\"", "/listed"}));
    EXPECT_EQ(launchers::jsonStringValues(R"({"a": {"winePrefix": "/p\u00e9\/x"}, "b": ["winePrefix", 1],
                                             "winePrefix" : "\ud83d\ude00", "c": {"winePrefix": 5}})",
                                          "winePrefix"),
              (std::vector<std::string>{"/p\xc3\xa9/x", "\xf0\x9f\x98\x80"}));
    // The first value is complete, but the text breaks off later, so it is dropped with the rest.
    EXPECT_TRUE(launchers::jsonStringValues(R"({"winePrefix": "/p", "x": "never closed)", "winePrefix").empty());
}

}  // namespace
}  // namespace talvane
