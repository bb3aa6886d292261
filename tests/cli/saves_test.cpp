// talvane-cli saves: where each saved game was found, where the search looked
// when it found none, and the times and folders that once went wrong.
#include <gtest/gtest.h>

#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/saves_command.h"
#include "core/sample_save.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// What one run of the command leaves behind: its status and the full text of both streams, so a
// test can check the report apart from the messages.
struct Listing {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the command in-process against string streams. The environment is passed in, so a test
// chooses the home folder and variables that the search sees.
Listing list(const FinderEnvironment& environment, const std::vector<std::string>& dirs, bool json) {
    std::ostringstream out;
    std::ostringstream err;
    const cli::CliResult<void> listed = cli::listSavedGames(environment, dirs, json, out, err);
    // A success carries no status of its own, so it counts as 0; failure() is asked only when the
    // result holds one.
    const int status = listed ? 0 : listed.failure().status;
    return {status, out.str(), err.str()};
}

// Builds the path of one bottle under the given home and creates nothing. Its parent is the folder
// that holds all bottles, which the tests below use with a "*" for the place searched.
fs::path bottle(const fs::path& home) {
    return home / ".var" / "app" / "com.usebottles.bottles" / "data" / "bottles" / "bottles" / "Dugstone";
}

TEST(SavesCommand, NamesTheLauncherAndPrefixOfEachSavedGame) {
    TempDir dir;
    FinderEnvironment environment;
    environment.home = dir / "home";
    const fs::path prefix = bottle(environment.home);
    const fs::path save = prefix / "drive_c" / "GAMES" / "TACTICS" / "GAME1.001";
    // Creating the save's folder also creates the bottle above it, which is the prefix the search
    // has to name.
    fs::create_directories(save.parent_path());
    testing::writeFile(save, SampleSave::build(*ClubCatalogue::findClub("Everton")));

    const Listing text = list(environment, {}, false);
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("  found in the Bottles (Flatpak) prefix " + pathToUtf8(prefix) + "\n"), std::string::npos)
        << text.out;
    const Listing json = list(environment, {}, true);
    std::string escaped;  // as a JSON string holds it: Windows' backslashes doubled
    for (const char c : pathToUtf8(prefix)) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    // Launcher and prefix are matched as one run of text, so their order and the spacing between
    // them count too.
    EXPECT_NE(json.out.find("\"launcher\": \"Bottles (Flatpak)\", \"prefix\": \"" + escaped + "\""), std::string::npos)
        << json.out;
}

TEST(SavesCommand, SaysWhereItLookedWhenNothingIsFound) {
    TempDir dir;
    FinderEnvironment environment;
    environment.home = dir / "home";
    environment.variables["WINEPREFIX"] = dir / "mine" / "prefix";
    const Listing nowhere = list(environment, {}, false);
    // Finding nothing is not a failure: the status stays 0 and the explanation goes to the error
    // stream.
    EXPECT_EQ(nowhere.status, 0);
    const std::string home = pathToUtf8(environment.home);
    const auto at = [&nowhere](const std::string& text) { return nowhere.err.find(text); };
    // Position 0 means the message starts with this text. It also fixes the order within Wine: the
    // WINEPREFIX folder comes before .wine in the home folder.
    EXPECT_EQ(
        at("talvane-cli: no saved games found; no Wine prefix or game folder was found to look in\n"
           "talvane-cli: looked for Wine prefixes and game folders, by launcher, in:\n"
           "  Wine:\n    " +
           pathToUtf8(dir / "mine" / "prefix") + "\n    " + pathToUtf8(environment.home / ".wine") + "\n  Lutris:\n"),
        0U)
        << nowhere.err;
    // Every launcher, each with the places it was looked for in, in order.
    const std::vector<std::string> places{
        "  Lutris:\n",
        "    " + pathToUtf8(environment.home / "Games" / "*") + "\n",
        "  Bottles (Flatpak):\n",
        "    " + pathToUtf8(bottle(environment.home).parent_path() / "*") + "\n",
        "  PlayOnLinux:\n",
        "  Steam:\n",
        "    " + pathToUtf8(environment.home / ".steam" / "steam" / "steamapps" / "libraryfolders.vdf") + "\n",
        "  Steam (Snap):\n",
        "  Heroic:\n",
        "    " + pathToUtf8(environment.home / ".config" / "heroic" / "config.json") + "\n",
        "  CrossOver:\n    " + pathToUtf8(environment.home / ".cxoffice" / "*") +
            "\nTo look in a folder of your own: talvane-cli saves DIR\n",
    };
    // Each search starts where the last match ended, so an entry that is printed too early is not
    // found. Other lines may stand between two entries.
    std::size_t after = 0;
    for (const std::string& place : places) {
        const std::size_t found = nowhere.err.find(place, after);
        ASSERT_NE(found, std::string::npos) << place << " after position " << after << " in\n" << nowhere.err;
        after = found + place.size();
    }
    // The last entry ends with the hint about DIR, so this holds only if nothing is printed after
    // the hint.
    EXPECT_EQ(after, nowhere.err.size());
    environment.variables.clear();

#ifndef _WIN32
    const fs::path prefix = bottle(environment.home);
    fs::create_directories(prefix / "drive_c");
    fs::create_directories(dir / "disc");
    fs::create_directories(prefix / "dosdevices");
    // The target is relative to dosdevices, so c: leads to the drive_c made above. The list of
    // drives expected below names that folder once, as drive_c, and d: by the folder it links to.
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_directory_symlink(dir / "disc", prefix / "dosdevices" / "d:");
    fs::create_directories(dir / "mine");
    const Listing looked = list(environment, {pathToUtf8(dir / "mine")}, true);
    // Even with nothing found, standard output stays a valid JSON document, an empty array; the
    // messages go to the error stream.
    EXPECT_EQ(looked.out, "[]\n");
    // The end of the expected text is cut from the actual output, so only the part before "looked
    // for Wine prefixes" is really compared here. If that phrase were absent, substr would throw
    // and the test would fail.
    EXPECT_EQ(looked.err,
              "talvane-cli: no saved games found; looked for the game's Tactics folder in:\n"
              "  Bottles (Flatpak) prefix " +
                  pathToUtf8(prefix) + " (drives drive_c " + pathToUtf8(dir / "disc") + ")\n  " +
                  pathToUtf8(dir / "mine") + "\n" +
                  looked.err.substr(looked.err.find("talvane-cli: looked for Wine prefixes")));
    // The bottles folder is still listed among the places searched, although a prefix was found in
    // it.
    EXPECT_NE(looked.err.find("  Bottles (Flatpak):\n    " + pathToUtf8(prefix.parent_path() / "*") + "\n"),
              std::string::npos)
        << looked.err;
#endif
}

#ifndef _WIN32
TEST(SavesCommand, PrintsTimesAfter2262) {
    TempDir dir;
    const fs::path save = dir / "GAME1.001";
    testing::writeFile(save, SampleSave::build(*ClubCatalogue::findClub("Everton")));
    // 2300-06-01 12:34:56 UTC.
    const timespec times[2] = {{0, 0}, {static_cast<time_t>(10426883696LL), 0}};
    // The size is tested first, because a 32-bit time_t could not hold the value and a wrong time
    // would be set.
    if (sizeof(time_t) < 8 || ::utimensat(AT_FDCWD, save.c_str(), times, 0) != 0) {
        GTEST_SKIP() << "this system keeps no times beyond 2038";
    }
    const Listing text = list({}, {pathToUtf8(dir.path())}, false);
    EXPECT_NE(text.out.find("changed 2300-06-01 12:34:56 UTC\n"), std::string::npos) << text.out;
    const Listing json = list({}, {pathToUtf8(dir.path())}, true);
    EXPECT_NE(json.out.find("\"modified\": \"2300-06-01T12:34:56Z\""), std::string::npos) << json.out;
}

TEST(SavesCommand, NamesAFolderItCannotRead) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    TempDir dir;
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    const Listing listing = list({}, {pathToUtf8(locked)}, false);
    // Access is given back before the checks, so that a later recursive removal can open the
    // folder.
    fs::permissions(locked, fs::perms::owner_all);
    // Unlike a search that finds nothing, a named folder that cannot be read gives status 1.
    EXPECT_EQ(listing.status, 1);
    EXPECT_NE(listing.err.find("talvane-cli: \"" + pathToUtf8(locked) + "\" is a folder that cannot be read"),
              std::string::npos)
        << listing.err;
}
#endif

}  // namespace
}  // namespace talvane
