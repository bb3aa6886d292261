// The look for the game running from a saved game's folder: on a table of
// processes made for the test (Linux: a folder laid out as /proc is), and
// with a real program started from a game's folder.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/running_game.h"
#include "core/saved_game_file.h"
#include "core/system_calls.h"
#include "core/testing/failing_system_call.h"
#include "tests/test_support.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::RunningProgram;
using testing::TempDir;

TEST(RunningGameFolder, IsTheFolderHoldingTheSavedGamesTacticsFolder) {
    TempDir dir;
    const fs::path game = dir / "Dugstone 97";
    fs::create_directories(game / "TACTICS");
    fs::create_directories(dir / "elsewhere");
    EXPECT_EQ(RunningGameLook::gameFolderOf(game / "TACTICS" / "GAME1.001"), fs::canonical(game));
    EXPECT_EQ(RunningGameLook::gameFolderOf(dir / "elsewhere" / "GAME1.001"), std::nullopt);
#ifndef _WIN32
    // Reached through a link, the game's folder is where the link leads.
    fs::create_directory_symlink(game / "TACTICS", dir / "elsewhere" / "saves");
    EXPECT_EQ(RunningGameLook::gameFolderOf(dir / "elsewhere" / "saves" / "GAME1.001"), fs::canonical(game));
#endif
}

#ifdef __linux__

// One process as /proc shows it: each fact left out is one that cannot be
// read.
struct FakeProcess {
    std::uint64_t id = 0;
    std::optional<fs::path> exe;
    std::optional<fs::path> cwd;
    std::optional<std::vector<std::string>> cmdline;
    std::optional<std::vector<std::string>> environ;
};

void writeWords(const fs::path& file, const std::vector<std::string>& words) {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& word : words) {
        out << word << '\0';
    }
}

void lay(const fs::path& table, const FakeProcess& process) {
    const fs::path folder = table / std::to_string(process.id);
    fs::create_directories(folder);
    if (process.exe) {
        fs::create_symlink(*process.exe, folder / "exe");
    }
    if (process.cwd) {
        fs::create_directory_symlink(*process.cwd, folder / "cwd");
    }
    if (process.cmdline) {
        writeWords(folder / "cmdline", *process.cmdline);
    }
    if (process.environ) {
        writeWords(folder / "environ", *process.environ);
    }
}

// A Wine prefix with the game installed, a second prefix without it, a
// Proton prefix and a home whose ~/.wine is the first prefix.
class ProcessTableLook : public ::testing::Test {
protected:
    void SetUp() override {
        for (const fs::path& prefix : {prefix_, other_, proton_ / "pfx"}) {
            fs::create_directories(prefix / "drive_c" / "GAMES");
            fs::create_directories(prefix / "dosdevices");
            fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
        }
        game_ = prefix_ / "drive_c" / "Program Files" / "Quarrow" / "Dugstone 97";
        fs::create_directories(game_ / "Tactics");
        fs::create_directories(prefix_ / "drive_c" / "Program Files" / "Quarrow" / "Dugstone 97 Old");
        fs::create_directories(home_);
        fs::create_directory_symlink(prefix_, home_ / ".wine");
        // Proton's prefix holds the game too, through a link to the same
        // folder.
        fs::create_directories(proton_ / "pfx" / "drive_c" / "Program Files");
        fs::create_directory_symlink(prefix_ / "drive_c" / "Program Files" / "Quarrow",
                                     proton_ / "pfx" / "drive_c" / "Program Files" / "Quarrow");
    }

    // What the look finds in a table of these processes, this program being
    // process 1 and its parent process 2.
    std::optional<RunningGame> look(const std::vector<FakeProcess>& processes) {
        const fs::path table = dir_ / ("proc" + std::to_string(tables_++));
        fs::create_directories(table);
        for (const FakeProcess& process : processes) {
            lay(table, process);
        }
        return RunningGameLook::inGameFolder(game_, ProcessTable{table, 1, 2});
    }

    TempDir dir_;
    fs::path prefix_ = dir_ / "prefix";
    fs::path other_ = dir_ / "other";
    fs::path proton_ = dir_ / "compatdata" / "4242";
    fs::path home_ = dir_ / "home";
    fs::path game_;
    int tables_ = 0;
};

constexpr std::string_view kGameExe = "C:\\Program Files\\Quarrow\\Dugstone 97\\DUG.EXE";
const fs::path kLoader = "/usr/lib/wine/wine64-preloader";

TEST_F(ProcessTableLook, CountsTheGameNativelyAndUnderWineAndProton) {
    struct Case {
        std::string name;
        FakeProcess process;
        // The program it is named by when counted; none when not counted.
        std::optional<std::string> counted;
    };
    const std::string exe(kGameExe);
    const std::string prefixVariable = "WINEPREFIX=" + prefix_.string();
    const std::vector<Case> cases{
        {"native", {10, game_ / "DUG.EXE", fs::path("/"), {{"./DUG.EXE"}}, {}}, (game_ / "DUG.EXE").string()},
        {"Wine with WINEPREFIX", {11, kLoader, home_, {{exe}}, {{"HOME=/nowhere", prefixVariable}}}, exe},
        {"Wine's other loaders, the loader named first",
         {12, "/usr/bin/wine", home_, {{"/usr/bin/wine", "wine64", exe}}, {{prefixVariable}}},
         exe},
        {"Proton, names in another case",
         {13,
          "/steam/proton/files/bin/wine-preloader",
          home_,
          {{"c:\\program files\\quarrow\\dugstone 97\\dug.exe"}},
          {{"STEAM_COMPAT_DATA_PATH=" + proton_.string()}}},
         "c:\\program files\\quarrow\\dugstone 97\\dug.exe"},
        {"the user's ~/.wine", {14, kLoader, fs::path("/"), {{exe}}, {{"HOME=" + home_.string()}}}, exe},
        {"a Unix path",
         {15, kLoader, fs::path("/"), {{(game_ / "DUG.EXE").string()}}, {}},
         (game_ / "DUG.EXE").string()},
        {"a name read with the current folder",
         {16, kLoader, game_.parent_path(), {{"Dugstone 97\\DUG.EXE"}}, {}},
         "Dugstone 97\\DUG.EXE"},
        {"started from the game's folder, its command line unread",
         {17, kLoader, game_ / "Tactics", {}, {}},
         kLoader.string()},
        {"the same Windows path in another prefix",
         {20, kLoader, home_, {{exe}}, {{"WINEPREFIX=" + other_.string()}}},
         std::nullopt},
        {"another game", {21, kLoader, home_, {{"C:\\GAMES\\OTHER.EXE"}}, {{prefixVariable}}}, std::nullopt},
        {"a folder whose name only begins the same",
         {22, kLoader, home_, {{"C:\\Program Files\\Quarrow\\Dugstone 97 Old\\DUG.EXE"}}, {{prefixVariable}}},
         std::nullopt},
        {"a shell in Tactics", {23, "/usr/bin/bash", game_ / "Tactics", {{"bash"}}, {}}, std::nullopt},
        {"a native program named like the game elsewhere",
         {24, "/usr/games/DUG.EXE", game_, {{exe}}, {}},
         std::nullopt},
        {"this program, in the game's folder", {1, game_ / "talvane-cli", game_, {{"talvane-cli"}}, {}}, std::nullopt},
        {"the shell that started it", {2, game_ / "shell", game_, {}, {}}, std::nullopt},
        {"Wine, its environment unread", {25, kLoader, home_, {{exe}}, {}}, std::nullopt},
        {"nothing readable", {26, {}, {}, {}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<RunningGame> found = look({c.process});
        if (c.counted) {
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(found->process, c.process.id) << c.name;
            EXPECT_EQ(found->program, *c.counted) << c.name;
        } else {
            EXPECT_FALSE(found) << c.name << ": counted process " << found->process;
        }
    }
}

TEST_F(ProcessTableLook, FindsTheGameAmongOthersAndNeverFailsOnATableItCannotRead) {
    const std::optional<RunningGame> found = look({{30, {}, {}, {}, {}},
                                                   {31, "/usr/bin/bash", game_ / "Tactics", {{"bash"}}, {}},
                                                   {32, kLoader, home_, {{std::string(kGameExe)}}, {}},
                                                   {33, game_ / "DUG.EXE", game_, {{"DUG.EXE"}}, {}},
                                                   {34, "/usr/bin/sleep", home_, {{"sleep"}}, {}}});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->process, 33u);
    EXPECT_FALSE(RunningGameLook::inGameFolder(game_, ProcessTable{dir_ / "no-such-table", 1, 2}));
}

TEST_F(ProcessTableLook, ACallThatFailsIsPassedOverAndFindsNothing) {
    const FakeProcess game{40, game_ / "DUG.EXE", game_, {{"DUG.EXE"}}, {}};
    ASSERT_TRUE(look({game}));
    for (const auto& [call, error] :
         {std::pair{SystemCall::ListProcesses, EMFILE}, std::pair{SystemCall::ListProcesses, EACCES},
          std::pair{SystemCall::ReadProcess, EACCES}, std::pair{SystemCall::ReadProcess, ESRCH}}) {
        const talvane::testing::FailingSystemCall failing(call, error);
        EXPECT_FALSE(look({game})) << static_cast<int>(call) << " failing with " << error;
    }
}

#endif

// A real program started from a game's folder: counted while its program
// file lies there, never for its current folder alone.
TEST(RunningGameLookHere, CountsAProgramStartedFromTheGamesFolder) {
    TempDir dir;
    const fs::path game = dir / "Dugstone 97";
    const fs::path save = game / "Tactics" / "GAME1.001";
    fs::create_directories(save.parent_path());
    {
        // Another program whose current folder is the saved game's.
        RunningProgram elsewhere(dir / "tools" / "sleeper.exe", save.parent_path());
        if (elsewhere.cannotRunHere()) {
            GTEST_SKIP() << "this machine cannot start this build's programs itself (Exec format error)";
        }
        ASSERT_NE(elsewhere.id(), 0u);
        EXPECT_FALSE(RunningGameLook::forSavedGame(save));
    }
    RunningProgram running(game / "DUG.EXE", dir.path());
    ASSERT_NE(running.id(), 0u);
    const std::optional<RunningGame> found = RunningGameLook::forSavedGame(save);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->process, running.id());
    EXPECT_EQ(pathFromUtf8(found->program).filename(), fs::path("DUG.EXE"));
    // A call of the look that the system refuses finds no game, and fails
    // nothing.
#ifdef _WIN32
    const int refused = ERROR_ACCESS_DENIED;
#else
    const int refused = EACCES;
#endif
    for (const SystemCall call : {SystemCall::ListProcesses, SystemCall::ReadProcess}) {
        const talvane::testing::FailingSystemCall failing(call, refused);
        EXPECT_FALSE(RunningGameLook::forSavedGame(save)) << static_cast<int>(call);
    }
    EXPECT_TRUE(RunningGameLook::forSavedGame(save));
    // A saved game kept in no game's folder has no game to look for.
    EXPECT_FALSE(RunningGameLook::forSavedGame(dir / "GAME1.001"));
}

#ifdef _WIN32
// Windows keeps an old game's saved games in the user's VirtualStore folder,
// while the game's program stays in Program Files.
TEST(RunningGameLookHere, CountsTheGameInProgramFilesForItsSavedGamesInTheVirtualStore) {
    TempDir dir;
    const fs::path inside = fs::path("Program Files") / "Quarrow" / "Dugstone 97";
    const fs::path save = dir / "local" / "VirtualStore" / inside / "Tactics" / "GAME1.001";
    fs::create_directories(save.parent_path());
    const auto set = [](const wchar_t* name, const fs::path& value) -> std::optional<std::wstring> {
        std::wstring before(32768, L'\0');
        const DWORD length = GetEnvironmentVariableW(name, before.data(), static_cast<DWORD>(before.size()));
        SetEnvironmentVariableW(name, value.c_str());
        return length == 0 ? std::nullopt : std::optional(before.substr(0, length));
    };
    const auto local = set(L"LOCALAPPDATA", dir / "local");
    // The system drive, as Windows names it ("C:"): here a folder of the test.
    const auto drive = set(L"SystemDrive", dir / "system");
    {
        RunningProgram running(dir / "system" / inside / "DUG.EXE", dir.path());
        ASSERT_NE(running.id(), 0u);
        const std::optional<RunningGame> found = RunningGameLook::forSavedGame(save);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->process, running.id());
    }
    SetEnvironmentVariableW(L"LOCALAPPDATA", local ? local->c_str() : nullptr);
    SetEnvironmentVariableW(L"SystemDrive", drive ? drive->c_str() : nullptr);
}
#endif

}  // namespace
}  // namespace talvane
