// Windows only: saved games held open by another program, and arguments that
// reach talvane-cli.exe as UTF-16.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/saved_game_file.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeldReason = "another program is using it";
// "Säve – 日本.001"
constexpr std::string_view kAccentedName = "S\xC3\xA4ve \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC.001";

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() / ("talvane-windows-" + std::to_string(stamp));
        fs::create_directories(folder_);
        save_ = folder_ / "held.001";
        const auto club = ClubCatalogue::findClub("Arsenal");
        ASSERT_TRUE(club);
        club_ = *club;
        // A fatal failure in SetUp skips the test body but not TearDown, which therefore has to
        // cope with a handle that was never opened.
        ASSERT_TRUE(SampleSave::write(save_, club_));
    }
    void TearDown() override {
        // Windows does not delete a file that is open without delete sharing, so the handle goes
        // first. It can still be open here when an ASSERT left the test body before its own
        // release().
        release();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Opens the saved game as another program would, sharing it only as
    // shareMode allows.
    void hold(DWORD shareMode) {
        // Sharing is checked both ways: a later open may ask only for access that shareMode
        // grants, and must itself share the reading and writing asked for here. Call release()
        // before holding again, since the old handle would be overwritten and lost.
        holder_ = CreateFileW(save_.c_str(), GENERIC_READ | GENERIC_WRITE, shareMode, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void release() {
        // Safe to repeat: once the handle is closed and reset, another call does nothing, so
        // TearDown can follow a test that has already released it.
        if (holder_ != INVALID_HANDLE_VALUE) {
            CloseHandle(holder_);
            holder_ = INVALID_HANDLE_VALUE;
        }
    }

    std::vector<std::uint8_t> bytesOf(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened gives an empty vector, not an error. The tests therefore
        // read the saved game only while nothing holds it.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
    fs::path save_;
    ClubEntry club_;
    // CreateFileW reports failure with this value, not with null, so it also marks "nothing held".
    HANDLE holder_ = INVALID_HANDLE_VALUE;
};

TEST(WindowsNames, ANameWithALoneSurrogateIsDescribedWithoutThrowing) {
    // Windows allows such names; they have no UTF-8 form of their own.
    const std::filesystem::path path(std::wstring(L"C:\\Saves\\bad\xD800name.001"));
    std::string text;
    ASSERT_NO_THROW(text = describe(FileFailure{path, "does not exist"}));
    // The lone unit D800 becomes one replacement character, U+FFFD, whose UTF-8 bytes are EF BF
    // BD. The text on both sides of it stays as it was.
    EXPECT_EQ(text, "\"C:\\Saves\\bad\xEF\xBF\xBDname.001\" does not exist");
    // A pair of surrogates is one character, kept whole.
    EXPECT_EQ(pathToUtf8(std::filesystem::path(std::wstring(L"\xD83D\xDE00.001"))), "\xF0\x9F\x98\x80.001");
}

TEST_F(WindowsTest, AFileHeldWithoutSharingIsRefusedAsSuch) {
    struct Case {
        DWORD share;
        AccessMode mode;
        bool refused;
    };
    for (const Case& c : {
             // Sharing nothing refuses both modes. Sharing reads only refuses ReadWrite, which
             // also needs to write, but lets a dry run in. Sharing both lets ReadWrite in as well.
             Case{0, AccessMode::ReadWrite, true},
             Case{0, AccessMode::DryRun, true},
             Case{FILE_SHARE_READ, AccessMode::ReadWrite, true},
             Case{FILE_SHARE_READ, AccessMode::DryRun, false},
             Case{FILE_SHARE_READ | FILE_SHARE_WRITE, AccessMode::ReadWrite, false},
         }) {
        // FILE_SHARE_READ is 1 and FILE_SHARE_WRITE is 2, so the last case is traced as "share 3
        // read-write".
        SCOPED_TRACE("share " + std::to_string(c.share) + (c.mode == AccessMode::DryRun ? " dry run" : " read-write"));
        hold(c.share);
        auto opened = SavedGameFile::open(save_, c.mode);
        if (c.refused) {
            ASSERT_FALSE(opened);
            const FileFailure& failure = opened.failure();
            EXPECT_NE(failure.reason.find(kHeldReason), std::string::npos) << failure.reason;
            EXPECT_NE(describe(failure).find("held.001\""), std::string::npos) << describe(failure);
        } else {
            ASSERT_TRUE(opened) << describe(opened.failure());
            SavedGameFile& file = *opened;
            // The sample begins with 'T'. Reading it shows that the file is usable while the other
            // handle is still open.
            EXPECT_EQ(file.readByte(), std::uint8_t{'T'});
            EXPECT_TRUE(file.close());
        }
        // The next round's hold() asks for reading and writing again, which this round's handle
        // would refuse if it stayed open.
        release();
    }
}

TEST_F(WindowsTest, AnEditOnAHeldFileChangesNothingAndWorksOnceReleased) {
    const std::vector<std::uint8_t> before = bytesOf(save_);
    NoProgress progress;

    hold(0);
    const Result<EditOutcome> refused = ManagerRatingsEdit::run(save_, progress);
    // Released before any check, because bytesOf() below could not read the file while it is held
    // with no sharing.
    release();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.failure().reason.find(kHeldReason), std::string::npos) << refused.failure().reason;
    EXPECT_FALSE(refused.failure().partlyWritten);
    EXPECT_EQ(bytesOf(save_), before);

    // The same file now takes the edit, so the hold alone caused the refusal.
    const Result<EditOutcome> patched = ManagerRatingsEdit::run(save_, progress);
    ASSERT_TRUE(patched) << describe(patched.failure());
    EXPECT_EQ(patched->kind, EditOutcome::Kind::Patched);
    EXPECT_NE(bytesOf(save_), before);
}

// Runs talvane-cli.exe with the arguments, as Windows passes them (UTF-16),
// and gives its exit status and everything it printed.
struct CliRun {
    DWORD status = 0;
    std::string output;
};

// ASSERT macros need a function that returns void, so failures here are recorded with EXPECT and
// ADD_FAILURE, and the run is returned as far as it got.
CliRun runCli(std::initializer_list<std::wstring> args) {
    std::wstring commandLine = L"\"" + fs::path(TALVANE_CLI_PATH).make_preferred().wstring() + L"\"";
    for (const std::wstring& arg : args) {
        // Arguments are only wrapped in quotes, with no escaping: a space inside one is kept, but
        // a quote would end it early. For the same reason an argument must not end in a backslash.
        EXPECT_EQ(arg.find(L'"'), std::wstring::npos);
        commandLine += L" \"" + arg + L"\"";
    }

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CliRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
        return run;
    }
    // Both pipe ends were created inheritable. The program needs only the writing end, so the
    // reading end is taken back.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line in place, so it gets the string's own writable
    // buffer. With no application name given, the program is taken from the first quoted word.
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The pipe ends only when its last writer closes. If this copy stayed open, the read loop
    // below would wait forever after the program had exited.
    CloseHandle(writeEnd);
    if (!started) {
        ADD_FAILURE() << "cannot start talvane-cli: " << GetLastError();
        CloseHandle(readEnd);
        return run;
    }
    char buffer[4096];
    DWORD got = 0;
    // Output is drained before waiting for the exit. A program that filled the pipe would block on
    // its write, and waiting for it first would deadlock. ReadFile fails once the last writer is
    // gone, which ends the loop.
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        run.output.append(buffer, got);
    }
    CloseHandle(readEnd);
    // The pipe can close shortly before the process ends, and until then GetExitCodeProcess would
    // give STILL_ACTIVE instead of the exit status.
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return run;
}

TEST_F(WindowsTest, TheCommandLineTakesAccentedNamesWhole) {
    const fs::path save = folder_ / pathFromUtf8(kAccentedName);
    const std::wstring name = save.wstring();

    // This run makes the file that the manager and team runs below edit in turn, so their order
    // matters.
    const CliRun sample = runCli({L"sample", name});
    EXPECT_EQ(sample.status, 0u) << sample.output;
    EXPECT_NE(sample.output.find(std::string(kAccentedName)), std::string::npos) << sample.output;
    ASSERT_TRUE(fs::is_regular_file(save));
    EXPECT_EQ(fs::file_size(save), SampleSave::kLength);

    const CliRun manager = runCli({L"manager", name});
    EXPECT_EQ(manager.status, 0u) << manager.output;
    // Searching backwards from index 0 can match only at the start, so this means "begins with
    // Patched".
    EXPECT_EQ(manager.output.rfind("Patched", 0), 0u) << manager.output;

    const CliRun team = runCli({L"team", name, L"Arsenal"});
    EXPECT_EQ(team.status, 0u) << team.output;
    EXPECT_EQ(team.output.rfind("Patched " + std::to_string(SampleSave::kPlayerRecords), 0), 0u) << team.output;

    const CliRun missing = runCli({L"manager", name + L".missing"});
    EXPECT_EQ(missing.status, 1u) << missing.output;
    EXPECT_NE(missing.output.find(std::string(kAccentedName) + ".missing\" does not exist"), std::string::npos)
        << missing.output;
}

TEST_F(WindowsTest, TheCommandLineSaysWhenAnotherProgramHoldsTheFile) {
    const std::vector<std::uint8_t> before = bytesOf(save_);
    hold(0);
    const CliRun cash = runCli({L"cash", L"--yes", save_.wstring(), L"Arsenal"});
    release();
    EXPECT_EQ(cash.status, 1u) << cash.output;
    EXPECT_NE(cash.output.find(kHeldReason), std::string::npos) << cash.output;
    EXPECT_EQ(bytesOf(save_), before);
}

}  // namespace
}  // namespace talvane
