// Saved games whose names are not plain ASCII: the name must reach the file
// system whole on every system, and come back whole in messages.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;

// Latin accents, a ligature, a dash and CJK: none of it fits one ANSI code page.
constexpr std::string_view kAccentedName =
    "Sauvegarde d\xC3\xA9j\xC3\xA0 vu \xE2\x80\x93 \xC3\x86r\xC3\xB8 "
    "\xE6\x97\xA5\xE6\x9C\xAC.001";

class AccentedNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The tick count keeps one run's folder apart from another's. The tests list the names in
        // it, so leftovers would make them fail.
        folder_ = fs::temp_directory_path() / ("talvane-platform-" + std::to_string(stamp));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            // Only the last part of the path is kept, as UTF-8, so it can be compared byte for
            // byte with kAccentedName whatever encoding the system's own paths use.
            names.push_back(pathToUtf8(entry.path().filename()));
        }
        return names;
    }

    fs::path folder_;
};

TEST_F(AccentedNameTest, SampleAndEditsUseTheNameAsGiven) {
    const fs::path save = folder_ / pathFromUtf8(kAccentedName);
    const auto club = ClubCatalogue::findClub("Arsenal");
    ASSERT_TRUE(club);

    ASSERT_TRUE(SampleSave::write(save, *club));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{std::string(kAccentedName)});
    EXPECT_EQ(fs::file_size(save), SampleSave::kLength);

    NoProgress progress;
    const Result<EditOutcome> manager = ManagerRatingsEdit::run(save, progress);
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->kind, EditOutcome::Kind::Patched);
    // This works on the file the manager edit has just changed, so Patched also shows that the
    // first edit leaves a file the second still accepts.
    const Result<EditOutcome> team = SuperTeamEdit::run(save, *club, progress);
    ASSERT_TRUE(team);
    EXPECT_EQ(team->kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(team->patchedRecords, SampleSave::kPlayerRecords);

    // The bytes written are on disk, in the file of that name and no other.
    std::ifstream in(save, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), SampleSave::kLength);
    // With no writes the loop below would pass without checking a byte.
    ASSERT_FALSE(manager->writes.empty());
    for (const ByteWrite& write : manager->writes) {
        // Positions count from 1, so position 1 is bytes[0]. The cast is needed because char may
        // be signed: a byte 200 would read as -56 and not match. As the team edit ran in between,
        // this also shows that it left the manager's bytes alone.
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[write.position - 1]), write.newValue) << write.position;
    }
    EXPECT_EQ(namesInFolder().size(), 1u);
}

TEST_F(AccentedNameTest, MessagesNameTheFileInFull) {
    const fs::path missing = folder_ / pathFromUtf8(kAccentedName);
    NoProgress progress;
    const Result<EditOutcome> outcome = ManagerRatingsEdit::run(missing, progress);
    ASSERT_FALSE(outcome);
    const std::string text = describe(outcome.failure());
    EXPECT_NE(text.find(std::string(kAccentedName) + "\" does not exist"), std::string::npos) << text;
    // A failed edit must not create the file, and the write below needs the path free.
    EXPECT_TRUE(namesInFolder().empty());

    const auto club = ClubCatalogue::findClub("Arsenal");
    ASSERT_TRUE(club);
    ASSERT_TRUE(SampleSave::write(missing, *club));
    // The first write made the file, so this one is refused, which gives a second message to look
    // for the name in.
    const auto refused = SampleSave::write(missing, *club);
    ASSERT_FALSE(refused);
    EXPECT_NE(describe(refused.failure()).find(std::string(kAccentedName)), std::string::npos)
        << describe(refused.failure());
}

}  // namespace
}  // namespace talvane
