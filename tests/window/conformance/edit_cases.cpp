// The three edits as the user meets them: the reminder or the edit's dialog,
// Start, Cancel and the close box, the form that tells the outcome, and the
// saved game's bytes afterwards; a short file, the running game, and Undo
// Last Edit.
#include <algorithm>
#include <ostream>

#include "common/messages.h"
#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "front_conformance.h"
#include "ui/edit_dialogs.h"
#include "ui/result_dialogs.h"
#include "ui/text_fit.h"
#include "ui/window_texts.h"

namespace talvane::ui::conformance {
namespace {

using talvane::testing::applied;
using talvane::testing::dryRunOptions;

enum class Edit { Cash, Team, Manager };

ControlRef buttonOf(Edit edit) {
    switch (edit) {
        case Edit::Cash: return mw::kUnlimitedCash;
        case Edit::Team: return mw::kSuperTeam;
        case Edit::Manager: return mw::kEditManager;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

// The saved game as the edit of the club would leave it.
talvane::testing::Bytes editedBy(Edit edit, const std::filesystem::path& save, const talvane::testing::Bytes& bytes,
                                 std::string_view club = "Arsenal") {
    // Cash is worked out here by hand, while the other two take the writes of a dry run of the
    // edit and lay them over bytes. The file at save must already be in place for those two,
    // because run is given its path and not the bytes.
    NoProgress none;
    const ClubEntry arsenal = clubNamed(club);
    switch (edit) {
        case Edit::Cash: {
            // The - 1 is there because the sum counts from 1: a sum of 1 would land on the first
            // byte. The copy overwrites in place and never lengthens patched, so bytes must reach
            // past the end of the record.
            talvane::testing::Bytes patched = bytes;
            std::ranges::copy(
                UnlimitedCashEdit::kPatchedRecord,
                patched.begin() + static_cast<std::ptrdiff_t>(arsenal.moneyStart + SampleSave::kMoneyOffset - 1));
            return patched;
        }
        case Edit::Team: return applied(bytes, SuperTeamEdit::run(save, arsenal, none, dryRunOptions())->writes);
        case Edit::Manager: return applied(bytes, ManagerRatingsEdit::run(save, none, dryRunOptions())->writes);
    }
    return bytes;
}

// Only Unlimited Cash brings this box in the cases below; Super Team and Edit Manager show a
// dialog of their own instead.
const Message kReminder = Message::yesNo(messages::kReminderTitle, messages::kReminderText);

// What the user does in the edit's dialog.
enum class InDialog { Start, Cancel, CloseBox };

// One run of an edit from click to outcome. The field yes counts only for Cash, which asks the
// reminder, and inDialog only for Team and Manager, which show a dialog; the other edit's field is
// filled in but has no effect.
struct EditCase {
    const char* what;
    const char* club;  // the manager's, in the sample
    Edit edit;
    bool yes;  // to the reminder
    InDialog inDialog;
    std::vector<std::string> forms;  // shown, in order
    std::vector<Message> messages;
    // What the form telling the outcome says.
    std::string result;
    // Picks both the bytes expected afterwards, edited or original, and whether Undo Last Edit
    // ends up enabled.
    bool written;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase; without it a failure would print the struct's raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.what;
}

class EachEdit : public FrontConformance, public ::testing::WithParamInterface<EditCase> {
protected:
    // The text of each result form shown, and OK pressed on it.
    void readResults() {
        // Both forms are watched whatever the case expects, so a wrong outcome shows up in
        // results_ as the wrong text. The handler copies form because it runs during a later
        // click, when the loop variable is gone.
        for (const std::string_view form : {success_frm::kName, cancel_frm::kName}) {
            driver_->on(form, [this, form](FrontDriver& driver) {
                results_.push_back(driver.text({form, "Label1"}));
                driver.click({form, "Command1"});
            });
        }
    }
    // Filled by the handlers in the order the forms appear; each test has a fixture of its own, so
    // it starts empty.
    std::vector<std::string> results_;
};

// Works out the edited bytes first, then sets up all handlers and the answer, and only then
// clicks: the dialogs, the reminder and the result forms all come and go within that one click.
TEST_P(EachEdit, ShowsItsFormsAndWritesOnlyWhenStarted) {
    const EditCase& c = GetParam();
    const ClubEntry club = clubNamed(c.club);
    // Must come before editedBy: it sets original_ and writes the file which the dry run is
    // pointed at.
    replaceSave(SampleSave::build(club));
    const Bytes edited = editedBy(c.edit, save_, original_, c.club);
    // If the edit changed nothing, edited and original_ would be equal and the check of the saved
    // bytes would pass whether or not anything was written.
    ASSERT_NE(edited, original_);
    open(save_);
    // The position in kDivisions doubles as the position in mw::kOptions, so the two must keep the
    // same order: a club of the first division listed is chosen by kOptions[0]. A division that
    // kDivisions lacks would give an index one past its last entry.
    const auto division = static_cast<std::size_t>(std::ranges::find(kDivisions, club.division) - kDivisions.begin());
    chooseClub(mw::kOptions[division], c.club);
    readResults();
    for (const std::string_view dialog : {manager_frm::kName, players_frm::kName}) {
        driver_->on(dialog, [&c, dialog](FrontDriver& driver) {
            if (c.inDialog == InDialog::Start) {
                driver.click({dialog, "Command1"});
            } else if (c.inDialog == InDialog::Cancel) {
                driver.click({dialog, "Command2"});
            } else {
                // Unlike Cancel, the close box leads to no result form, so these cases list the
                // dialog alone and an empty result.
                driver.closeBox(dialog);
            }
            // Start and Cancel close the dialog.
            EXPECT_FALSE(driver.isOpen(dialog));
        });
    }
    driver_->answer(c.yes);

    driver_->click(buttonOf(c.edit));

    EXPECT_EQ(driver_->formsShown(), c.forms);
    EXPECT_EQ(driver_->messages(), c.messages);
    // An empty result stands for no result form at all, not for a form with an empty text.
    EXPECT_EQ(results_, c.result.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.result});
    EXPECT_EQ(saved(), c.written ? edited : original_);
    // The window keeps its choices for the next edit.
    EXPECT_TRUE(driver_->isOpen(mw::kName));
    EXPECT_EQ(driver_->flow().state().savedGame, save_);
    EXPECT_EQ(driver_->text(mw::kCombo1), c.club);
    EXPECT_EQ(driver_->enabled(mw::kUndo), c.written);
}

const std::string kSuccess{messages::kSuccess};
const std::string kCancelled{messages::kCancelled};

// The lambda makes what part of the test's name, so each must be unique within the suite and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, EachEdit,
    ::testing::Values(
        EditCase{"CashYes", "Arsenal", Edit::Cash, true, InDialog::Start, {"SuccessFrm"}, {kReminder}, kSuccess, true},
        // Outside the Premier League the record's first byte changes too.
        EditCase{"CashYesFirstDivision",
                 "Barnsley",
                 Edit::Cash,
                 true,
                 InDialog::Start,
                 {"SuccessFrm"},
                 {kReminder},
                 kSuccess,
                 true},
        EditCase{
            "CashNo", "Arsenal", Edit::Cash, false, InDialog::Start, {"CancelFrm"}, {kReminder}, kCancelled, false},
        EditCase{"TeamStart",
                 "Arsenal",
                 Edit::Team,
                 true,
                 InDialog::Start,
                 {"PlayersFrm", "SuccessFrm"},
                 {},
                 kSuccess,
                 true},
        EditCase{"TeamCancel",
                 "Arsenal",
                 Edit::Team,
                 true,
                 InDialog::Cancel,
                 {"PlayersFrm", "CancelFrm"},
                 {},
                 kCancelled,
                 false},
        EditCase{"TeamCloseBox", "Arsenal", Edit::Team, true, InDialog::CloseBox, {"PlayersFrm"}, {}, "", false},
        EditCase{"ManagerStart",
                 "Arsenal",
                 Edit::Manager,
                 true,
                 InDialog::Start,
                 {"ManagerFrm", "SuccessFrm"},
                 {},
                 kSuccess,
                 true},
        EditCase{"ManagerCancel",
                 "Arsenal",
                 Edit::Manager,
                 true,
                 InDialog::Cancel,
                 {"ManagerFrm", "CancelFrm"},
                 {},
                 kCancelled,
                 false},
        EditCase{"ManagerCloseBox", "Arsenal", Edit::Manager, true, InDialog::CloseBox, {"ManagerFrm"}, {}, "", false}),
    [](const auto& p) { return std::string(p.param.what); });

// An edit that finds nothing to patch: its message, and nothing written.
struct RefusalCase {
    const char* what;
    Edit edit;
    // Typed into the list, and not always the manager's: the saved game is Arsenal's in each case.
    const char* club;
    // How the sample is spoilt before it is opened. Sample leaves it as built, for the refusals
    // that come from the club typed and not from the file.
    enum { Sample, NoMoneyRecord, Zeros, ShortOfMoney } file;
    std::vector<std::string> forms;
    std::vector<Message> messages;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.what;
}

class EditRefused : public FrontConformance, public ::testing::WithParamInterface<RefusalCase> {};

// Here original_ becomes the spoilt file, so the comparison at the end shows that the refused edit
// left even a damaged save as it was.
TEST_P(EditRefused, SaysWhyAndWritesNothing) {
    const RefusalCase& c = GetParam();
    // Always Arsenal, whatever club the case types, because the positions to spoil are those of
    // the sample's own club.
    const ClubEntry arsenal = clubNamed("Arsenal");
    Bytes bytes = original_;
    if (c.file == RefusalCase::NoMoneyRecord) {
        // Zeroes seven bytes from the place where editedBy would put the patched record; the file
        // keeps its length, so the edit can read there but does not find the money.
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(arsenal.moneyStart + SampleSave::kMoneyOffset - 1), 7,
                    std::uint8_t{0});
    } else if (c.file == RefusalCase::Zeros) {
        std::ranges::fill(bytes, std::uint8_t{0});
    } else if (c.file == RefusalCase::ShortOfMoney) {
        // Cuts the file ten bytes short of moneyStart: a start of 5000 would leave 4990 bytes.
        bytes.resize(arsenal.moneyStart - 10);
    }
    replaceSave(bytes);
    open(save_);
    chooseClub(mw::kOptions[0], c.club);
    for (const std::string_view dialog : {manager_frm::kName, players_frm::kName}) {
        driver_->on(dialog, [dialog](FrontDriver& driver) {
            driver.click({dialog, "Command1"});
            // Closed after its message.
            EXPECT_FALSE(driver.isOpen(dialog));
        });
    }

    // No answer is set beforehand, so the reminder gets the driver's default. That has to be Yes,
    // or the message after the reminder in MoneyNotFound would not come.
    driver_->click(buttonOf(c.edit));

    EXPECT_EQ(driver_->formsShown(), c.forms);
    EXPECT_EQ(driver_->messages(), c.messages);
    EXPECT_EQ(saved(), original_);
    EXPECT_FALSE(driver_->enabled(mw::kUndo));
}

// No case lists a result form, as a refusal ends with its message or with nothing. Chelsea is a
// known club but not the manager's in the sample, while "arsenal" is unknown because the name must
// match in case too.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, EditRefused,
    ::testing::Values(
        RefusalCase{"MoneyNotFound",
                    Edit::Cash,
                    "Arsenal",
                    RefusalCase::NoMoneyRecord,
                    {},
                    {kReminder, Message::exclamation(messages::kMoneyNotFoundTitle, messages::kMoneyNotFoundText)}},
        // The file ends before the money: nothing more is said.
        RefusalCase{"CashEndOfFile", Edit::Cash, "Arsenal", RefusalCase::ShortOfMoney, {}, {kReminder}},
        RefusalCase{"ManagerNotFound",
                    Edit::Manager,
                    "Arsenal",
                    RefusalCase::Zeros,
                    {"ManagerFrm"},
                    {Message::exclamation(messages::kManagerNotFoundTitle, messages::kManagerNotFoundText)}},
        RefusalCase{"NotTheManager",
                    Edit::Team,
                    "Chelsea",
                    RefusalCase::Sample,
                    {"PlayersFrm"},
                    {Message::exclamation(messages::kNotManagerTitle, messages::kNotManagerText)}},
        // Refused before the reminder.
        RefusalCase{"UnknownClub",
                    Edit::Cash,
                    "arsenal",
                    RefusalCase::Sample,
                    {},
                    {Message::exclamation(window_texts::kUnknownClubTitle,
                                          std::string(messages::kUnknownClubText) + " \"arsenal\"")}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(FrontConformance, AnEditOfAGameThatIsGoneOrIsAFolderSaysWhyAndMakesNothing) {
    // Chosen while it was a saved game, then removed, then a folder put in
    // its place: as another program might do while the window is open.
    open(save_);
    chooseClub(mw::kOptions[0], "Arsenal");
    std::filesystem::remove(save_);
    // The first round finds nothing at the path, the second a folder. An empty string is found in
    // any text, so the folder round checks the title and the path but no particular reason.
    for (const std::string_view reason : {"does not exist", ""}) {
        if (reason.empty()) {
            std::filesystem::create_directory(save_);
        }
        // The driver's list of messages keeps growing, so the count before the click separates
        // this round's message from the last one's.
        const std::size_t before = driver_->messages().size();
        driver_->click(mw::kUnlimitedCash);
        const std::vector<Message> shown = messagesFrom(before);
        ASSERT_EQ(shown.size(), 1U) << reason;
        EXPECT_EQ(shown[0].kind, Message::Kind::Exclamation);
        EXPECT_EQ(shown[0].title, window_texts::kFileErrorTitle);
        EXPECT_NE(shown[0].text.find(pathText(save_)), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(reason), std::string::npos) << shown[0].text;
    }
    EXPECT_TRUE(driver_->formsShown().empty());
    // Nothing made: the folder is as it was put there, and nothing beside it.
    EXPECT_TRUE(std::filesystem::is_empty(save_));
    // The one entry is the folder made in the second round; a backup or temporary file left by the
    // edit would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()),
              1);
}

TEST_F(FrontConformance, EditManagerOnAShortFileLeavesItsDialogStuckUntilClosed) {
    // Parentheses matter here: this is 1000 bytes of value 7, where braces would give two bytes.
    replaceSave(Bytes(1000, 7));
    open(save_);
    // Set only inside the handler, so it also proves that the dialog was shown; otherwise the
    // checks in there could be skipped unnoticed.
    bool stuck = false;
    driver_->on(manager_frm::kName, [&stuck](FrontDriver& driver) {
        const ControlRef start{manager_frm::kName, "Command1"};
        const ControlRef cancel{manager_frm::kName, "Command2"};
        const ControlRef bar{manager_frm::kName, "ProgressBar1"};
        driver.click(start);
        stuck = driver.isOpen(manager_frm::kName);
        EXPECT_FALSE(driver.enabled(start));
        EXPECT_FALSE(driver.enabled(cancel));
        EXPECT_TRUE(driver.visible(bar));
        EXPECT_EQ(driver.progress(bar), 0);
        // Pressed again, Start does nothing more, nor does Cancel.
        driver.click(start);
        driver.click(cancel);
        EXPECT_TRUE(driver.isOpen(manager_frm::kName));
        EXPECT_TRUE(driver.messages().empty());
        // With both buttons disabled the close box is the way out, and it brings neither a message
        // nor a result form.
        driver.closeBox(manager_frm::kName);
    });

    driver_->click(mw::kEditManager);

    EXPECT_TRUE(stuck);
    EXPECT_EQ(driver_->formsShown(), std::vector<std::string>{"ManagerFrm"});
    EXPECT_FALSE(driver_->isOpen(manager_frm::kName));
    EXPECT_TRUE(driver_->isOpen(mw::kName));
    EXPECT_TRUE(driver_->messages().empty());
    EXPECT_EQ(saved(), original_);
}

const Message kGameRunning = Message::caution(window_texts::kGameRunningTitle, window_texts::kGameRunningText);

TEST_F(FrontConformance, WhileTheGameRunsEachEditAsksFirstAndNoWritesNothing) {
    open(save_);
    chooseClub(mw::kOptions[0], "Arsenal");
    // Having a value is what counts as running. The undo case gives another path and expects the
    // same message, so the text does not depend on these details.
    running_.running = RunningGame{4242, "C:\\GAMES\\DUG.EXE"};
    for (const Edit edit : {Edit::Cash, Edit::Team, Edit::Manager}) {
        const std::size_t before = driver_->messages().size();
        driver_->answer(false);
        running_.asked.clear();
        driver_->click(buttonOf(edit));
        // Exactly one message: after No, not even the reminder of Unlimited Cash follows.
        EXPECT_EQ(messagesFrom(before), std::vector<Message>{kGameRunning});
        // Cleared before each click, so this shows that one edit asks once, and about the open
        // game.
        EXPECT_EQ(running_.asked, std::vector<std::filesystem::path>{save_});
    }
    EXPECT_TRUE(driver_->formsShown().empty());
    EXPECT_EQ(saved(), original_);

    // Yes: the edit as ever.
    pressWhenShown(manager_frm::kName);
    pressWhenShown(success_frm::kName);
    const std::size_t before = driver_->messages().size();
    driver_->answer(true);
    driver_->click(mw::kEditManager);
    EXPECT_EQ(messagesFrom(before), std::vector<Message>{kGameRunning});
    EXPECT_EQ(driver_->formsShown(), (std::vector<std::string>{"ManagerFrm", "SuccessFrm"}));
    // By now the file is already edited, so the dry run starts from that; its writes, laid over
    // original_, must still give the saved bytes.
    EXPECT_EQ(saved(), editedBy(Edit::Manager, save_, original_));
    EXPECT_TRUE(driver_->enabled(mw::kUndo));
}

// The second line, after the carriage return, tells what is left to undo, so the same edit gives a
// different message depending on how many came before it.
Message undone(std::string_view edit, std::string_view left) {
    return Message::information(window_texts::kUndoTitle,
                                std::string(window_texts::kUndoneTextBefore) + std::string(edit) +
                                    std::string(window_texts::kUndoneTextAfter) + "\r" + std::string(left));
}

TEST_F(FrontConformance, UndoLastEditPutsBackEachEditNewestFirst) {
    EXPECT_FALSE(driver_->enabled(mw::kUndo));
    // No club is chosen by hand: opening the game picks the manager's, Arsenal.
    open(save_);
    pressWhenShown(players_frm::kName);
    pressWhenShown(manager_frm::kName);
    pressWhenShown(success_frm::kName);
    // Snapshots by number of edits: after[0] is the original, after[1] has the cash, after[2] the
    // cash and the team. Each undo steps back one index.
    std::vector<Bytes> after{saved()};
    for (const Edit edit : {Edit::Cash, Edit::Team}) {
        driver_->click(buttonOf(edit));  // Yes to the reminder
        after.push_back(saved());
        ASSERT_NE(after.back(), after[after.size() - 2]);
    }
    ASSERT_TRUE(driver_->enabled(mw::kUndo));
    const std::size_t before = driver_->messages().size();

    driver_->click(mw::kUndo);
    EXPECT_EQ(saved(), after[1]);
    EXPECT_TRUE(driver_->enabled(mw::kUndo));
    driver_->click(mw::kUndo);
    EXPECT_EQ(saved(), original_);
    EXPECT_FALSE(driver_->enabled(mw::kUndo));
    // Chosen with nothing left, the disabled item does nothing.
    driver_->click(mw::kUndo);

    // Three clicks but two messages, which shows that the last click did nothing.
    EXPECT_EQ(messagesFrom(before), (std::vector<Message>{undone("Super Team", window_texts::kOneLeftToUndo),
                                                          undone("Unlimited Cash", window_texts::kNoneLeftToUndo)}));
}

TEST_F(FrontConformance, WhileTheGameRunsUndoAsksFirstAndNoKeepsTheEdit) {
    open(save_);
    pressWhenShown(manager_frm::kName);
    pressWhenShown(success_frm::kName);
    driver_->click(mw::kEditManager);
    const Bytes edited = saved();
    ASSERT_NE(edited, original_);
    // Set only after the edit, so that the edit itself raises no question and both cautions below
    // belong to Undo.
    running_.running = RunningGame{4242, "/games/dug"};
    const std::size_t before = driver_->messages().size();

    driver_->answer(false);
    driver_->click(mw::kUndo);
    EXPECT_EQ(saved(), edited);
    EXPECT_TRUE(driver_->enabled(mw::kUndo));
    driver_->answer(true);
    driver_->click(mw::kUndo);

    EXPECT_EQ(saved(), original_);
    EXPECT_EQ(messagesFrom(before), (std::vector<Message>{kGameRunning, kGameRunning,
                                                          undone("Edit Manager", window_texts::kNoneLeftToUndo)}));
}

}  // namespace
}  // namespace talvane::ui::conformance
