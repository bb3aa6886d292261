// What the window learns from the saved games: the File menu's list of those
// found on this computer, the club chosen on opening one, and Undo Last Edit
// with what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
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
#include "ui/running_game_check.h"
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

// Unwraps the lookup unchecked, so it is for names spelt as the catalogue has them.
ClubEntry clubNamed(std::string_view name) {
    return ClubCatalogue::findClub(name).value();
}

void press(FormFlow& flow, FakeFront& /*front*/) {
    flow.click("Command1");  // OK, or Start
}

// Hands the menu the games it is given, and shows times in UTC.
class FakeSavedGames final : public SavedGameSource {
public:
    // Counts the searches, so that a test can tell when the menu looked, and gives the games in
    // the order they were put in: any order seen in the menu comes from there or from the menu
    // itself.
    std::vector<FoundSavedGame> find() override {
        ++searches;
        return games;
    }
    // Takes the UTC time as local time unchanged, so the expected menu texts are the same on a
    // machine in any time zone.
    [[nodiscard]] std::chrono::local_seconds localTime(std::chrono::sys_seconds time) const override {
        return std::chrono::local_seconds{time.time_since_epoch()};
    }
    std::vector<FoundSavedGame> games;
    int searches = 0;
};

// 14 Dec 2026 12:00 UTC, less the minutes given.
std::chrono::sys_seconds minutesBeforeNoon(int minutes) {
    using namespace std::chrono;
    // A negative count gives a time after noon: -5 is 12:05, while 61 is 10:59.
    return sys_days{2026y / December / 14} + 12h - std::chrono::minutes{minutes};
}

// Makes a game that can be read, as its `unreadable` stays empty. The clubs are those its managers
// run; an empty list means that none is managed.
FoundSavedGame found(const fs::path& path, std::vector<std::string_view> clubs, std::chrono::sys_seconds modified) {
    FoundSavedGame game{path, SampleSave::kLength, modified, {}, {}, "Wine", {}, {}};
    for (const std::string_view club : clubs) {
        game.managed.push_back(FoundClub{clubNamed(club), false});
    }
    return game;
}

class KnowsYourGame : public ::testing::Test {
protected:
    // All four dialogs press their own Command1 as they open. One click on an edit's button in the
    // main window therefore runs the edit, its dialog and the result dialog to the end before it
    // returns.
    void SetUp() override {
        original_ = SampleSave::build(clubNamed("Arsenal"));
        writeFile(save_, original_);
        front_.openMain(flow_);
        front_.on(success_frm::kName, press);
        front_.on(cancel_frm::kName, press);
        front_.on(manager_frm::kName, press);
        front_.on(players_frm::kName, press);
    }

    // The path is queued before the flow asks for a file, since openSavedGame takes the answer
    // while it runs.
    void open(const fs::path& path) {
        front_.files.emplace_back(path);
        flow_.openSavedGame();
    }
    [[nodiscard]] bool undoEnabled() const { return front_.control(main_window::kName, "mnuFileUndo").enabled; }
    // Undoes the last edit; the message it brought.
    Message undo() {
        // Counts the messages first, so that an undo that says nothing, or says two things, fails
        // here and not in the test that called it.
        const std::size_t before = front_.messages.size();
        flow_.click("mnuFileUndo");
        EXPECT_EQ(front_.messages.size(), before + 1);
        // EXPECT_EQ above does not stop the test, so the list may still be empty, and back() must
        // not be called on an empty one.
        return front_.messages.empty() ? Message{} : front_.messages.back();
    }

    // The order of the members matters: save_ is made from dir_, and flow_ is given front_ and
    // games_, which must exist before it and outlive it.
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
        // Game 1 has no club and game 2 has two. Both must show no club, since a club is named
        // only when it is the one managed.
        const std::vector<std::string_view> clubs = i == 1   ? std::vector<std::string_view>{}
                                                    : i == 2 ? std::vector<std::string_view>{"Arsenal", "Chelsea"}
                                                             : std::vector<std::string_view>{"Arsenal"};
        // Each game is 61 minutes older than the one before, so hour and minute both change and a
        // swapped or repeated time would show.
        games_.games.push_back(found(dir_ / ("GAME" + std::to_string(i) + ".00" + std::to_string(i % 10)), clubs,
                                     minutesBeforeNoon(i * 61)));
    }
    // An ampersand in the folder, not in the file name: the menu text does not show the folder,
    // and the tip below must give the path with its single ampersand.
    games_.games[3].path = dir_ / "R&D" / "GAME3.003";
    // Searching can be slow work, so it must wait until the user opens the menu; opening the
    // window alone may not start it.
    EXPECT_EQ(games_.searches, 0) << "searched before the menu opened";

    flow_.menuOpening("mnuFile");

    EXPECT_EQ(games_.searches, 1);
    // Eleven were found and nine are listed, so that each has a digit from 1 to 9 as its access
    // key.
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
    // 8 times 61 is 488 minutes, 8 hours 8 minutes before noon. The ninth item is checked as it is
    // the last with a number.
    EXPECT_EQ(front_.menuList[8].text, "&9 GAME8.008 - Arsenal - 14 Dec 2026 03:52");
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(front_.menuList[i].tip, pathToUtf8(games_.games[i].path));
        EXPECT_TRUE(front_.menuList[i].enabled);
    }

    // Each opening looks again.
    games_.games.resize(2);
    // Opening another menu must not search again; the count stays at 1 until the File menu itself
    // is opened.
    flow_.menuOpening("mnuHlp");
    EXPECT_EQ(games_.searches, 1);
    flow_.menuOpening("mnuFile");
    EXPECT_EQ(games_.searches, 2);
    EXPECT_EQ(front_.menuList.size(), 2U);
}

TEST_F(KnowsYourGame, AnAmpersandInAFileNameIsShownNotTakenAsTheAccessKey) {
    const FoundSavedGame game = found(dir_ / "A&B.001", {"Arsenal"}, minutesBeforeNoon(0));
    // In a menu text a single ampersand marks the access key and a double one shows as one. The
    // first, before the number, is meant as the mark; the one from the file name has to be
    // doubled.
    EXPECT_EQ(saved_game_menu::itemText(1, game, std::chrono::local_seconds{game.modified.time_since_epoch()}),
              "&1 A&&B.001 - Arsenal - 14 Dec 2026 12:00");
}

TEST_F(KnowsYourGame, ASavedGameThatCannotBeReadHasANoteAndIsNeverOpened) {
    games_.games = {found(dir_ / "GAME2.002", {}, minutesBeforeNoon(0)),
                    found(save_, {"Arsenal"}, minutesBeforeNoon(5))};
    // Any text here makes the game unreadable: its item is disabled and the text becomes part of
    // the tip.
    games_.games[0].unreadable = "cannot be opened: Permission denied";
    flow_.menuOpening("mnuFile");
    ASSERT_EQ(front_.menuList.size(), 2U);
    EXPECT_EQ(front_.menuList[0],
              (MenuEntry{"&1 GAME2.002 - 14 Dec 2026 12:00 (cannot be read)",
                         pathToUtf8(dir_ / "GAME2.002") + ": cannot be opened: Permission denied", false}));
    EXPECT_TRUE(front_.menuList[1].enabled);

    // Chosen all the same (a front that lets a disabled item through).
    flow_.click("mnuFileSaved1");
    // The flow refuses the item itself and does not count on the front to keep a disabled one from
    // being chosen.
    EXPECT_FALSE(flow_.state().savedGame);
    // Items are numbered from 1, so mnuFileSaved2 is menuList[1], the game that can be read.
    flow_.click("mnuFileSaved2");
    EXPECT_EQ(flow_.state().savedGame, save_);
}

// The club chosen on opening.

struct ClubCase {
    const char* what;
    // One block is written for each name, in this order; an empty list gives a file without a
    // manager.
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
    // Starts from a file of the right length holding zeros, so the manager blocks written below
    // are all that the window can learn a club from.
    Bytes bytes(SampleSave::kLength, 0);
    for (std::size_t i = 0; i < c.managers.size(); ++i) {
        // Cuts the 23 bytes of the manager block from a sample built for the club, so the test
        // need not know how a block is put together.
        const Bytes block = slice(SampleSave::build(clubNamed(c.managers[i])), SampleSave::kManagerBlock, 23);
        // kManagerBlock is a 1-based position, hence the 1 taken off. The second block lies 300
        // bytes after the first, so in the case "Two" the window must look beyond the first to see
        // that the manager runs more than one club.
        std::ranges::copy(block, bytes.begin() + static_cast<std::ptrdiff_t>(SampleSave::kManagerBlock - 1 + 300 * i));
    }
    writeFile(save_, bytes);

    open(save_);

    EXPECT_EQ(flow_.state().division, c.division);
    const auto& combo = front_.control(main_window::kName, "Combo1");
    // The list of clubs is hidden until a division is chosen, whether by hand or by opening a
    // game.
    EXPECT_EQ(combo.visible, c.division.has_value());
    if (c.division) {
        EXPECT_EQ(flow_.state().clubText, c.club);
        EXPECT_EQ(combo.text, c.club);
        const std::vector<std::string_view> clubs = ClubCatalogue::clubsOf(*c.division);
        // The list must hold the clubs of the managed club's division, in the catalogue's order,
        // just as if the division had been clicked.
        EXPECT_EQ(combo.items, std::vector<std::string>(clubs.begin(), clubs.end()));
        // The place in kDivisions, from 0, while the option buttons are numbered from 1: place 0
        // is Option1.
        const std::size_t option =
            static_cast<std::size_t>(std::ranges::find(kDivisions, *c.division) - kDivisions.begin());
        EXPECT_EQ(front_.control(main_window::kName, "Option" + std::to_string(option + 1)).background, kLavender);
        for (std::size_t i = 0; i < kDivisions.size(); ++i) {
            // All four are checked, because choosing a club on opening must also clear the others
            // and not just tick its own.
            EXPECT_EQ(front_.control(main_window::kName, "Option" + std::to_string(i + 1)).checked, i == option)
                << "Option" << i + 1;
        }
    } else {
        // With no club chosen the text is still the one the control starts with, its own name.
        EXPECT_EQ(flow_.state().clubText, "Combo1");
        EXPECT_EQ(combo.text, "Combo1");
    }
    // Learning the club is reading only; the file must be the same to the byte.
    EXPECT_EQ(readFile(save_), bytes) << "opening wrote";
}

// The cases cover one club in the first and in another division, no club, and two. Only the first
// two choose anything, as with two there is no telling which one is meant.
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
    // Opening chooses the division by itself. It must also untick the option set just above, or
    // two would be ticked.
    open(save_);
    EXPECT_FALSE(front_.control(main_window::kName, "Option3").checked);
    EXPECT_TRUE(front_.control(main_window::kName, "Option1").checked);
    flow_.click("Command2");  // Super Team, no club picked by hand
    EXPECT_EQ(front_.log.back(), "close SuccessFrm");
    EXPECT_NE(readFile(save_), original_);

    flow_.click("Option2");
    // The choice made on opening does not bind the user: a click on another division replaces it
    // and empties the club, as it would after a choice by hand.
    EXPECT_EQ(flow_.state().division, Division::FirstDivision);
    EXPECT_EQ(flow_.state().clubText, "");
}

// Undo Last Edit.

TEST_F(KnowsYourGame, ThreeEditsAreUndoneOneByOneNewestFirst) {
    open(save_);
    // Entry 0 is the file before any edit and entry n the file after n edits, so after[i] is what
    // must be there when i edits are left.
    std::vector<Bytes> after{readFile(save_)};
    for (const char* button : {"Command1", "Command2", "Command3"}) {
        flow_.click(button);
        after.push_back(readFile(save_));
        // Each edit has to change the file, or undoing it could not be told from doing nothing.
        // There are at least two entries here, as one was put in before the loop.
        ASSERT_NE(after.back(), after[after.size() - 2]) << button << " wrote nothing";
    }
    EXPECT_EQ(flow_.editsToUndo(), 3U);
    // Each message names the edit undone, and what is left.
    const std::vector<std::pair<std::string, std::string>> said{
        {"Unlimited Cash", "No edit is left to undo."},
        {"Super Team", "1 edit is left to undo."},
        {"Edit Manager", "2 edits are left to undo."},
    };
    // `i` is the number of edits left after the undo. At i = 2 Edit Manager is undone, the file
    // must equal after[2], and the item stays enabled; at i = 0 it is disabled.
    for (int i = 2; i >= 0; --i) {
        const auto& [edit, left] = said[static_cast<std::size_t>(i)];
        EXPECT_EQ(undo(), Message::information("Undo Last Edit", "The last edit, " + edit +
                                                                     ", is undone: the saved game holds what it "
                                                                     "held before.\r" +
                                                                     left));
        EXPECT_EQ(readFile(save_), after[static_cast<std::size_t>(i)]) << "after undo to " << i;
        EXPECT_EQ(undoEnabled(), i > 0);
    }
    EXPECT_EQ(readFile(save_), original_);
}

TEST_F(KnowsYourGame, AnEditThatWroteNothingIsNotUndone) {
    open(save_);
    // Unlimited Cash asks before it writes. With the answer No it ends there, so nothing may be
    // remembered for undoing.
    front_.answers = {false};  // No to the reminder
    flow_.click("Command1");
    EXPECT_EQ(flow_.editsToUndo(), 0U);
    EXPECT_FALSE(undoEnabled());
}

// How the saved game changes after the edit, before the undo.
struct ChangeCase {
    const char* what;
    // Called between the edit and the undo with the file's path and the bytes the edit left. A
    // plain function pointer is enough, as the cases' lambdas capture nothing.
    void (*change)(const fs::path& save, const Bytes& edited);
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.what;
}

class UndoRefused : public KnowsYourGame, public ::testing::WithParamInterface<ChangeCase> {};

// Undo puts old bytes back, which would spoil a file that has changed in the meantime. So it first
// checks that the file is still the one the edit left, and otherwise says so and does nothing.
TEST_P(UndoRefused, WhenTheSavedGameChangedSinceAndWritesNothing) {
    open(save_);
    flow_.click("Command3");  // Edit Manager
    const Bytes edited = readFile(save_);
    ASSERT_NE(edited, original_);
    GetParam().change(save_, edited);
    // Read after the change, so the last comparison shows that the refused undo left the changed
    // file alone, whatever the case did to it.
    const Bytes before = readFile(save_);

    EXPECT_EQ(undo(), Message::exclamation(window_texts::kUndoTitle, window_texts::kChangedSinceText));

    EXPECT_EQ(readFile(save_), before);
    // Kept: nothing was undone.
    EXPECT_EQ(flow_.editsToUndo(), 1U);
    // The edit stays on the list, so undoing can be tried again.
    EXPECT_TRUE(undoEnabled());
}

// Each case differs from what the edit left in one way, so each needs a check of its own: the
// bytes written, which file it is, its length, and the bytes the edit did not write.
INSTANTIATE_TEST_SUITE_P(MainWindow, UndoRefused,
                         ::testing::Values(
                             // The game saved over it: a written byte holds something else.
                             ChangeCase{"ChangedSince",
                                        [](const fs::path& save, const Bytes& edited) {
                                            Bytes changed = edited;
                                            // Position kManagerBlock + 12 counts from 1; the index
                                            // is one less.
                                            changed[SampleSave::kManagerBlock + 12 - 1] = 7;
                                            writeFile(save, changed);
                                        }},
                             // Another file in its place, with the very bytes the edit left.
                             ChangeCase{"ReplacedSince",
                                        [](const fs::path& save, const Bytes& edited) {
                                            // The new file is made beside the old one and then
                                            // renamed over it. Path, length and bytes are all the
                                            // same afterwards, so only the file's identity tells
                                            // the two apart.
                                            const fs::path fresh = fs::path(save).replace_extension(".new");
                                            writeFile(fresh, edited);
                                            fs::rename(fresh, save);
                                        }},
                             ChangeCase{"LongerSince",
                                        [](const fs::path& save, const Bytes& edited) {
                                            Bytes longer = edited;
                                            // All the bytes that were there keep their values; the
                                            // length alone differs.
                                            longer.push_back(0);
                                            writeFile(save, longer);
                                        }},
                             // The game saved over it, of the same length: every byte the
                             // edit wrote holds what it wrote, another does not.
                             ChangeCase{"SavedOverSince",
                                        [](const fs::path& save, const Bytes& edited) {
                                            Bytes changed = edited;
                                            // Flipping one bit is sure to change the byte,
                                            // whatever it held, and leaves the length as it was.
                                            changed.back() ^= 1;
                                            writeFile(save, changed);
                                        }}),
                         [](const auto& p) { return std::string(p.param.what); });

// The saved game's real file on a disk with room for so many bytes more:
// the write that meets the end writes what fits, then fails as a full disk
// does.
struct Disk {
    // With SIZE_MAX there is no limit in practice, so a file on a fresh Disk writes as usual.
    std::size_t room = SIZE_MAX;
    // Counts the bytes written by all files that share this disk, not by one file.
    std::size_t written = 0;
};

class FullDiskFile final : public FileBackend {
public:
    // Owns the real file but shares the disk with the test, which can then change the room after
    // the file is opened and read the count after it is closed.
    FullDiskFile(std::unique_ptr<FileBackend> real, std::shared_ptr<Disk> disk)
        : real_(std::move(real)), disk_(std::move(disk)) {}

    [[nodiscard]] std::uint64_t length() const override { return real_->length(); }
    [[nodiscard]] FileIdentity identity() const override { return real_->identity(); }
    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override { return real_->read(offset, into); }
    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        // What still fits. These are unsigned numbers, so room must not be set below what is
        // already written, or the difference would wrap to a huge one. With room for 91, 90
        // written and 4 to write, 1 byte fits.
        const std::size_t fits = std::min(bytes.size(), disk_->room - disk_->written);
        if (fits > 0) {
            // The bytes that fit go to the real file first, so a full disk leaves a part written,
            // which is the state the undo has to cope with. If the real write fails, its own
            // failure is passed on and nothing is counted.
            if (Result<void> written = real_->write(offset, bytes.first(fits)); !written) {
                return written;
            }
            disk_->written += fits;
        }
        // Reports the failure even though some bytes went in: the caller learns that the write as
        // a whole did not succeed.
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
    // Files that the flow opens from here on go through this function, which wraps the system's
    // file. The lambda holds its own share of the disk, so the disk lives as long as either the
    // flow or the test needs it.
    flow_.openSavedGamesThrough([disk](const fs::path& path, AccessMode mode) -> Result<std::unique_ptr<FileBackend>> {
        Result<std::unique_ptr<FileBackend>> real = openSystemFile(path, mode);
        // A failure to open is handed on as it is; there is no file to wrap.
        if (!real) {
            return real;
        }
        return std::unique_ptr<FileBackend>(std::make_unique<FullDiskFile>(std::move(real).value(), disk));
    });
    open(save_);
    // Set after opening, so that just the edit meets the limit.
    disk->room = 91;  // of the 208 bytes Super Team writes
    const std::size_t before = front_.messages.size();
    flow_.click("Command2");
    ASSERT_EQ(front_.messages.size(), before + 1);
    EXPECT_EQ(front_.messages.back().kind, Message::Kind::Exclamation);
    EXPECT_NE(front_.messages.back().text.find("partly edited"), std::string::npos) << front_.messages.back().text;
    // The file must lie between two states, changed but not fully edited. The count below is made
    // from it while the damage is still there.
    const Bytes partly = readFile(save_);
    ASSERT_NE(partly, original_);
    std::size_t changed = 0;
    // Counts the bytes that differ from the original, which is what an undo has to write and no
    // more.
    for (std::size_t i = 0; i < partly.size(); ++i) {
        changed += partly[i] != original_[i] ? 1U : 0U;
    }
    EXPECT_TRUE(undoEnabled());
    // A failed edit is remembered like a successful one, because it did change the file.
    EXPECT_EQ(flow_.editsToUndo(), 1U);

    *disk = Disk{};  // room again
    EXPECT_EQ(undo(), Message::information(window_texts::kUndoTitle,
                                           "The last edit, Super Team, is undone: the saved game holds what it held "
                                           "before.\rNo edit is left to undo."));
    EXPECT_EQ(readFile(save_), original_);
    // Giving the disk room again also set its count to 0, so it now holds what the undo wrote:
    // exactly the bytes that differed.
    EXPECT_EQ(disk->written, changed);
    EXPECT_FALSE(undoEnabled());
}

TEST_F(KnowsYourGame, OpeningASavedGameForgetsTheEditsToUndo) {
    open(save_);
    flow_.click("Command3");
    EXPECT_EQ(flow_.editsToUndo(), 1U);
    const Bytes edited = readFile(save_);

    // The same file is opened again, and even so the list is emptied: what can be undone belongs
    // to one opening of a game, not to its path.
    open(save_);
    EXPECT_EQ(flow_.editsToUndo(), 0U);
    EXPECT_FALSE(undoEnabled());
    // Clicked although the item is disabled, in case a front lets it through. The file must keep
    // its edit.
    flow_.click("mnuFileUndo");
    EXPECT_EQ(readFile(save_), edited);
}

// The game running from the saved game's folder: asked about before each
// edit's reminder or dialog, and before an undo; No writes nothing.

class FakeRunningGames final : public RunningGameSource {
public:
    // Notes each folder question before answering, so a test can see whether the flow asked at all
    // and how often.
    std::optional<RunningGame> find(const fs::path& savedGame) override {
        asked.push_back(savedGame);
        return running;
    }
    // Empty means that the game is not running, which is how each test starts.
    std::optional<RunningGame> running;
    std::vector<fs::path> asked;
};

class WhileTheGameRuns : public KnowsYourGame {
protected:
    // The base class makes the file and the dialogs' handlers, so it comes first. Then a second
    // flow, one that can see a running game, takes over the same front and opens the saved game.
    // Messages and log are cleared last, so that a test counts from its own first step.
    void SetUp() override {
        KnowsYourGame::SetUp();
        front_.openMain(running_flow_);
        front_.files.emplace_back(save_);
        running_flow_.openSavedGame();
        front_.messages.clear();
        front_.log.clear();
    }
    // Declared before the flow that is given it, as members are built in this order.
    FakeRunningGames running_;
    MainWindowFlow running_flow_{front_, games_, running_};
};

TEST_F(WhileTheGameRuns, NothingIsAskedWhenTheGameIsNotRunningNorBeforeTheWindowsOwnChecks) {
    running_flow_.click("Command3");
    EXPECT_TRUE(front_.messages.empty());
    EXPECT_NE(readFile(save_), original_);
    // The flow looked once for the edit, found nothing running, and went on without a word.
    EXPECT_EQ(running_.asked.size(), 1U);

    // Without a saved game, the window's own message comes and no look.
    running_.running = RunningGame{4242, "/games/dug"};
    running_.asked.clear();
    front_.messages.clear();
    // A new flow, as running_flow_ already has a saved game open and this part needs a window
    // without one.
    MainWindowFlow fresh{front_, games_, running_};
    front_.openMain(fresh);
    fresh.click("Command3");
    ASSERT_EQ(front_.messages.size(), 1U);
    EXPECT_EQ(front_.messages[0].title, window_texts::kFileOpenErrorTitle);
    // The window's own check comes first. Without a saved game there is no folder to look in, so
    // the source must not be asked even though a game is set as running.
    EXPECT_TRUE(running_.asked.empty());
}

// The numbers of the File menu's saved games.

TEST_F(KnowsYourGame, EachListedGameKeepsItsNumberAndNewOnesGoAtTheEnd) {
    // Makes a game in the test's folder that was saved so many minutes before noon; a negative
    // number puts it after noon.
    const auto game = [this](const char* name, int minutes) {
        return found(dir_ / name, {"Arsenal"}, minutesBeforeNoon(minutes));
    };
    games_.games = {game("GAME1.001", 0), game("GAME2.002", 10), game("GAME3.003", 20)};
    flow_.menuOpening("mnuFile");
    // Cuts each text at the first " - ", which leaves the number and the file name, so the order
    // can be compared without clubs and times.
    const auto names = [this] {
        std::vector<std::string> shown;
        for (const MenuEntry& entry : front_.menuList) {
            shown.push_back(entry.text.substr(0, entry.text.find(" - ")));
        }
        return shown;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"&1 GAME1.001", "&2 GAME2.002", "&3 GAME3.003"}));

    // GAME2 edited (now the newest) and GAME4 saved since.
    games_.games = {game("GAME2.002", -5), game("GAME4.004", -1), game("GAME1.001", 0), game("GAME3.003", 20)};
    flow_.menuOpening("mnuFile");
    // The search now gives GAME2 and GAME4 first, being the newest, but games already listed keep
    // their numbers. Someone used to pressing 1 for GAME1 still gets it, and the new game goes to
    // the end as 4.
    EXPECT_EQ(names(), (std::vector<std::string>{"&1 GAME1.001", "&2 GAME2.002", "&3 GAME3.003", "&4 GAME4.004"}));
    EXPECT_EQ(front_.menuList[1].text, "&2 GAME2.002 - Arsenal - 14 Dec 2026 12:05") << "the time is the new one";
    // The number must lead to the game shown under it and not to the one at that place in the
    // search's result, which would be GAME4 here.
    flow_.click("mnuFileSaved2");
    EXPECT_EQ(flow_.state().savedGame, dir_ / "GAME2.002");

    // One no longer found leaves the list; the others keep their order.
    games_.games = {game("GAME4.004", -1), game("GAME3.003", 20), game("GAME2.002", -5)};
    flow_.menuOpening("mnuFile");
    // With GAME1 gone the rest close the gap and are numbered from 1 again. They keep the order of
    // the menu before, 2, 3, 4, though the search gave them as 4, 3, 2.
    EXPECT_EQ(names(), (std::vector<std::string>{"&1 GAME2.002", "&2 GAME3.003", "&3 GAME4.004"}));
    flow_.click("mnuFileSaved3");
    EXPECT_EQ(flow_.state().savedGame, dir_ / "GAME4.004");
}

// A saved game named on the command line or dropped on the window.

TEST_F(KnowsYourGame, AGivenSavedGameIsOpenedAsTheFileDialogWouldWithItsClub) {
    // No path is queued for the file dialog: the path comes straight from the caller, and the
    // outcome must be the same as with the dialog, down to the label and the club.
    flow_.openGiven(save_);
    EXPECT_TRUE(front_.messages.empty());
    EXPECT_EQ(flow_.state().savedGame, save_);
    EXPECT_TRUE(front_.control(main_window::kName, "Label2").visible);
    EXPECT_EQ(front_.control(main_window::kName, "Label2").text, pathText(save_));
    EXPECT_EQ(flow_.state().division, Division::PremierLeague);
    EXPECT_EQ(flow_.state().clubText, "Arsenal");
    EXPECT_EQ(readFile(save_), original_);
}

struct NotASaveCase {
    const char* what;
    // Makes what the path names, in the folder given; the path.
    fs::path (*make)(const fs::path& dir);
    // Kept short because the rest of the wording may come from the system and differ between
    // platforms.
    const char* reason;  // a part of the message
};
void PrintTo(const NotASaveCase& c, std::ostream* os) {
    *os << c.what;
}

class NotASavedGame : public KnowsYourGame, public ::testing::WithParamInterface<NotASaveCase> {};

TEST_P(NotASavedGame, GetsAMessageAndTheWindowStaysAsItWas) {
    const NotASaveCase& c = GetParam();
    // A game is opened and edited first, so that there is a state, a label and an edit to undo
    // that a refused file could wrongly replace.
    open(save_);
    flow_.click("Command3");  // an edit to undo
    const Bytes edited = readFile(save_);
    const fs::path given = c.make(dir_.path());
    if (c.make == nullptr || given.empty()) {
        GTEST_SKIP() << "cannot be made here";
    }
    // A copy, so that it keeps the values from before openGiven and does not follow the flow's
    // state.
    const MainWindowState before = flow_.state();
    const std::string label = front_.control(main_window::kName, "Label2").text;
    // Listed after the case has made its file or folder, so that this is not taken for something
    // the window made.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
        files.push_back(entry.path());
    }
    const std::size_t shown = front_.messages.size();

    flow_.openGiven(given);

    ASSERT_EQ(front_.messages.size(), shown + 1);
    const Message& message = front_.messages.back();
    EXPECT_EQ(message.kind, Message::Kind::Exclamation);
    EXPECT_EQ(message.title, "Open Saved Game");
    // The message quotes the path that was given, not the path of the game that stays open.
    EXPECT_TRUE(message.text.starts_with("This is not a saved game that can be opened:\r\"" + pathToUtf8(given) + "\""))
        << message.text;
    EXPECT_NE(message.text.find(c.reason), std::string::npos) << message.text;
    EXPECT_EQ(flow_.state().savedGame, before.savedGame);
    EXPECT_EQ(flow_.state().clubText, before.clubText);
    EXPECT_EQ(front_.control(main_window::kName, "Label2").text, label);
    // Opening a game forgets the edits to undo, so this shows that a refused file does not count
    // as opened.
    EXPECT_EQ(flow_.editsToUndo(), 1U) << "the edit to undo was forgotten";
    std::vector<fs::path> after;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
        after.push_back(entry.path());
    }
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::ranges::sort(files);
    std::ranges::sort(after);
    EXPECT_EQ(after, files) << "a file was made";
    EXPECT_EQ(readFile(save_), edited);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, NotASavedGame,
                         ::testing::Values(NotASaveCase{"Missing", [](const fs::path& dir) { return dir / "GONE.001"; },
                                                        "does not exist"},
                                           NotASaveCase{"AFolder",
                                                        [](const fs::path& dir) {
                                                            // A folder with a saved game's name: the name alone
                                                            // must not get it past the check.
                                                            fs::create_directory(dir / "GAME9.009");
                                                            return dir / "GAME9.009";
                                                        },
                                                        "folder"},
                                           NotASaveCase{"Unreadable",
                                                        [](const fs::path& dir) {
                                                            const fs::path locked = dir / "GAME8.008";
                                                            writeFile(locked, Bytes(100, 0));
                                                            // Takes away all permissions, then the case tries to
                                                            // open the file itself. If that still works, it
                                                            // returns an empty path and the test is skipped, as
                                                            // the state it needs cannot be had.
                                                            fs::permissions(locked, fs::perms::none);
                                                            // The administrator reads it all the same.
                                                            return std::ifstream(locked).is_open() ? fs::path()
                                                                                                   : locked;
                                                        },
                                                        "ermission"}),
                         [](const auto& p) { return std::string(p.param.what); });

// Back Up Saved Game.

TEST_F(KnowsYourGame, BackUpCopiesTheChosenGameBesideItselfNeverOverAnotherCopy) {
    const auto backupEnabled = [this] { return front_.control(main_window::kName, "mnuFileBackup").enabled; };
    // There is nothing to copy until a game is chosen, so the item starts out disabled.
    EXPECT_FALSE(backupEnabled());
    open(save_);
    EXPECT_TRUE(backupEnabled());
    flow_.click("Command3");  // Edit Manager
    const Bytes edited = readFile(save_);

    // The second round finds GAME1.001.bak taken and must go on to GAME1.001.bak.1. Both are
    // checked against the edited bytes, as the copy is of the file as it stands and not as it was
    // opened.
    for (const char* name : {"GAME1.001.bak", "GAME1.001.bak.1"}) {
        flow_.click("mnuFileBackup");
        const fs::path copy = dir_ / name;
        EXPECT_EQ(front_.messages.back(),
                  Message::information("Back Up Saved Game", "The saved game is copied to:\r" + pathText(copy)));
        EXPECT_EQ(readFile(copy), edited) << name;
    }
    EXPECT_EQ(readFile(save_), edited);
    // The edit is still undone from memory, and the copies stay as they were.
    EXPECT_EQ(flow_.editsToUndo(), 1U);
    // Undoing after the backups changes the saved game alone; the first copy still holds the edit,
    // as the next two checks show.
    undo();
    EXPECT_EQ(readFile(save_), original_);
    EXPECT_EQ(readFile(dir_ / "GAME1.001.bak"), edited);
}

TEST_F(KnowsYourGame, BackUpOfAGameThatIsGoneSaysWhyAndMakesNothing) {
    open(save_);
    // Removed after opening, so the item is still enabled and the missing file is met by the
    // copying itself.
    fs::remove(save_);
    flow_.click("mnuFileBackup");
    ASSERT_EQ(front_.messages.size(), 1U);
    EXPECT_EQ(front_.messages[0].title, "File Error");
    EXPECT_NE(front_.messages[0].text.find("does not exist"), std::string::npos) << front_.messages[0].text;
    // The folder held just the saved game, so an empty folder means that the failed backup left no
    // empty or partial copy behind.
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace talvane::ui
