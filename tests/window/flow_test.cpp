// The window's flows with a front that has no toolkit: what they ask of a
// front (the file dialog's request, colours, the background, fitted text,
// the progress bars' pacing), the edits' outcomes that no user path reaches
// alone, and the forms' data. What the user sees of the window is in the
// conformance cases (conformance/), run over this front and the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "fake_front.h"
#include "tests/test_support.h"
#include "ui/edit_dialogs.h"
#include "ui/form_stack.h"
#include "ui/main_window.h"
#include "ui/result_dialogs.h"
#include "ui/text_fit.h"
#include "ui/window_texts.h"

namespace talvane::ui {
namespace {

namespace fs = std::filesystem;
using talvane::testing::applied;
using talvane::testing::Bytes;
using talvane::testing::dryRunOptions;
using talvane::testing::readFile;
using talvane::testing::TempDir;
using talvane::testing::writeFile;
using testing::ControlState;
using testing::FakeFront;

// Takes the catalogue's own spelling: the entry is unwrapped with value(), so a name the catalogue
// does not hold ("arsenal", say) fails here, before the test has checked a thing.
ClubEntry clubNamed(std::string_view name) {
    return ClubCatalogue::findClub(name).value();
}

// Where a 1-based position lies in the bytes.
Bytes::iterator at(Bytes& bytes, FilePosition position) {
    // Positions count from 1 and iterators from 0, so position 1 is bytes.begin(). Position 0
    // would lie before the start, and a position past the length is not caught.
    return bytes.begin() + static_cast<std::ptrdiff_t>(position - 1);
}

// The log from entry `from` on.
std::vector<std::string> logFrom(const FakeFront& front, std::size_t from) {
    // `from` is a log size noted before the step under test. When nothing was logged since, both
    // iterators are the end and the result is empty; a larger `from` would run past the end.
    return {front.log.begin() + static_cast<std::ptrdiff_t>(from), front.log.end()};
}

// Written as a handler for FakeFront::on, hence the unused front. It presses Command1 on whichever
// form it was registered for.
void pressOk(FormFlow& flow, FakeFront& /*front*/) {
    flow.click("Command1");
}

// Keeps the last figure an edit reported, and how many it reported.
struct LastProgress final : ProgressSink {
    // Overwrites the figure each time but counts every call, so a test can tell "one large figure"
    // from "many reports" and compare the last figure with what the bar was given.
    void report(std::uint32_t figure) override {
        value = figure;
        ++reports;
    }
    std::uint32_t value = 0;
    std::size_t reports = 0;
};

// Reports 1 to `reports` through a BarProgress on Edit Manager's bar (range
// 0 to 2000), the front's clock moving on by `step` at each reading; what the
// bar was given.
std::vector<int> barFed(std::uint32_t reports, std::chrono::milliseconds step, std::uint32_t scale = 1) {
    // The bar belongs to an open form, so the reports are made from the form's handler while
    // showModal runs. The handler must therefore be registered before showModal, and the values
    // are copied out to a local that outlives the form.
    FakeFront front;
    front.clockStep = step;
    ManagerFrmFlow flow(front, {});
    std::vector<int> values;
    front.on(manager_frm::kName, [&](FormFlow& /*flow*/, FakeFront& f) {
        const ControlRef bar{manager_frm::kName, "ProgressBar1"};
        // The range is set before the first report, with the same maximum that BarProgress gets,
        // so that the bar and the pacing agree on where the end is.
        f.setRange(bar, 0, manager_frm::kProgressMaximum);
        BarProgress progress(f, bar, manager_frm::kProgressMaximum);
        for (std::uint32_t v = 1; v <= reports; ++v) {
            // The scale stretches the figures past the bar's end without more reports: 50 reports
            // at scale 100 end at 5000 on a bar that ends at 2000.
            progress.report(v * scale);
        }
        // Hands over the last figure if the pacing held it back. It has to come before the values
        // are copied, or a run within one interval would lack its last figure.
        progress.finish();
        values = f.control(manager_frm::kName, "ProgressBar1").values;
    });
    front.showModal(flow);
    return values;
}

TEST(MessageText, EachLineJoinBecomesTheFrontsLineBreak) {
    // A carriage return and a line feed each count as one join, so the pair "\r\n" in the text
    // gives two line breaks: "three", an empty line, then the pound sign.
    const Message message = Message::exclamation("Title", "one\rtwo\nthree\r\n\u00a3");
    EXPECT_EQ(message.textWithBreaks("\r\n"), "one\r\ntwo\r\nthree\r\n\r\n\u00a3");
    EXPECT_EQ(message.textWithBreaks("\n"), "one\ntwo\nthree\n\n\u00a3");
    EXPECT_EQ(Message::exclamation("Title", "").textWithBreaks("\n"), "");
}

TEST(FormStackTest, FindsTheNewestOfANameAndTheTopThatIsNotClosing) {
    // The three things the stack asks of an entry: its name, whether it is closing, and present(),
    // which stands for a front's window still being there.
    struct Entry {
        std::string_view name;
        bool closing = false;
        bool shown = true;
        [[nodiscard]] bool present() const { return shown; }
    };
    FormStack<Entry> stack;
    EXPECT_EQ(stack.top(), nullptr);
    EXPECT_EQ(stack.find("Main"), nullptr);
    // The stack owns each entry, and the reference from push is used after later pushes, so
    // entries must not move when the stack grows. The checks below compare addresses, as two
    // entries share a name.
    Entry& main = stack.push(std::make_unique<Entry>(Entry{"Main"}));
    Entry& first = stack.push(std::make_unique<Entry>(Entry{"Dialog"}));
    Entry& second = stack.push(std::make_unique<Entry>(Entry{"Dialog"}));
    EXPECT_EQ(stack.find("Dialog"), &second);
    EXPECT_EQ(stack.top(), &second);
    EXPECT_EQ(&stack.newest(), &second);

    // Closing changes what top() gives but not what find() gives: code that names a closing form
    // still reaches it, while a new dialog would take the form below as its owner's place in the
    // stack.
    second.closing = true;
    EXPECT_EQ(stack.find("Dialog"), &second) << "a closing form is open until it is removed";
    EXPECT_EQ(stack.top(), &first);
    first.shown = false;
    EXPECT_EQ(stack.top(), &main) << "a form whose window is gone is left out";
    EXPECT_EQ(stack.find("Other"), nullptr);

    // Removal goes from the newest down. Each reference is dead once its entry is removed, so from
    // here on the stack is asked by name or by its newest entry.
    stack.remove(second);
    stack.remove(first);
    EXPECT_EQ(stack.find("Dialog"), nullptr);
    EXPECT_EQ(&stack.newest(), &main);
    stack.remove(main);
    EXPECT_TRUE(stack.empty());
}

// Every front (this one, Qt's and the native one) does the same with a
// control name that no open form has: a debug build stops there, naming it;
// a release build changes nothing and goes on.
TEST(UnknownControlTest, StopsADebugBuildAndLeavesAReleaseGoingOn) {
    // In a debug build the two statements below run in a child process, so this front stays as it
    // is. In a release build they run here, on this very front, and the last check shows that the
    // window's own button kept its text.
    FakeFront front;
    MainWindowFlow flow(front);
    front.openMain(flow);
    const ControlRef unknown{main_window::kName, "Command9"};
#if defined(_WIN32) || !GTEST_HAS_DEATH_TEST
    // A death test starts the program again, which the emulator makes slow.
    GTEST_SKIP() << "death tests run in the native builds";
#endif
    EXPECT_DEBUG_DEATH(front.setText(unknown, "x"), "no control Command9");
    // Command1 is a real control of the main window, but the form named here is not open. A
    // control is looked up within its form, so the name alone does not find it.
    EXPECT_DEBUG_DEATH(front.setEnabled({"NoSuchFrm", "Command1"}, false), "no control Command1");
    EXPECT_EQ(front.control(main_window::kName, "Command1").text, "Unlimited Cash");
}

TEST(BarProgressTest, GivesTheBarAtMostOneValuePerIntervalAndTheLastAtTheEnd) {
    using std::chrono::milliseconds;
    // `fewest` and `most` bound how many values the bar may get, since where the intervals fall is
    // left open by one or two; `last` is exact.
    struct Case {
        const char* what;
        std::uint32_t reports;
        milliseconds step;
        std::uint32_t scale;
        std::size_t fewest, most;
        int last;
    };
    // For the second case 1300 / 30 is 43 in whole numbers, so 43 to 45 values pass. In the
    // fourth, 50 reports at scale 100 reach 5000 and the bar must end at 2000.
    for (const Case& c : {
             // 1,300 reports within one interval: only the last, at the end.
             Case{"all within one interval", 1300, milliseconds{0}, 1, 1, 2, 1300},
             // One reading a millisecond: one value per 30 readings.
             Case{"a report each millisecond", 1300, milliseconds{1}, 1, 1300 / 30, 1300 / 30 + 2, 1300},
             // Every report a whole interval after the one before: all shown,
             // the last not given twice.
             Case{"a report each interval", 100, BarProgress::kUpdateInterval, 1, 100, 100, 100},
             // Beyond the bar's end: shown as its end.
             Case{"figures beyond the end", 50, milliseconds{0}, 100, 1, 2, 2000},
         }) {
        const std::vector<int> values = barFed(c.reports, c.step, c.scale);
        // Stops the test here when the bar got nothing, because back() below needs at least one
        // value.
        ASSERT_FALSE(values.empty()) << c.what;
        EXPECT_GE(values.size(), c.fewest) << c.what;
        EXPECT_LE(values.size(), c.most) << c.what;
        EXPECT_EQ(values.back(), c.last) << c.what;
        // The bar must not run backwards. Equal neighbours pass, so this check alone would not
        // notice a value given twice; the upper bound on the count does that.
        EXPECT_TRUE(std::ranges::is_sorted(values)) << c.what;
    }
}

// A sample saved game for Arsenal in a folder of its own.
class WindowFlowTest : public ::testing::Test {
protected:
    // The saved game is on the disk before the window opens, and the result dialogs are given a
    // handler that presses their button, so a flow that ends in one runs through to its close
    // within a single click. The two edit dialogs get no handler here: each test sets its own.
    void SetUp() override {
        original_ = SampleSave::build(clubNamed("Arsenal"));
        writeFile(save_, original_);
        front_.openMain(flow_);
        front_.on(success_frm::kName, pressOk);
        front_.on(cancel_frm::kName, pressOk);
        front_.on(about_editor::kName, pressOk);
    }

    // The path is queued first, as openSavedGame takes it from the front while it runs. The path
    // need not exist: tests pass missing ones to see what a later edit says.
    void choose(const fs::path& path) {
        front_.files.emplace_back(path);
        flow_.openSavedGame();
    }
    // The order matters: clicking a division empties the club text, so a club typed before the
    // click would be lost.
    void chooseClub(std::string_view option, std::string_view text) {
        flow_.click(option);
        flow_.textChanged("Combo1", text);
    }
    // Replaces original_ along with the file, so that "nothing was written" and the expected bytes
    // of an edit are both measured from the new content.
    void replaceSave(const Bytes& bytes) {
        original_ = bytes;
        writeFile(save_, bytes);
    }
    [[nodiscard]] Bytes saved() const { return readFile(save_); }

    // The members are built in this order and destroyed in reverse: save_ needs dir_, and flow_ is
    // given front_, so neither pair may be swapped.
    TempDir dir_;
    fs::path save_ = dir_ / "GAME1.001";
    Bytes original_;
    FakeFront front_;
    MainWindowFlow flow_{front_};
};

TEST(WindowForms, EveryControlLiesInItsFormAndIsNamedOnce) {
    // Works on the forms' data alone, with no front and no flow, so a slip in a table shows here
    // before a window is opened.
    for (const Form* form : {&main_window::kForm, &manager_frm::kForm, &players_frm::kForm, &success_frm::kForm,
                             &cancel_frm::kForm, &about_editor::kForm}) {
        std::set<std::string_view> names;
        for (const Control& c : form->controls) {
            // insert() reports false for a name already in the set. A second control of one name
            // would be a problem, since controls are addressed by form and name.
            EXPECT_TRUE(names.insert(c.name).second) << form->name << "." << c.name;
            if (c.kind == ControlKind::Picture) {
                continue;  // the background and the title reach beyond it, clipped
            }
            // The right edge may touch the form's edge but not pass it; the same holds for the
            // bottom edge below.
            EXPECT_LE(c.rect.left + c.rect.width, form->clientSize.width) << form->name << "." << c.name;
            EXPECT_LE(c.rect.top + c.rect.height, form->clientSize.height) << form->name << "." << c.name;
        }
    }
    // These references carry names as text, so nothing but a lookup shows that a name matches a
    // control in the form's table.
    for (const ControlRef& ref : {main_window::kImage1, main_window::kCombo1, main_window::kLabel1,
                                  main_window::kLabel2, main_window::kOptions[0], main_window::kOptions[3]}) {
        EXPECT_NE(main_window::kForm.control(ref.control), nullptr) << ref.control;
    }
}

// A saved game whose manager runs no club: opening it chooses nothing, so
// the checks meet only the choices made here.
Bytes unmanaged(Bytes bytes) {
    *at(bytes, SampleSave::kManagerBlock) = 0;
    return bytes;
}

// The checks before each edit as the user meets them are conformance cases
// (tests/window/conformance); a front hands on no typing into the hidden list.
TEST_F(WindowFlowTest, TextTypedBeforeAnyDivisionIsNoClubChosen) {
    // The plain sample is run by Arsenal's manager, and opening it would choose that club and its
    // division. Clearing the manager block keeps the division unset, which this test needs.
    replaceSave(unmanaged(original_));
    choose(save_);
    flow_.textChanged("Combo1", "Arsenal");
    const std::size_t before = front_.log.size();
    flow_.click("Command1");
    // One message and no other entry: the click stops at the check, before any dialog opens.
    EXPECT_EQ(logFrom(front_, before), std::vector<std::string>{"message Edit Error"});
    EXPECT_EQ(saved(), original_);
}

TEST_F(WindowFlowTest, TheFileDialogOffersSavedGamesInTheGamesFolder) {
    // No path is queued in front_.files, so this test looks at what the window asks for and not at
    // what comes of the answer.
    flow_.openSavedGame();
    ASSERT_EQ(front_.fileRequests.size(), 1U);
    EXPECT_EQ(
        std::vector(front_.fileRequests[0].filters.begin(), front_.fileRequests[0].filters.end()),
        (std::vector{FileFilter{"Dugstone 97 Saved Game (*.00*)", "*.00*"}, FileFilter{"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(front_.fileRequests[0].initialFolder, "C:\\Program Files\\Quarrow\\Dugstone 97\\Tactics\\");
}

TEST_F(WindowFlowTest, ALongPathIsShortenedInTheMiddleWithTheWholeInItsToolTip) {
    // None of these folders is made on the disk. The path has to be far longer than the label can
    // show, and choosing a file does not ask whether it exists.
    fs::path deep = dir_.path();
    for (int i = 0; i < 12; ++i) {
        deep /= "Dugstone 97 saved games, folder " + std::to_string(i);
    }
    deep /= "GAME1.001";
    choose(deep);
    const ControlState& label = front_.control("MainVerFrm", "Label2");
    const std::string whole = pathText(deep);
    EXPECT_EQ(label.toolTip, whole);
    // The three bytes are the ellipsis in UTF-8. The checks around it show that both ends of the
    // path survive: the file name at the end and the first eight characters at the start.
    EXPECT_NE(label.text.find("\xE2\x80\xA6"), std::string::npos);
    EXPECT_TRUE(label.text.ends_with("GAME1.001"));
    EXPECT_EQ(label.text.substr(0, 8), whole.substr(0, 8));
    // Within Label2's box of 409 by 25 pixels (6 pixels a character here):
    // as many lines as the front's line height lets stand in it whole.
    for (const auto& [lineHeight, expectedLines] : {std::pair{12, 2}, std::pair{13, 1}, std::pair{8, 3}}) {
        SCOPED_TRACE(lineHeight);
        // The label is fitted when a game is opened, so the new line height takes effect with the
        // choose() that follows. In a height of 25, lines of 12 give two, of 13 one and of 8
        // three.
        front_.lineHeightPixels = lineHeight;
        choose(deep);
        const std::string text = front_.control("MainVerFrm", "Label2").text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, expectedLines) << text;
        EXPECT_NE(text.find("\xE2\x80\xA6"), std::string::npos);
        EXPECT_TRUE(text.ends_with("GAME1.001"));
        std::size_t start = 0;
        // Walks the lines by their breaks. On the last line find() gives npos, so substr takes the
        // rest of the text; the step then wraps start to 0, which does no harm as the condition
        // ends the loop.
        for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
            end = text.find('\n', start);
            // 6135 / 15 is the box's 409 pixels. At 6 pixels a character a line holds at most 68
            // characters, 408 pixels.
            EXPECT_LE(front_.textWidth(kRegular, text.substr(start, end - start)), 6135 / 15);
        }
        EXPECT_EQ(front_.control("MainVerFrm", "Label2").toolTip, whole);
    }
}

TEST_F(WindowFlowTest, DivisionClickColoursTheButtons) {
    for (std::size_t clicked = 0; clicked < 4; ++clicked) {
        // A club is set before each click so that the empty club text checked below is the click's
        // doing and not left over from the start.
        flow_.textChanged("Combo1", "Arsenal");
        flow_.click(main_window::kOptions[clicked].control);
        for (std::size_t i = 0; i < 4; ++i) {
            const ControlState& option = front_.control("MainVerFrm", main_window::kOptions[i].control);
            // The chosen button has the colours of the others swapped. Checking all four each
            // round also shows that the button chosen in the round before went back to its plain
            // colours.
            EXPECT_EQ(option.background, i == clicked ? kLavender : kBlack);
            EXPECT_EQ(option.foreground, i == clicked ? kBlack : kLavender);
        }
        EXPECT_EQ(flow_.state().clubText, "");
        EXPECT_EQ(flow_.state().division, kDivisions[clicked]);
        // A click refills the list with the division's clubs: 20 in the first, 24 in each of the
        // other three.
        EXPECT_EQ(front_.control("MainVerFrm", "Combo1").items.size(), clicked == 0 ? 20U : 24U);
    }
}

TEST_F(WindowFlowTest, LoadsTheBackgroundOrDarkensTheWindowWithout) {
    // Without the picture (as the fixture loaded it).
    EXPECT_EQ(front_.formColour, kNightBlue);
    EXPECT_EQ(front_.control("MainVerFrm", "Label1").foreground, kLavender);
    EXPECT_FALSE(flow_.state().background);

    // A second front is needed because the window looks for its picture as it opens; pictureExists
    // has to be set before openMain.
    FakeFront withPicture;
    withPicture.pictureExists = true;
    MainWindowFlow flow(withPicture);
    withPicture.openMain(flow);
    // With the picture there, the flow leaves the form's and the label's colours alone, so both
    // stay unset and do not merely hold another colour.
    EXPECT_FALSE(withPicture.formColour);
    EXPECT_TRUE(flow.state().background);
    EXPECT_EQ(withPicture.control("MainVerFrm", "Label1").foreground, std::nullopt);
}

// Does what pressOk does, under the name the button has in the two edit dialogs: Command1 starts
// the edit there.
void pressStart(FormFlow& flow, FakeFront& /*front*/) {
    flow.click("Command1");
}

// The sample with more player records of Arsenal than PlayersFrm's bar holds.
Bytes withRecords(Bytes bytes, std::uint32_t records) {
    const ClubEntry arsenal = clubNamed("Arsenal");
    // Squad and offset together give a 1-based position in the file, which at() turns into an
    // iterator.
    const FilePosition first = arsenal.squad.start + SampleSave::kFirstRecordOffset;
    // A copy of the first record's 16 bytes, taken before anything is written, serves as the
    // pattern for the added ones.
    const Bytes record(at(bytes, first), at(bytes, first + 16));
    // Starts after the records the sample already has. With 16 of them and 40 asked for, records
    // 16 to 39 are added, one kRecordSpacing apart; asking for 16 or fewer changes nothing.
    for (std::uint32_t i = SampleSave::kPlayerRecords; i < records; ++i) {
        std::ranges::copy(record, at(bytes, first + i * SampleSave::kRecordSpacing));
    }
    return bytes;
}

TEST_F(WindowFlowTest, EditManagerStartPatchesClosesItsDialogThenShowsSuccess) {
    LastProgress last;
    // The expected bytes come from a dry run of the same edit applied to the original in memory.
    // It must run before the dialog does, while the file is still unedited.
    const Bytes expected = applied(original_, ManagerRatingsEdit::run(save_, last, dryRunOptions())->writes);
    // With only one or two reports, a bar that was given a single value would prove nothing about
    // the pacing.
    ASSERT_GT(last.reports, 2U);
    ASSERT_NE(expected, original_);
    choose(save_);
    front_.on(manager_frm::kName, pressStart);
    // Taken after choose(), so the log entries compared below start with the click on the button.
    const std::size_t before = front_.log.size();

    flow_.click("Command3");

    // The order is the point: the edit's own dialog is closed before the success dialog opens, so
    // the two are not open together.
    EXPECT_EQ(logFrom(front_, before),
              (std::vector<std::string>{"open ManagerFrm", "close ManagerFrm", "open SuccessFrm", "close SuccessFrm"}));
    // The front can still be asked about a form that has closed, and its controls are as they were
    // last set. Both buttons stay disabled after Start, so the edit cannot be started twice from
    // one dialog.
    EXPECT_FALSE(front_.control("ManagerFrm", "Command1").enabled);
    EXPECT_FALSE(front_.control("ManagerFrm", "Command2").enabled);
    const ControlState& bar = front_.control("ManagerFrm", "ProgressBar1");
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.minimum, 0);
    EXPECT_EQ(bar.maximum, 2000);
    // The clock stands still: the bar is given only the last value, when the
    // edit returns.
    EXPECT_EQ(bar.values, std::vector<int>{static_cast<int>(last.value)});
    EXPECT_EQ(saved(), expected);
}

TEST_F(WindowFlowTest, SuperTeamStartPatchesEveryRecordWithTheBarAtTheirCount) {
    NoProgress none;
    // The dry run gives both the writes to compare with and the count of records, which is what
    // the bar must end at.
    const EditOutcome dry = SuperTeamEdit::run(save_, clubNamed("Arsenal"), none, dryRunOptions()).value();
    ASSERT_EQ(dry.patchedRecords, SampleSave::kPlayerRecords);
    choose(save_);
    chooseClub("Option1", "Arsenal");
    int rangeAtLoad = 0;
    // Reads the bar's range before pressing Start, so the 30 checked below is what the dialog sets
    // on loading and not something the edit adjusted to the squad.
    front_.on(players_frm::kName, [&rangeAtLoad](FormFlow& flow, FakeFront& front) {
        rangeAtLoad = front.control("PlayersFrm", "ProgressBar1").maximum;
        flow.click("Command1");
    });
    const std::size_t before = front_.log.size();

    flow_.click("Command2");

    EXPECT_EQ(logFrom(front_, before),
              (std::vector<std::string>{"open PlayersFrm", "close PlayersFrm", "open SuccessFrm", "close SuccessFrm"}));
    EXPECT_EQ(rangeAtLoad, 30);
    // The bar ends at the number of records patched, 16 of a range of 30: it is not pushed to its
    // end when the edit is done.
    EXPECT_EQ(front_.control("PlayersFrm", "ProgressBar1").value, 16);
    EXPECT_EQ(saved(), applied(original_, dry.writes));
}

TEST_F(WindowFlowTest, SuperTeamBarStopsAtThirtyWhenMoreRecordsArePatched) {
    replaceSave(withRecords(original_, 40));
    // Moves the clock by a whole interval at each reading, so that the pacing drops no report and
    // every step of the bar can be checked.
    front_.clockStep = BarProgress::kUpdateInterval;
    NoProgress none;
    const EditOutcome dry = SuperTeamEdit::run(save_, clubNamed("Arsenal"), none, dryRunOptions()).value();
    ASSERT_EQ(dry.patchedRecords, 40U);
    choose(save_);
    chooseClub("Option1", "Arsenal");
    front_.on(players_frm::kName, pressStart);

    flow_.click("Command2");

    const ControlState& bar = front_.control("PlayersFrm", "ProgressBar1");
    // A clock that moves one interval between reports: each is shown.
    ASSERT_EQ(bar.values.size(), 40U);
    // Index 28 holds the 29th report and index 29 the 30th. The reports for records 31 to 40 all
    // show as 30, so the bar stands still while the edit goes on to the end.
    EXPECT_EQ(bar.values[28], 29);
    EXPECT_EQ(bar.values[29], 30);
    EXPECT_EQ(bar.values.back(), 30);
    EXPECT_EQ(*std::ranges::max_element(bar.values), 30);
    EXPECT_TRUE(front_.isOpen("MainVerFrm"));
    EXPECT_EQ(front_.log.back(), "close SuccessFrm");
    // The cap is on the bar alone: all 40 records are patched in the file.
    EXPECT_EQ(saved(), applied(original_, dry.writes));
}

// What Start brings when the edit does not patch.
struct StartCase {
    const char* what;
    const char* button;  // on the main window
    // What is typed as the club; it may be a name the catalogue does not know.
    const char* club;
    enum { Sample, Missing } file;
    std::vector<std::string> shown;  // from the dialog's opening on
    // The whole message where its text is fixed. Left out for a missing file, whose text holds a
    // temporary path; the test then looks for parts of it.
    std::optional<Message> message;
};
// Found by googletest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

class EditDialogStart : public WindowFlowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EditDialogStart, ShowsWhatTheOutcomeCallsForAndWritesNothing) {
    const StartCase& c = GetParam();
    // Just a path: the file is not made, and the test checks at the end that the edit did not make
    // it either.
    const fs::path gone = dir_ / "GONE.001";
    choose(c.file == StartCase::Missing ? gone : save_);
    chooseClub("Option1", c.club);
    // Made a string_view so that the text is compared and not the pointer. Command3 opens Edit
    // Manager; the other button used by the cases, Command2, opens Super Team.
    const std::string_view dialog = std::string_view(c.button) == "Command3" ? manager_frm::kName : players_frm::kName;
    front_.on(dialog, pressStart);
    const std::size_t before = front_.log.size();

    flow_.click(c.button);

    // In each case the message comes while the edit's dialog is still open, the dialog then
    // closes, and no success dialog follows.
    EXPECT_EQ(logFrom(front_, before), c.shown);
    if (c.message) {
        ASSERT_EQ(front_.messages.size(), 1U);
        EXPECT_EQ(front_.messages[0], *c.message);
    }
    if (c.file == StartCase::Missing) {
        ASSERT_EQ(front_.messages.size(), 1U);
        EXPECT_NE(front_.messages[0].text.find(pathText(gone)), std::string::npos) << front_.messages[0].text;
        EXPECT_NE(front_.messages[0].text.find("does not exist"), std::string::npos) << front_.messages[0].text;
        EXPECT_FALSE(fs::exists(gone));
    } else {
        EXPECT_EQ(saved(), original_);
    }
}

// `what` becomes part of the test's name, so it must be unique among the cases and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    EditDialogs, EditDialogStart,
    ::testing::Values(StartCase{"ManagerFileGone",
                                "Command3",
                                "Arsenal",
                                StartCase::Missing,
                                {"open ManagerFrm", "message File Error", "close ManagerFrm"},
                                std::nullopt},
                      StartCase{"TeamUnknownClub",
                                "Command2",
                                "arsenal",
                                StartCase::Sample,
                                {"open PlayersFrm", "message Edit Error", "close PlayersFrm"},
                                Message::exclamation("Edit Error", "No club of this name is known: \"arsenal\"")},
                      StartCase{"TeamFileGone",
                                "Command2",
                                "Arsenal",
                                StartCase::Missing,
                                {"open PlayersFrm", "message File Error", "close PlayersFrm"},
                                std::nullopt}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(WindowFlowTest, TheWindowKeepsItsChoicesFromOneEditToTheNext) {
    NoProgress none;
    const ClubEntry arsenal = clubNamed("Arsenal");
    // Both dry runs read the file before any edit, and their writes are laid over each other here
    // in another order than the buttons are pressed below. That gives the same bytes as long as
    // the edits do not depend on one another's.
    Bytes expected = applied(original_, SuperTeamEdit::run(save_, arsenal, none, dryRunOptions())->writes);
    expected = applied(expected, ManagerRatingsEdit::run(save_, none, dryRunOptions())->writes);
    std::ranges::copy(UnlimitedCashEdit::kPatchedRecord, at(expected, arsenal.moneyStart + SampleSave::kMoneyOffset));
    choose(save_);
    chooseClub("Option1", "Arsenal");
    // Unlimited Cash, on Command1, has no dialog with a Start button, so handlers are needed for
    // the other two alone.
    front_.on(manager_frm::kName, pressStart);
    front_.on(players_frm::kName, pressStart);

    for (const char* button : {"Command1", "Command2", "Command3"}) {
        flow_.click(button);
        EXPECT_EQ(front_.log.back(), "close SuccessFrm") << button;
        // Checked after every edit, not just at the end: the next click works from these choices,
        // and nothing sets them again in the loop.
        EXPECT_EQ(flow_.state().savedGame, save_);
        EXPECT_EQ(flow_.state().clubText, "Arsenal");
        EXPECT_EQ(flow_.state().division, Division::PremierLeague);
        EXPECT_TRUE(front_.isOpen("MainVerFrm"));
    }
    EXPECT_EQ(std::ranges::count(front_.log, std::string("open SuccessFrm")), 3);
    EXPECT_EQ(saved(), expected);
}

// Lines of at most 10 characters of 6 pixels.
struct FitCase {
    const char* what;
    std::string text;
    int width;
    // The most lines the text may take; it may take fewer.
    int lines;
    std::string fitted;
    // True when characters were left out. A text that was merely broken into lines is not elided.
    bool elided;
};
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.what;
}

class FitToLines : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToLines, BreaksOrShortensInTheMiddle) {
    const FitCase& c = GetParam();
    // Counts the bytes that do not continue a UTF-8 character and gives each 6 pixels. Both
    // "\xC3\x84" (two bytes) and the ellipsis (three) measure 6, so widths follow characters and
    // not bytes.
    const auto measure = [](std::string_view text) {
        return 6 * static_cast<int>(std::ranges::count_if(
                       text, [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
    };
    const FittedText fitted = fitToLines(c.text, c.width, c.lines, measure);
    EXPECT_EQ(fitted.text, c.fitted);
    EXPECT_EQ(fitted.elided, c.elided);
}

const std::string kA8 = "\xC3\x84";  // Ä, two bytes in UTF-8
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A break keeps the separator or space at the end of its line, and it counts towards the width:
// "Saved Game " has 11 characters, 66 pixels, so the line ends after "Saved ". In
// ShortensInTheMiddle the 25 letters lose H to M: 7, the ellipsis and 12 make 20, two lines of 10.
// When not even one character fits, the ellipsis is all that is left.
INSTANTIATE_TEST_SUITE_P(
    TextFit, FitToLines,
    ::testing::Values(FitCase{"FitsOnOneLine", "GAME1.001", 60, 2, "GAME1.001", false},
                      FitCase{"BreaksAfterSeparators", "abc/defghij\\klm", 60, 3, "abc/\ndefghij\\\nklm", false},
                      FitCase{"BreaksAfterSpaces", "Saved Game Filename", 60, 3, "Saved \nGame \nFilename", false},
                      FitCase{"BreaksWithinAWordThatIsTooLong", "ABCDEFGHIJKLMNO", 60, 2, "ABCDEFGHIJ\nKLMNO", false},
                      // Seven characters before the ellipsis, twelve after: two full lines.
                      FitCase{"ShortensInTheMiddle", "ABCDEFGHIJKLMNOPQRSTUVWXY", 60, 2,
                              "ABCDEFG\xE2\x80\xA6NO\nPQRSTUVWXY", true},
                      FitCase{"KeepsCharactersWhole", repeated(kA8, 25), 60, 2,
                              repeated(kA8, 7) + "\xE2\x80\xA6" + repeated(kA8, 2) + "\n" + repeated(kA8, 10), true},
                      FitCase{"NarrowerThanOneCharacter", "abcdef", 1, 1, "\xE2\x80\xA6", true}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace talvane::ui
