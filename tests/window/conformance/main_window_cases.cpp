// The main window as the user meets it: opening a saved game through the
// file dialog, the File menu's list of saved games, a drop, the division
// buttons and the club list, Back Up, About and Exit.
#include <algorithm>

#include "core/sample_save.h"
#include "front_conformance.h"
#include "ui/edit_dialogs.h"
#include "ui/result_dialogs.h"
#include "ui/text_fit.h"
#include "ui/window_texts.h"

namespace talvane::ui::conformance {
namespace {

namespace fs = std::filesystem;

// Four clicks on the open item run through this case: a cancel, save_, a second cancel and another
// game, so the dialog count ends at 4. No answer is queued for the cancels, and a driver without
// answers cancels the dialog.
TEST_F(FrontConformance, OpeningThroughTheFileDialogShowsTheChosenGame) {
    // Cancelled: nothing changes.
    driver_->click(kOpenItem);
    EXPECT_EQ(driver_->fileDialogs(), 1);
    EXPECT_FALSE(driver_->visible(mw::kLabel1));
    EXPECT_FALSE(driver_->visible(mw::kLabel2));
    EXPECT_FALSE(driver_->enabled(mw::kBackup));
    EXPECT_FALSE(driver_->flow().state().savedGame);

    open(save_);
    EXPECT_EQ(driver_->fileDialogs(), 2);
    EXPECT_TRUE(driver_->visible(mw::kLabel1));
    EXPECT_TRUE(driver_->visible(mw::kLabel2));
    EXPECT_EQ(driver_->text(mw::kLabel1), "Saved Game Filename :");
    EXPECT_EQ(driver_->text(mw::kLabel2), pathText(save_));
    EXPECT_EQ(driver_->toolTip(mw::kLabel2), "");
    EXPECT_TRUE(driver_->enabled(mw::kBackup));
    // The flow's state is checked as well as the label, so a front that shows the right path over
    // the wrong state still fails.
    EXPECT_EQ(driver_->flow().state().savedGame, save_);
    // The club the saved game's manager runs is chosen.
    EXPECT_TRUE(driver_->visible(mw::kCombo1));
    EXPECT_TRUE(driver_->checked(mw::kOptions[0]));
    // Arsenal belongs to the first option's division and Barnet, further down, to the fourth's, so
    // changing games has to move the tick as well as the club text.
    EXPECT_EQ(driver_->text(mw::kCombo1), "Arsenal");

    // A later cancel keeps it; a later choice replaces it.
    driver_->click(kOpenItem);
    EXPECT_EQ(driver_->text(mw::kLabel2), pathText(save_));
    const fs::path other = dir_ / "GAME2.002";
    // A real file is needed here, because the club shown after opening is read out of the game
    // itself.
    talvane::testing::writeFile(other, SampleSave::build(clubNamed("Barnet")));
    open(other);
    EXPECT_EQ(driver_->fileDialogs(), 4);
    EXPECT_EQ(driver_->text(mw::kLabel2), pathText(other));
    EXPECT_EQ(driver_->text(mw::kCombo1), "Barnet");
    EXPECT_TRUE(driver_->checked(mw::kOptions[3]));
    EXPECT_FALSE(driver_->checked(mw::kOptions[0]));
    EXPECT_TRUE(driver_->messages().empty());
    // Opening only reads: the first game's bytes are the same after two opens and two cancels.
    EXPECT_EQ(saved(), original_);
}

// Goes through every division in turn without opening a game, so the list has to work from the
// catalogue alone.
TEST_F(FrontConformance, EachDivisionButtonFillsTheClubListWithItsClubs) {
    EXPECT_FALSE(driver_->visible(mw::kCombo1));
    for (std::size_t clicked = 0; clicked < kDivisions.size(); ++clicked) {
        // Twice: the list is filled anew, never added to.
        for (int twice = 0; twice < 2; ++twice) {
            driver_->click(mw::kOptions[clicked]);
        }
        const auto clubs = ClubCatalogue::clubsOf(kDivisions[clicked]);
        EXPECT_TRUE(driver_->visible(mw::kCombo1));
        EXPECT_EQ(driver_->items(mw::kCombo1), std::vector<std::string>(clubs.begin(), clubs.end()));
        // From the second division on, the box still holds "Arsenal FC" from the round before, so
        // this shows that filling the list also clears the text.
        EXPECT_EQ(driver_->text(mw::kCombo1), "");
        // All the options are looked at, not only the clicked one, to show that ticking one
        // unticks the rest.
        for (std::size_t i = 0; i < kDivisions.size(); ++i) {
            EXPECT_EQ(driver_->checked(mw::kOptions[i]), i == clicked) << clicked << ", Option" << i + 1;
        }
        EXPECT_EQ(driver_->flow().state().division, kDivisions[clicked]);

        // Picked from the list, or typed: the club the edits take.
        const std::string last(clubs.back());
        // The last entry is taken because a list cut short would lack it. Each division must have
        // at least one club, as back() needs one.
        driver_->pick(mw::kCombo1, last);
        EXPECT_EQ(driver_->text(mw::kCombo1), last);
        EXPECT_EQ(driver_->flow().state().clubText, last);
        // Typed text has to reach the state exactly as typed, without being matched to an entry or
        // added to the list.
        driver_->type(mw::kCombo1, "Arsenal FC");
        EXPECT_EQ(driver_->flow().state().clubText, "Arsenal FC");
        EXPECT_EQ(driver_->items(mw::kCombo1).size(), clubs.size()) << "typing added to the list";
    }
}

TEST_F(FrontConformance, ThePickedClubIsTheOneEdited) {
    // Opened with Arsenal chosen; Super Team on the club picked instead.
    open(save_);
    // Set before the click that shows the form: a form without an action is closed by its close
    // box at once, and click() returns only after the form has gone.
    pressWhenShown(players_frm::kName);
    // The division is clicked again although it is already ticked. That empties the club text, so
    // Arsenal cannot linger when Chelsea is picked.
    driver_->click(mw::kOptions[0]);
    driver_->pick(mw::kCombo1, "Chelsea");
    driver_->click(mw::kSuperTeam);
    // The whole list is compared, so a second message would fail the case too.
    EXPECT_EQ(driver_->messages(), std::vector<Message>{Message::exclamation("Edit Players Error",
                                                                             "You are not the manager\rof the "
                                                                             "selected team.")});
    EXPECT_EQ(saved(), original_);
}

// 14 Dec 2026 12:00 UTC, less the minutes given.
std::chrono::sys_seconds minutesBeforeNoon(int minutes) {
    using namespace std::chrono;
    // For example, 30 * 60 minutes is 30 hours, which gives 13 Dec 2026 06:00.
    return sys_days{2026y / December / 14} + 12h - std::chrono::minutes{minutes};
}

// Builds what the saved game source reports for a file, without reading the file. With an empty
// club the managed list stays empty, and the menu entry then has no club part.
FoundSavedGame found(const fs::path& path, std::string_view club, std::chrono::sys_seconds modified) {
    FoundSavedGame game{path, SampleSave::kLength, modified, {}, {}, "Wine", {}, {}};
    if (!club.empty()) {
        game.managed.push_back(FoundClub{clubNamed(club), false});
    }
    return game;
}

TEST_F(FrontConformance, TheFileMenuListsTheSavedGamesFoundAsItOpens) {
    const fs::path second = dir_ / "GAME2.002";
    talvane::testing::writeFile(second, SampleSave::build(clubNamed("Barnet")));
    // The second game is reported without a club although its file holds Barnet. The menu text
    // must follow the report, while opening the game must take the club from the file.
    savedGames_.games = {found(save_, "Arsenal", minutesBeforeNoon(0)), found(second, "", minutesBeforeNoon(30 * 60))};

    driver_->openMenu(kFileMenu);
    // Each entry carries its number as the access key, the path it opens and whether it can be
    // chosen.
    EXPECT_EQ(driver_->menuList(mw::kSavedGames),
              (std::vector<MenuEntry>{{"&1 GAME1.001 - Arsenal - 14 Dec 2026 12:00", pathToUtf8(save_), true},
                                      {"&2 GAME2.002 - 13 Dec 2026 06:00", pathToUtf8(second), true}}));

    // Chosen: opened as the file dialog would open it, with its club.
    driver_->click({mw::kName, mw::kSavedGameItems[1]});
    EXPECT_EQ(driver_->fileDialogs(), 0);
    EXPECT_EQ(driver_->flow().state().savedGame, second);
    EXPECT_TRUE(driver_->visible(mw::kLabel2));
    EXPECT_EQ(driver_->text(mw::kLabel2), pathText(second));
    EXPECT_EQ(driver_->text(mw::kCombo1), "Barnet");
    EXPECT_TRUE(driver_->checked(mw::kOptions[3]));
    // A place the list does not fill opens nothing.
    driver_->click({mw::kName, mw::kSavedGameItems[2]});
    // Two games are listed, so the item at index 2 is the first unused place, and the game opened
    // before stays.
    EXPECT_EQ(driver_->flow().state().savedGame, second);

    // Opened again, the menu looks again: one no longer found leaves it.
    savedGames_.games.erase(savedGames_.games.begin());
    // The numbering starts afresh as well: GAME2.002 moves from "&2" to "&1" once the first game
    // has gone.
    driver_->openMenu(kFileMenu);
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(driver_->menuList(mw::kSavedGames).size(), 1U);
    EXPECT_TRUE(driver_->menuList(mw::kSavedGames)[0].text.starts_with("&1 GAME2.002"));
    EXPECT_TRUE(driver_->messages().empty());
}

TEST_F(FrontConformance, WithNoneFoundTheFileMenuListsOneDisabledEntry) {
    driver_->openMenu(kFileMenu);
    // The placeholder has an empty path and is disabled, so clicking its place below must neither
    // open a game nor show a message.
    const std::vector<MenuEntry> none{MenuEntry{"(No saved games found)", "", false}};
    EXPECT_EQ(driver_->menuList(mw::kSavedGames), none);
    driver_->click({mw::kName, mw::kSavedGameItems[0]});
    EXPECT_FALSE(driver_->flow().state().savedGame);
    EXPECT_FALSE(driver_->visible(mw::kLabel2));
    EXPECT_EQ(driver_->fileDialogs(), 0);
    EXPECT_TRUE(driver_->messages().empty());
}

TEST_F(FrontConformance, ASavedGameDroppedOnTheWindowIsOpened) {
    // Exactly one file: the refused cases below cover a drop of several.
    const std::vector<fs::path> one{save_};
    driver_->drop(mw::kName, one);
    EXPECT_TRUE(driver_->messages().empty());
    EXPECT_EQ(driver_->flow().state().savedGame, save_);
    EXPECT_TRUE(driver_->visible(mw::kLabel2));
    EXPECT_EQ(driver_->text(mw::kLabel2), pathText(save_));
    EXPECT_EQ(driver_->text(mw::kCombo1), "Arsenal");
    EXPECT_EQ(saved(), original_);
}

// What a drop of anything but one saved game says; the window stays as it was.
struct DropCase {
    // Ends up in the test's name, so it must be unique among the cases and made of letters and
    // digits.
    const char* what;
    std::vector<std::string> names;  // in the case's folder
    std::string text;                // the message's, from its start
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.what;
}

class DropRefused : public FrontConformance, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropRefused, WithAMessageAndOpensNothing) {
    const DropCase& c = GetParam();
    // A game is opened first so that a refused drop has something it could wrongly replace.
    open(save_);
    std::vector<fs::path> files;
    for (const std::string& name : c.names) {
        files.push_back(dir_ / name);
    }
    // Read before the drop, to be compared with the label after it.
    const std::string label = driver_->text(mw::kLabel2);

    driver_->drop(mw::kName, files);

    const std::vector<Message> shown = driver_->messages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].kind, Message::Kind::Exclamation);
    EXPECT_EQ(shown[0].title, window_texts::kNotSavedGameTitle);
    // An empty text stands for the message that quotes the first file's path. It is put together
    // here because the folder is known only once the fixture exists, after the parameters were
    // made.
    const std::string text =
        c.text.empty() ? std::string(window_texts::kNotSavedGameText) + "\r\"" + pathToUtf8(files.front()) + "\""
                       : c.text;
    // Only the start is compared, so the message may say more after it.
    EXPECT_TRUE(shown[0].text.starts_with(text)) << shown[0].text;
    EXPECT_EQ(driver_->flow().state().savedGame, save_);
    EXPECT_EQ(driver_->text(mw::kLabel2), label);
    EXPECT_EQ(driver_->text(mw::kCombo1), "Arsenal");
    // Refusing a missing file must not create it.
    EXPECT_FALSE(fs::exists(dir_ / "GONE.001"));
    EXPECT_EQ(saved(), original_);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, DropRefused,
    ::testing::Values(DropCase{"Several", {"GAME1.001", "GAME2.002"}, std::string(window_texts::kOneAtATimeText)},
                      // Missing: named in the message.
                      DropCase{"NotASave", {"GONE.001"}, ""}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(FrontConformance, BackUpCopiesTheChosenGameBesideItself) {
    open(save_);
    driver_->click(mw::kBackup);
    // The suffix goes after the whole name: GAME1.001 becomes GAME1.001.bak and keeps its own
    // extension.
    const fs::path copy = dir_ / "GAME1.001.bak";
    EXPECT_EQ(driver_->messages(),
              std::vector<Message>{Message::information(
                  window_texts::kBackupTitle, std::string(window_texts::kBackupText) + "\r" + pathText(copy))});
    // Both files are compared with the bytes from before, so a copy that altered its source would
    // be caught.
    EXPECT_EQ(talvane::testing::readFile(copy), original_);
    EXPECT_EQ(saved(), original_);
}

TEST_F(FrontConformance, AboutShowsItsBoxAndOkClosesIt) {
    std::string version;
    // The label is read inside the action because a modal form's controls can be read only while
    // it is shown. Capturing version by reference is sound, as the action runs within the click
    // below.
    driver_->on(about_editor::kName, [&version](FrontDriver& driver) {
        version = driver.text({about_editor::kName, "Label2"});
        driver.click({about_editor::kName, "Command1"});
        EXPECT_FALSE(driver.isOpen(about_editor::kName));
    });
    driver_->click(kAboutItem);
    EXPECT_EQ(driver_->formsShown(), std::vector<std::string>{"AboutEditorV1"});
    // The two literals are joined at compile time, so TALVANE_VERSION has to be a string literal.
    EXPECT_EQ(version, "Talvane " TALVANE_VERSION);
    EXPECT_FALSE(driver_->isOpen(about_editor::kName));
    EXPECT_TRUE(driver_->isOpen(mw::kName));
}

TEST_F(FrontConformance, ExitClosesTheWindow) {
    // With a game open, Exit must still close the window without asking anything.
    open(save_);
    driver_->click(kExitItem);
    EXPECT_FALSE(driver_->isOpen(mw::kName));
    EXPECT_TRUE(driver_->messages().empty());
    EXPECT_EQ(saved(), original_);
}

}  // namespace
}  // namespace talvane::ui::conformance
