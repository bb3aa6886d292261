// What the Qt front adds to "Edit Manager" and "Super Team": their dialogs
// drawn from the form's data, and the progress bar as the edits feed it. What
// the user sees of Start, Cancel, the close box and each outcome is in the
// conformance cases (tests/window/conformance).
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

#include "core/manager_ratings_edit.h"
#include "core/sample_save.h"
#include "qt_test_support.h"
#include "ui/edit_dialogs.h"
#include "ui/qt/form.h"

using namespace talvane;
using namespace talvane::ui;
using namespace talvane::ui::test;

namespace {

const LegacyRoots kNoRoots{};
// Positions in this test count from 1, so code that indexes the byte vector subtracts 1 from them
// first.
constexpr FilePosition kRatingBlockAt = SampleSave::kManagerBlock + 12;
// Three little-endian figures of 1000 (232 + 3 * 256), four bytes apart. The last one is cut after
// its third byte, which gives 4 + 4 + 3 = 11 bytes.
const Bytes kRatedBlock{232, 3, 0, 0, 232, 3, 0, 0, 232, 3, 0};

// Gives the 1-based position of record i in the club's squad area. Records lie at a fixed spacing,
// so an index past the sample's own records still gives the place where an extra one belongs.
FilePosition recordAt(const ClubEntry& entry, std::uint32_t i) {
    return entry.squad.start + SampleSave::kFirstRecordOffset + i * SampleSave::kRecordSpacing;
}

// The Arsenal sample with `records` recognised player records: extra ones
// are copies of the first, ones beyond the count are made unrecognisable.
Bytes arsenalWithRecords(std::uint32_t records) {
    const ClubEntry arsenal = club("Arsenal");
    Bytes bytes = SampleSave::build(arsenal);
    const Bytes first = slice(bytes, recordAt(arsenal, 0), 16);
    // The loop covers the larger of the two counts, so it can both add and spoil records. With 16
    // in the sample, asking for 35 copies the first record into places 16 to 34, while asking for
    // 12 leaves 0 to 11 alone and spoils 12 to 15. Asking for 0 spoils all 16.
    for (std::uint32_t i = 0; i < std::max(records, SampleSave::kPlayerRecords); ++i) {
        const FilePosition at = recordAt(arsenal, i);
        if (i >= SampleSave::kPlayerRecords) {
            // The copy overwrites bytes in place and does not lengthen the vector, so the sample
            // must already reach past the last extra record.
            std::copy(first.begin(), first.end(), bytes.begin() + (at - 1));
        }
        if (i >= records) {
            // Offset 15 is the last byte of the 16-byte record. Changing this one byte is enough
            // to make the edit pass over the record.
            bytes[at - 1 + 15] = 69;  // below the recognised range
        }
    }
    return bytes;
}

// A main window with the saved game chosen and, for Super Team, the club.
struct Window {
    // The answerer has to exist before the menu action is triggered, because the file name is
    // asked for during that call. It lives only as long as this constructor. The club goes in as
    // edit text rather than as a list choice, so a test can enter a name that the list does not
    // hold, such as one with a trailing space.
    explicit Window(const QString& path, const QString& clubText = QStringLiteral("Arsenal")) : main(kNoRoots) {
        FileNameAnswerer answerer;
        answerer.names.push_back(path);
        main.mnuFileOpen->trigger();
        QTest::mouseClick(main.Option1, Qt::LeftButton);
        main.Combo1->setEditText(clubText);
    }
    MainWindowUnderTest main;
};

// What a run through a dialog showed.
struct Run {
    QStringList seen;  // modal windows and message titles, in order
    std::vector<ShownMessage> messages;
    // Stays at -1 if SuccessFrm does not appear or the edit dialog can no longer be found by then,
    // so a missed reading cannot pass for a bar at 0.
    int barAtSuccess = -1;  // the bar's value while SuccessFrm is on screen
    bool dialogHiddenAtSuccess = false;
};

// Opens the dialog with the main window's button (Command2 or Command3),
// presses Start (or the button given), and answers what follows.
Run runDialog(Window& window, QPushButton* opener, const char* dialogName, const char* button = "Command1") {
    // The recorder and the handlers must be in place before the click on the opener, since the
    // dialogs run and are answered inside that click. By the time it returns, the whole chain of
    // windows is over and the results can be copied out.
    Run run;
    MessageRecorder recorder;
    ModalWatcher watcher;
    watcher.on(QString::fromLatin1(dialogName), [button](QWidget& dialog) { press(dialog, button); });
    watcher.on(QStringLiteral("SuccessFrm"), [&run, &window, dialogName](QWidget& success) {
        // The edit dialog is looked up while SuccessFrm is still on screen: it is expected to be
        // hidden by then but not yet destroyed, so its bar can still be read.
        auto* dialog = window.main.window.findChild<QDialog*>(QString::fromLatin1(dialogName));
        if (dialog != nullptr) {
            run.barAtSuccess = dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value();
            run.dialogHiddenAtSuccess = dialog->isHidden();
        }
        press(success, "Command1");
    });
    // Dismissed as well, so that a cancelled edit does not leave a modal window waiting for an
    // answer.
    watcher.on(QStringLiteral("CancelFrm"), [](QWidget& cancelled) { press(cancelled, "Command1"); });
    QTest::mouseClick(opener, Qt::LeftButton);
    run.seen = watcher.seen;
    run.messages = recorder.shown;
    // Message titles are added after all the windows, so the list does not tell whether a message
    // came before or after a given window. An edit that fails reads as the dialog's name followed
    // by the error's title.
    for (const auto& m : recorder.shown) {
        run.seen << m.title;
    }
    return run;
}

}  // namespace

class EditDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void dialogsLookAsDrawn();
    void editManagerBarShowsTheBytesRead();
    void superTeamBarShowsTheRecordsPatched_data();
    void superTeamBarShowsTheRecordsPatched();
};

void EditDialogsTest::dialogsLookAsDrawn() {
    QWidget owner;
    QtFront front(kNoRoots);
    ManagerFrmFlow managerFlow(front, "x");
    PlayersFrmFlow playersFlow(front, "x", "Arsenal");
    // The dialogs are declared after their flows and the owner, so they are destroyed before them.
    FormDialog manager(&owner, manager_frm::kForm, managerFlow);
    FormDialog players(&owner, players_frm::kForm, playersFlow);
    struct Expected {
        QDialog* dialog;
        const char* name;
        const char* caption;
        QSize client;
        QRect label, bar, start, cancel;
    };
    // Rectangles are x, y, width and height within the client area. In both dialogs the bar spans
    // the full width of 239, and the buttons keep the same columns, at 32 and 128.
    const Expected all[] = {
        {&manager, "ManagerFrm", "Edit Manager", QSize(239, 141), QRect(8, 16, 217, 57), QRect(0, 80, 239, 17),
         QRect(32, 104, 73, 25), QRect(128, 104, 73, 25)},
        {&players, "PlayersFrm", "Super Team", QSize(239, 124), QRect(8, 16, 225, 49), QRect(0, 64, 239, 17),
         QRect(32, 88, 73, 25), QRect(128, 88, 73, 25)},
    };
    for (const Expected& e : all) {
        QDialog& d = *e.dialog;
        QCOMPARE(d.objectName(), QString::fromLatin1(e.name));
        QCOMPARE(d.windowTitle(), QString::fromLatin1(e.caption));
        QCOMPARE(d.size(), e.client);
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(d.isModal());
        const Qt::WindowFlags flags = d.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        const auto* label = child<QLabel>(d, "Label1");
        QCOMPARE(label->geometry(), e.label);
        QVERIFY(label->wordWrap());
        QVERIFY(label->font().bold());
        const auto* bar = child<QProgressBar>(d, "ProgressBar1");
        QCOMPARE(bar->geometry(), e.bar);
        // The dialogs are not shown in this test, so isVisible() would be false for every child.
        // isHidden() is true only for a widget that was itself hidden, which is what has to be
        // checked here.
        QVERIFY(bar->isHidden());
        const auto* start = child<QPushButton>(d, "Command1");
        const auto* cancel = child<QPushButton>(d, "Command2");
        QCOMPARE(start->geometry(), e.start);
        QCOMPARE(start->text(), QStringLiteral("Start"));
        QCOMPARE(cancel->geometry(), e.cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(start->font().bold());
    }
    QCOMPARE(child<QLabel>(manager, "Label1")->text(),
             QStringLiteral("The Editor will begin to search and edit the Managers rating and confidence. The "
                            "process will take a few seconds to complete."));
    QCOMPARE(child<QLabel>(players, "Label1")->text(),
             QStringLiteral("The Editor will begin to search and edit the stats of your players. The process will "
                            "take a few seconds to complete."));
    QCOMPARE(child<QLabel>(players, "Label1")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void EditDialogsTest::editManagerBarShowsTheBytesRead() {
    const SaveFile save(SampleSave::build(club("Arsenal")));
    Window window(save.path());
    const Run run = runDialog(window, window.main.Command3, "ManagerFrm");

    QCOMPARE(run.seen, (QStringList{"ManagerFrm", "SuccessFrm"}));
    // ManagerFrm was closed before SuccessFrm showed; its bar held the count
    // of bytes read: every byte from the window's start up to the block, and
    // the block's eleven.
    QVERIFY(run.dialogHiddenAtSuccess);
    QCOMPARE(run.barAtSuccess, static_cast<int>(kRatingBlockAt - ManagerRatingsEdit::kWindowStart + 11));
    QCOMPARE(slice(save.read(), kRatingBlockAt, 11), kRatedBlock);
}

void EditDialogsTest::superTeamBarShowsTheRecordsPatched_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("bar");
    QTest::newRow("sample") << 16 << 16;
    QTest::newRow("twelve") << 12 << 12;
    QTest::newRow("none") << 0 << 0;
    // The bar holds 0 to 30: beyond that it shows its maximum.
    QTest::newRow("thirty-five") << 35 << 30;
}

void EditDialogsTest::superTeamBarShowsTheRecordsPatched() {
    QFETCH(int, records);
    QFETCH(int, bar);
    const SaveFile save(arsenalWithRecords(static_cast<std::uint32_t>(records)));
    Window window(save.path());
    const Run run = runDialog(window, window.main.Command2, "PlayersFrm");

    QCOMPARE(run.seen, (QStringList{"PlayersFrm", "SuccessFrm"}));
    QVERIFY(run.dialogHiddenAtSuccess);
    QCOMPARE(run.barAtSuccess, bar);
    // What the records become is the core's (tests/core/team_test.cpp).
    QCOMPARE(save.read() != save.original(), records > 0);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(EditDialogsTest)
#include "edit_dialogs_test.moc"
