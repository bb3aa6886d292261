// What the window learns from the saved games: the File menu's list of those
// found on this computer, the club chosen on opening one, and Undo Last Edit
// with what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/saved_game_file.h"
#include "core/super_team_edit.h"
#include "fake_front.h"
#include "tests/test_support.h"
#include "ui/edit_dialogs.h"
#include "ui/main_window.h"
#include "ui/result_dialogs.h"
#include "ui/text_fit.h"
#include "ui/window_texts.h"

namespace talvane::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using talvane::testing::Bytes;
using talvane::testing::readFile;
using talvane::testing::slice;
using talvane::testing::TempDir;
using talvane::testing::writeFile;
using testing::FakeFront;

ClubEntry clubNamed(std::string_view name) {
    return ClubCatalogue::findClub(name).value();
}

void press(FormFlow& flow, FakeFront& /*front*/) {
    flow.click("Command1");  // OK, or Start
}

// Hands the menu the games it is given, and shows times in UTC.
class FakeSavedGames final : public SavedGameSource {
public:
    std::vector<FoundSavedGame> find() override {
        ++searches;
        return games;
    }
    [[nodiscard]] std::chrono::local_seconds localTime(std::chrono::sys_seconds time) const override {
        return std::chrono::local_seconds{time.time_since_epoch()};
    }
    std::vector<FoundSavedGame> games;
    int searches = 0;
};

// 14 Dec 2026 12:00 UTC, less the minutes given.
std::chrono::sys_seconds minutesBeforeNoon(int minutes) {
    using namespace std::chrono;
    return sys_days{2026y / December / 14} + 12h - std::chrono::minutes{minutes};
}

FoundSavedGame found(const fs::path& path, std::vector<std::string_view> clubs, std::chrono::sys_seconds modified) {
    FoundSavedGame game{path, SampleSave::kLength, modified, {}, {}, "Wine", {}, {}};
    for (const std::string_view club : clubs) {
        game.managed.push_back(FoundClub{clubNamed(club), false});
    }
    return game;
}

class KnowsYourGame : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = SampleSave::build(clubNamed("Arsenal"));
        writeFile(save_, original_);
        front_.openMain(flow_);
        front_.on(success_frm::kName, press);
        front_.on(cancel_frm::kName, press);
        front_.on(manager_frm::kName, press);
        front_.on(players_frm::kName, press);
    }

    void open(const fs::path& path) {
        front_.files.emplace_back(path);
        flow_.openSavedGame();
    }
    [[nodiscard]] bool undoEnabled() const { return front_.control(main_window::kName, "mnuFileUndo").enabled; }
    // Undoes the last edit; the message it brought.
    Message undo() {
        const std::size_t before = front_.messages.size();
        flow_.click("mnuFileUndo");
        EXPECT_EQ(front_.messages.size(), before + 1);
        return front_.messages.empty() ? Message{} : front_.messages.back();
    }

    TempDir dir_;
    fs::path save_ = dir_ / "GAME1.001";
    Bytes original_;
    FakeFront front_;
    FakeSavedGames games_;
    MainWindowFlow flow_{front_, games_};
};

// The File menu's list.

TEST_F(KnowsYourGame, TheMenuListsTheNewestNineAsTheyAreFoundWithTheirPaths) {
    // The search hands them newest first; the menu keeps that order.
    for (int i = 0; i < 11; ++i) {
        const std::vector<std::string_view> clubs = i == 1   ? std::vector<std::string_view>{}
                                                    : i == 2 ? std::vector<std::string_view>{"Arsenal", "Chelsea"}
                                                             : std::vector<std::string_view>{"Arsenal"};
        games_.games.push_back(found(dir_ / ("GAME" + std::to_string(i) + ".00" + std::to_string(i % 10)), clubs,
                                     minutesBeforeNoon(i * 61)));
    }
    games_.games[3].path = dir_ / "R&D" / "GAME3.003";
    EXPECT_EQ(games_.searches, 0) << "searched before the menu opened";

    flow_.menuOpening("mnuFile");

    EXPECT_EQ(games_.searches, 1);
    ASSERT_EQ(front_.menuList.size(), 9U);
    const std::vector<std::string> texts{
        "&1 GAME0.000 - Arsenal - 14 Dec 2026 12:00",
        "&2 GAME1.001 - 14 Dec 2026 10:59",  // no club: none managed
        "&3 GAME2.002 - 14 Dec 2026 09:58",  // nor for two
        "&4 GAME3.003 - Arsenal - 14 Dec 2026 08:57",
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(front_.menuList[i].text, texts[i]);
    }
    EXPECT_EQ(front_.menuList[8].text, "&9 GAME8.008 - Arsenal - 14 Dec 2026 03:52");
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(front_.menuList[i].tip, pathToUtf8(games_.games[i].path));
        EXPECT_TRUE(front_.menuList[i].enabled);
    }

    // Each opening looks again.
    games_.games.resize(2);
    flow_.menuOpening("mnuHlp");
    EXPECT_EQ(games_.searches, 1);
    flow_.menuOpening("mnuFile");
    EXPECT_EQ(games_.searches, 2);
    EXPECT_EQ(front_.menuList.size(), 2U);
}

TEST_F(KnowsYourGame, AnAmpersandInAFileNameIsShownNotTakenAsTheAccessKey) {
    const FoundSavedGame game = found(dir_ / "A&B.001", {"Arsenal"}, minutesBeforeNoon(0));
    EXPECT_EQ(saved_game_menu::itemText(1, game, std::chrono::local_seconds{game.modified.time_since_epoch()}),
              "&1 A&&B.001 - Arsenal - 14 Dec 2026 12:00");
}

TEST_F(KnowsYourGame, NoneFoundIsOneDisabledItemThatOpensNothing) {
    flow_.menuOpening("mnuFile");
    ASSERT_EQ(front_.menuList.size(), 1U);
    EXPECT_EQ(front_.menuList[0], (MenuEntry{"(No saved games found)", "", false}));
    flow_.click("mnuFileSaved1");
    EXPECT_FALSE(flow_.state().savedGame);
}

TEST_F(KnowsYourGame, ASavedGameThatCannotBeReadHasANoteAndIsNeverOpened) {
    games_.games = {found(dir_ / "GAME2.002", {}, minutesBeforeNoon(0)),
                    found(save_, {"Arsenal"}, minutesBeforeNoon(5))};
    games_.games[0].unreadable = "cannot be opened: Permission denied";
    flow_.menuOpening("mnuFile");
    ASSERT_EQ(front_.menuList.size(), 2U);
    EXPECT_EQ(front_.menuList[0],
              (MenuEntry{"&1 GAME2.002 - 14 Dec 2026 12:00 (cannot be read)",
                         pathToUtf8(dir_ / "GAME2.002") + ": cannot be opened: Permission denied", false}));
    EXPECT_TRUE(front_.menuList[1].enabled);

    // Chosen all the same (a front that lets a disabled item through).
    flow_.click("mnuFileSaved1");
    EXPECT_FALSE(flow_.state().savedGame);
    flow_.click("mnuFileSaved2");
    EXPECT_EQ(flow_.state().savedGame, save_);
}

TEST_F(KnowsYourGame, ChoosingAListedGameOpensItAsTheDialogWould) {
    const fs::path second = dir_ / "GAME2.002";
    writeFile(second, SampleSave::build(clubNamed("Barnet")));
    games_.games = {found(save_, {"Arsenal"}, minutesBeforeNoon(0)), found(second, {"Barnet"}, minutesBeforeNoon(5))};
    flow_.menuOpening("mnuFile");
    const std::size_t before = front_.log.size();

    flow_.click("mnuFileSaved2");

    EXPECT_EQ(std::count(front_.log.begin() + static_cast<std::ptrdiff_t>(before), front_.log.end(), "file dialog"), 0);
    EXPECT_EQ(flow_.state().savedGame, second);
    EXPECT_TRUE(front_.control(main_window::kName, "Label2").visible);
    EXPECT_EQ(front_.control(main_window::kName, "Label2").text, pathText(second));
    EXPECT_EQ(flow_.state().clubText, "Barnet");

    // A place the list does not fill opens nothing.
    flow_.click("mnuFileSaved3");
    EXPECT_EQ(flow_.state().savedGame, second);
}

// The club chosen on opening.

struct ClubCase {
    const char* what;
    std::vector<const char*> managers;  // the manager blocks in the file
    std::optional<Division> division;   // chosen, or none
    std::string club;                   // chosen, or empty
};
void PrintTo(const ClubCase& c, std::ostream* os) {
    *os << c.what;
}

class ClubOnOpening : public KnowsYourGame, public ::testing::WithParamInterface<ClubCase> {};

TEST_P(ClubOnOpening, IsChosenOnlyWhenTheManagerRunsExactlyOne) {
    const ClubCase& c = GetParam();
    Bytes bytes(SampleSave::kLength, 0);
    for (std::size_t i = 0; i < c.managers.size(); ++i) {
        const Bytes block = slice(SampleSave::build(clubNamed(c.managers[i])), SampleSave::kManagerBlock, 23);
        std::ranges::copy(block, bytes.begin() + static_cast<std::ptrdiff_t>(SampleSave::kManagerBlock - 1 + 300 * i));
    }
    writeFile(save_, bytes);

    open(save_);

    EXPECT_EQ(flow_.state().division, c.division);
    const auto& combo = front_.control(main_window::kName, "Combo1");
    EXPECT_EQ(combo.visible, c.division.has_value());
    if (c.division) {
        EXPECT_EQ(flow_.state().clubText, c.club);
        EXPECT_EQ(combo.text, c.club);
        const std::vector<std::string_view> clubs = ClubCatalogue::clubsOf(*c.division);
        EXPECT_EQ(combo.items, std::vector<std::string>(clubs.begin(), clubs.end()));
        const std::size_t option =
            static_cast<std::size_t>(std::ranges::find(kDivisions, *c.division) - kDivisions.begin());
        EXPECT_EQ(front_.control(main_window::kName, "Option" + std::to_string(option + 1)).background, kLavender);
        for (std::size_t i = 0; i < kDivisions.size(); ++i) {
            EXPECT_EQ(front_.control(main_window::kName, "Option" + std::to_string(i + 1)).checked, i == option)
                << "Option" << i + 1;
        }
    } else {
        EXPECT_EQ(flow_.state().clubText, "Combo1");
        EXPECT_EQ(combo.text, "Combo1");
    }
    EXPECT_EQ(readFile(save_), bytes) << "opening wrote";
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ClubOnOpening,
    ::testing::Values(ClubCase{"One", {"Arsenal"}, Division::PremierLeague, "Arsenal"},
                      ClubCase{
                          "OneInTheThirdDivision", {"Cambridge United"}, Division::ThirdDivision, "Cambridge United"},
                      ClubCase{"None", {}, std::nullopt, ""},
                      ClubCase{"Two", {"Arsenal", "Chelsea"}, std::nullopt, ""}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(KnowsYourGame, TheChosenClubCanBeEditedAtOnceAndChangedByHand) {
    // A division ticked by hand before gives way to the managed club's.
    front_.setChecked({main_window::kName, "Option3"}, true);
    open(save_);
    EXPECT_FALSE(front_.control(main_window::kName, "Option3").checked);
    EXPECT_TRUE(front_.control(main_window::kName, "Option1").checked);
    flow_.click("Command2");  // Super Team, no club picked by hand
    EXPECT_EQ(front_.log.back(), "close SuccessFrm");
    EXPECT_NE(readFile(save_), original_);

    flow_.click("Option2");
    EXPECT_EQ(flow_.state().division, Division::FirstDivision);
    EXPECT_EQ(flow_.state().clubText, "");
}

// Undo Last Edit.

TEST_F(KnowsYourGame, UndoPutsBackWhatOneEditWrote) {
    EXPECT_FALSE(undoEnabled());
    open(save_);
    EXPECT_FALSE(undoEnabled());
    flow_.click("Command1");  // Unlimited Cash, Yes to the reminder
    ASSERT_NE(readFile(save_), original_);
    EXPECT_TRUE(undoEnabled());

    EXPECT_EQ(undo(), Message::information(window_texts::kUndoTitle, window_texts::kUndoneText));
    EXPECT_EQ(readFile(save_), original_);
    EXPECT_FALSE(undoEnabled());
    EXPECT_EQ(flow_.editsToUndo(), 0U);

    // With nothing left, the shortcut does nothing.
    const std::size_t before = front_.log.size();
    flow_.click("mnuFileUndo");
    EXPECT_EQ(front_.log.size(), before);
}

TEST_F(KnowsYourGame, ThreeEditsAreUndoneOneByOneNewestFirst) {
    open(save_);
    std::vector<Bytes> after{readFile(save_)};
    for (const char* button : {"Command1", "Command2", "Command3"}) {
        flow_.click(button);
        after.push_back(readFile(save_));
        ASSERT_NE(after.back(), after[after.size() - 2]) << button << " wrote nothing";
    }
    EXPECT_EQ(flow_.editsToUndo(), 3U);
    for (int i = 2; i >= 0; --i) {
        EXPECT_EQ(undo().kind, Message::Kind::Information);
        EXPECT_EQ(readFile(save_), after[static_cast<std::size_t>(i)]) << "after undo to " << i;
        EXPECT_EQ(undoEnabled(), i > 0);
    }
    EXPECT_EQ(readFile(save_), original_);
}

TEST_F(KnowsYourGame, AnEditThatWroteNothingIsNotUndone) {
    open(save_);
    front_.answers = {false};  // No to the reminder
    flow_.click("Command1");
    EXPECT_EQ(flow_.editsToUndo(), 0U);
    EXPECT_FALSE(undoEnabled());
}

// How the saved game changes after the edit, before the undo.
struct ChangeCase {
    const char* what;
    void (*change)(const fs::path& save, const Bytes& edited);
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.what;
}

class UndoRefused : public KnowsYourGame, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(UndoRefused, WhenTheSavedGameChangedSinceAndWritesNothing) {
    open(save_);
    flow_.click("Command3");  // Edit Manager
    const Bytes edited = readFile(save_);
    ASSERT_NE(edited, original_);
    GetParam().change(save_, edited);
    const Bytes before = readFile(save_);

    EXPECT_EQ(undo(), Message::exclamation(window_texts::kUndoTitle, window_texts::kChangedSinceText));

    EXPECT_EQ(readFile(save_), before);
    // Kept: nothing was undone.
    EXPECT_EQ(flow_.editsToUndo(), 1U);
    EXPECT_TRUE(undoEnabled());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, UndoRefused,
                         ::testing::Values(
                             // The game saved over it: a written byte holds something else.
                             ChangeCase{"ChangedSince",
                                        [](const fs::path& save, const Bytes& edited) {
                                            Bytes changed = edited;
                                            changed[SampleSave::kManagerBlock + 12 - 1] = 7;
                                            writeFile(save, changed);
                                        }},
                             // Another file in its place, with the very bytes the edit left.
                             ChangeCase{"ReplacedSince",
                                        [](const fs::path& save, const Bytes& edited) {
                                            const fs::path fresh = fs::path(save).replace_extension(".new");
                                            writeFile(fresh, edited);
                                            fs::rename(fresh, save);
                                        }},
                             ChangeCase{"LongerSince",
                                        [](const fs::path& save, const Bytes& edited) {
                                            Bytes longer = edited;
                                            longer.push_back(0);
                                            writeFile(save, longer);
                                        }}),
                         [](const auto& p) { return std::string(p.param.what); });

// The saved game's real file on a disk with room for so many bytes more:
// the write that meets the end writes what fits, then fails as a full disk
// does.
struct Disk {
    std::size_t room = SIZE_MAX;
    std::size_t written = 0;
};

class FullDiskFile final : public FileBackend {
public:
    FullDiskFile(std::unique_ptr<FileBackend> real, std::shared_ptr<Disk> disk)
        : real_(std::move(real)), disk_(std::move(disk)) {}

    [[nodiscard]] std::uint64_t length() const override { return real_->length(); }
    [[nodiscard]] FileIdentity identity() const override { return real_->identity(); }
    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override { return real_->read(offset, into); }
    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        const std::size_t fits = std::min(bytes.size(), disk_->room - disk_->written);
        if (fits > 0) {
            if (Result<void> written = real_->write(offset, bytes.first(fits)); !written) {
                return written;
            }
            disk_->written += fits;
        }
        if (fits < bytes.size()) {
            return FileFailure{{}, "cannot be written: no space left on device", true};
        }
        return {};
    }
    Result<void> flush() override { return real_->flush(); }
    Result<void> close() override { return real_->close(); }

private:
    std::unique_ptr<FileBackend> real_;
    std::shared_ptr<Disk> disk_;
};

// An edit whose writes failed partway ("may be partly edited") can be undone:
// the bytes it wrote get their old values back, and those it never reached,
// which hold them already, are not written again.
TEST_F(KnowsYourGame, AnEditThatFailedPartwayIsUndone) {
    const auto disk = std::make_shared<Disk>();
    flow_.openSavedGamesThrough([disk](const fs::path& path, AccessMode mode) -> Result<std::unique_ptr<FileBackend>> {
        Result<std::unique_ptr<FileBackend>> real = openSystemFile(path, mode);
        if (!real) {
            return real;
        }
        return std::unique_ptr<FileBackend>(std::make_unique<FullDiskFile>(std::move(real).value(), disk));
    });
    open(save_);
    disk->room = 91;  // of the 208 bytes Super Team writes
    const std::size_t before = front_.messages.size();
    flow_.click("Command2");
    ASSERT_EQ(front_.messages.size(), before + 1);
    EXPECT_EQ(front_.messages.back().kind, Message::Kind::Exclamation);
    EXPECT_NE(front_.messages.back().text.find("partly edited"), std::string::npos) << front_.messages.back().text;
    const Bytes partly = readFile(save_);
    ASSERT_NE(partly, original_);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < partly.size(); ++i) {
        changed += partly[i] != original_[i] ? 1U : 0U;
    }
    EXPECT_TRUE(undoEnabled());
    EXPECT_EQ(flow_.editsToUndo(), 1U);

    *disk = Disk{};  // room again
    EXPECT_EQ(undo(), Message::information(window_texts::kUndoTitle, window_texts::kUndoneText));
    EXPECT_EQ(readFile(save_), original_);
    EXPECT_EQ(disk->written, changed);
    EXPECT_FALSE(undoEnabled());
}

TEST_F(KnowsYourGame, OpeningASavedGameForgetsTheEditsToUndo) {
    open(save_);
    flow_.click("Command3");
    EXPECT_EQ(flow_.editsToUndo(), 1U);
    const Bytes edited = readFile(save_);

    open(save_);
    EXPECT_EQ(flow_.editsToUndo(), 0U);
    EXPECT_FALSE(undoEnabled());
    flow_.click("mnuFileUndo");
    EXPECT_EQ(readFile(save_), edited);
}

}  // namespace
}  // namespace talvane::ui
