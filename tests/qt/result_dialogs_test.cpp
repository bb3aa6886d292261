// The result and About dialogs, the real message boxes and file dialog behind
// their wrappers, and where the window's fixed Windows paths lead.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <array>

#include "core/messages.h"
#include "qt_test_support.h"
#include "ui/main_window.h"
#include "ui/qt/file_open_dialog.h"
#include "ui/qt/form.h"
#include "ui/qt/message_box.h"
#include "ui/qt/paths.h"
#include "ui/qt/qt_front.h"
#include "ui/result_dialogs.h"
#include "ui/window_texts.h"

using namespace talvane;
using namespace talvane::ui;
using namespace talvane::ui::test;

// addColumn and QFETCH below carry a Message through the data table as a metatype. The macro
// specialises a Qt template, so it stands outside the talvane namespaces and ahead of the first
// use.
Q_DECLARE_METATYPE(talvane::ui::Message)

namespace {

// Answers the next real modal window from a timer, once it is on screen.
void answerModalWith(const std::function<void(QWidget&)>& answer) {
    // Call this before the blocking show: the timer then fires inside the modal's own event loop,
    // after this function has returned. That is why it lives on the heap and frees itself. An
    // answer that leaves the modal open leaves the test waiting in that loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            // Stopped before answering, because the answer may run events and a second tick would
            // answer twice. The timer is still inside its own signal here, so it is deleted later,
            // not at once.
            timer->stop();
            timer->deleteLater();
            answer(*modal);
        }
    });
    timer->start(0);
}

}  // namespace

// QtTest runs the private slots in the order they are declared. A slot named like a test with
// _data added is not a test itself: it fills the table that its test runs through once per row.
class ResultDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void resultDialogsLookAsDrawn();
    void okClosesEachDialog();
    void messageBoxesCarryTheirTitleTextIconAndButtons_data();
    void messageBoxesCarryTheirTitleTextIconAndButtons();
    void messageBoxAnswers();
    void carriageReturnsBreakLinesInTheBox();
    void fileDialogOffersTheFilterAndFolder();
    void fileDialogReturnsTheChosenName();
    void windowsPathsFoundOnThisSystem();
    void fileNamesReachTheCoreUnchanged();
};

void ResultDialogsTest::resultDialogsLookAsDrawn() {
    QWidget owner;
    QtFront front(LegacyRoots{});
    // Flows and owner are declared ahead of the dialogs, so they are destroyed after them. The
    // dialogs are built directly here, not through showSuccess and its siblings, so their layout
    // can be read without a modal loop.
    OkDialogFlow successFlow(front, success_frm::kForm);
    OkDialogFlow cancelledFlow(front, cancel_frm::kForm);
    OkDialogFlow aboutFlow(front, about_editor::kForm);
    FormDialog success(&owner, success_frm::kForm, successFlow);
    FormDialog cancelled(&owner, cancel_frm::kForm, cancelledFlow);
    FormDialog about(&owner, about_editor::kForm, aboutFlow);

    QCOMPARE(success.windowTitle(), QStringLiteral("Talvane"));
    QCOMPARE(success.size(), QSize(183, 87));
    QCOMPARE(child<QLabel>(success, "Image1")->geometry(), QRect(8, 8, 32, 32));
    // The picture is read when the dialog is first drawn.
    QVERIFY(child<QLabel>(success, "Image1")->pixmap(Qt::ReturnByValue).isNull());
    (void)success.grab();
    // grab() paints the dialog off screen, which counts as that first drawing. The check for a
    // null picture has to come before it, and anything that paints the dialog earlier would break
    // that check.
    QCOMPARE(child<QLabel>(success, "Image1")->pixmap(Qt::ReturnByValue).size(), QSize(32, 32));
    QCOMPARE(child<QLabel>(success, "Label1")->text(), QStringLiteral("File edit is successful."));
    QCOMPARE(child<QLabel>(success, "Label1")->pos(), QPoint(48, 16));
    QCOMPARE(child<QLabel>(success, "Label2")->text(), QStringLiteral("Enjoy the game !!"));
    QCOMPARE(child<QLabel>(success, "Label2")->pos(), QPoint(56, 32));
    QCOMPARE(child<QPushButton>(success, "Command1")->geometry(), QRect(56, 56, 73, 25));

    QCOMPARE(cancelled.windowTitle(), QStringLiteral("Talvane"));
    QCOMPARE(cancelled.size(), QSize(175, 78));
    QCOMPARE(child<QLabel>(cancelled, "Label1")->text(), QStringLiteral("File edit cancelled."));
    QCOMPARE(child<QLabel>(cancelled, "Label1")->pos(), QPoint(56, 16));
    QCOMPARE(child<QPushButton>(cancelled, "Command1")->geometry(), QRect(56, 40, 73, 25));

    // "Arial" 9 bold, sized to the text.
    for (const QLabel* label :
         {child<QLabel>(success, "Label1"), child<QLabel>(success, "Label2"), child<QLabel>(cancelled, "Label1")}) {
        const QFontInfo info(label->font());
        // QFontInfo tells which font was really matched, not the one asked for. Liberation Sans
        // has the same metrics as Arial and commonly replaces it where Arial is not installed.
        QVERIFY(info.family() == QStringLiteral("Arial") || info.family() == QStringLiteral("Liberation Sans"));
        // 9 points at 96 dots per inch: 9 * 96 / 72 = 12 pixels.
        QCOMPARE(info.pixelSize(), 12);
        QVERIFY(info.bold());
        QCOMPARE(label->size(), label->sizeHint());
    }
    for (const QWidget* form : std::initializer_list<const QWidget*>{&success, &cancelled, &about}) {
        const auto* ok = child<QPushButton>(*form, "Command1");
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->font().bold());
    }

    QCOMPARE(about.windowTitle(), QStringLiteral("About Talvane"));
    QCOMPARE(about.size(), QSize(267, 159));
    QVERIFY(!about.windowIcon().isNull());
    const QLabel* picture = child<QLabel>(about, "Image1");
    QCOMPARE(picture->geometry(), QRect(8, 8, 100, 100));
    QCOMPARE(child<QLabel>(about, "Label1")->text(), QStringLiteral("Talvane Version 1.0"));
    QCOMPARE(child<QLabel>(about, "Label1")->pos(), QPoint(120, 16));
    QCOMPARE(child<QPushButton>(about, "Command1")->geometry(), QRect(112, 128, 65, 25));
    // Credit and contact lines right of the picture, between 480 and 1320
    // twips from the top, within the box; the program, version and licence.
    QString credits;
    for (const char* name : {"Label2", "Label3", "Label4", "Label5"}) {
        const QLabel* line = child<QLabel>(about, name);
        // right() is the last column inside the rectangle, here 8 + 100 - 1 = 107, so a line may
        // start at 108 at the earliest.
        QVERIFY(line->x() > picture->geometry().right());
        // At 15 twips to a pixel, 480 / 15 = 32 and 1320 / 15 = 88. bottom() is the last row
        // inside the label, so 87 still passes.
        QVERIFY(line->y() >= 32 && line->geometry().bottom() < 88);
        QVERIFY(line->geometry().right() < about.width());
        credits += line->text() + QLatin1Char('\n');
    }
    // The four lines are searched as one text, so the test does not fix which label holds the
    // version or the licence. The line feed added after each keeps a match from running across two
    // labels.
    QVERIFY(credits.contains(QStringLiteral("Talvane " TALVANE_VERSION)));
    QVERIFY(credits.contains(QStringLiteral("MIT licence")));

    for (QDialog* form : std::initializer_list<QDialog*>{&success, &cancelled, &about}) {
        QVERIFY(form->isModal());
        // Equal minimum and maximum sizes are what make the form impossible to resize.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Centred on the screen when shown.
        form->show();
        // The window frame is only known once the window system has shown the window, so
        // frameGeometry() is read after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QRect screen = form->screen()->geometry();
        const QRect outer = form->frameGeometry();
        // Whole screen, not the area left free by panels, and the frame counts. Halves are
        // dropped: an outer width of 183 on a screen 800 wide gives 617 / 2 = 308.
        QCOMPARE(outer.left(), screen.left() + (screen.width() - outer.width()) / 2);
        QCOMPARE(outer.top(), screen.top() + (screen.height() - outer.height()) / 2);
        form->hide();
    }
}

void ResultDialogsTest::okClosesEachDialog() {
    QtFront front(LegacyRoots{});
    MainWindowFlow flow(front);
    QMainWindow& window = front.openMain(flow);
    ModalWatcher watcher;
    QStringList parents;
    for (const QString& name :
         {QStringLiteral("SuccessFrm"), QStringLiteral("CancelFrm"), QStringLiteral("AboutEditorV1")}) {
        // The handlers are in place before any dialog opens, since the lines after a modal call
        // wait until it closes. The parent's name is copied before the button is pressed, because
        // the dialog is gone afterwards. A dialog without a parent records an empty name and fails
        // the comparison instead of crashing.
        watcher.on(name, [&parents](QWidget& dialog) {
            parents << (dialog.parentWidget() != nullptr ? dialog.parentWidget()->objectName() : QString());
            press(dialog, "Command1");
        });
    }
    showSuccess(front);
    showCancelled(front);
    showAbout(front);
    QCOMPARE(watcher.seen, (QStringList{"SuccessFrm", "CancelFrm", "AboutEditorV1"}));
    // Each was modal over the main window, and destroyed when it closed.
    QCOMPARE(parents, (QStringList{"MainVerFrm", "MainVerFrm", "MainVerFrm"}));
    // findChildren searches all levels, so a dialog that was merely hidden and still belonged to
    // the window would be found here.
    QVERIFY(window.findChildren<QDialog*>().isEmpty());
}

void ResultDialogsTest::messageBoxesCarryTheirTitleTextIconAndButtons_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<int>("icon");
    // Icon and buttons travel as plain int. Each value streamed into a row must have exactly its
    // column's type, hence the int casts on the enum values below.
    QTest::addColumn<int>("buttons");
    const int ok = QMessageBox::Ok;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    const int exclamation = QMessageBox::Warning;
    namespace m = talvane::messages;
    namespace w = talvane::ui::window_texts;
    QTest::newRow("reminder") << Message::yesNo(m::kReminderTitle, m::kReminderText) << int(QMessageBox::Information)
                              << yesNo;
    QTest::newRow("money") << Message::exclamation(w::kMoneyNotFoundTitle, m::kMoneyNotFoundText) << exclamation << ok;
    QTest::newRow("manager") << Message::exclamation(w::kManagerNotFoundTitle, m::kManagerNotFoundText) << exclamation
                             << ok;
    QTest::newRow("players") << Message::exclamation(w::kNotManagerTitle, m::kNotManagerText) << exclamation << ok;
    QTest::newRow("no file") << Message::exclamation(w::kFileOpenErrorTitle, w::kFileOpenErrorText) << exclamation
                             << ok;
    QTest::newRow("no club") << Message::exclamation(w::kEditErrorTitle, w::kEditErrorText) << exclamation << ok;
    // A caution shares its icon with the exclamations and its buttons with the reminder. Which
    // button Return presses is checked in messageBoxAnswers.
    QTest::newRow("game running") << Message::caution(w::kGameRunningTitle, w::kGameRunningText) << exclamation
                                  << yesNo;
}

void ResultDialogsTest::messageBoxesCarryTheirTitleTextIconAndButtons() {
    QFETCH(Message, message);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QWidget owner;
    // build() hands over the box without running it, so its properties can be read with no event
    // loop and no answer.
    const auto box = MessageBox::build(&owner, message);
    QCOMPARE(box->windowTitle(), QString::fromStdString(message.title));
    // Lines joined by carriage returns are shown as lines.
    QCOMPARE(box->text(), QString::fromStdString(message.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(int(box->standardButtons()), buttons);
    // With Qt's automatic format, a text that looks like markup would be shown as rich text
    // instead of as written.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY(box->windowModality() != Qt::NonModal);
}

void ResultDialogsTest::messageBoxAnswers() {
    QWidget owner;
    const Message reminder = Message::yesNo(messages::kReminderTitle, messages::kReminderText);
    QString titleShown;
    // Each answer is armed just before its show(), which blocks until the box closes. One call
    // answers one box, so every show() below needs its own.
    answerModalWith([&titleShown](QWidget& box) {
        titleShown = box.windowTitle();
        // The cast to a reference throws if some other modal window came up, instead of clicking
        // on a null button.
        QTest::mouseClick(dynamic_cast<QMessageBox&>(box).button(QMessageBox::Yes), Qt::LeftButton);
    });
    QVERIFY(MessageBox::show(&owner, reminder));
    QCOMPARE(titleShown, QStringLiteral("IMPORTANT REMINDER!!"));

    answerModalWith([](QWidget& box) {
        QTest::mouseClick(dynamic_cast<QMessageBox&>(box).button(QMessageBox::No), Qt::LeftButton);
    });
    QVERIFY(!MessageBox::show(&owner, reminder));

    // Escape answers No.
    answerModalWith([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    QVERIFY(!MessageBox::show(&owner, reminder));
    // Return presses the default button: Yes for the reminder, No for the
    // question while the game runs.
    answerModalWith([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    QVERIFY(MessageBox::show(&owner, reminder));
    answerModalWith([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    // The same key gives the opposite result from the reminder above, so the two kinds of question
    // must keep different default buttons.
    QVERIFY(
        !MessageBox::show(&owner, Message::caution(window_texts::kGameRunningTitle, window_texts::kGameRunningText)));
}

void ResultDialogsTest::carriageReturnsBreakLinesInTheBox() {
    QWidget owner;
    const auto box = MessageBox::build(
        &owner, Message::exclamation(window_texts::kMoneyNotFoundTitle, messages::kMoneyNotFoundText));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // This is the object name Qt itself gives to the text label inside a QMessageBox. It is an
    // internal name, so the null check below is where a change in Qt would show.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label != nullptr);
    // Three lines of text, each no wider than its own words.
    const QFontMetrics metrics(label->font());
    QVERIFY2(label->sizeHint().height() >= 3 * metrics.height(),
             qPrintable(QString::number(label->sizeHint().height())));
    // The limit is the width of the whole phrase set on one line. A label that ran these words
    // together would be at least that wide and fail.
    QVERIFY(label->sizeHint().width() < metrics.horizontalAdvance(QStringLiteral("NOT a first-time saved game OR you "
                                                                                 "are NOT the manager")));
    box->hide();
}

void ResultDialogsTest::fileDialogOffersTheFilterAndFolder() {
    QTemporaryDir folder;
    FileOpenDialog common;
    common.filters = nameFilters(main_window::kSavedGameFilters);
    common.initialFolder = folder.path();
    QWidget owner;
    const auto dialog = common.build(&owner);
    QCOMPARE(dialog->nameFilters(), (QStringList{"Dugstone 97 Saved Game (*.00*)", "All Files (*.*)"}));
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Dugstone 97 Saved Game (*.00*)"));
    // Both sides are resolved first, since the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    // fileDialogReturnsTheChosenName types into a Qt widget inside the dialog, and a native dialog
    // has no such widget.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);

    // Labels without their patterns get them; several patterns are listed.
    QCOMPARE(nameFilters(std::array{FileFilter{"Saved games", "*.001;*.002"}, FileFilter{"Everything", "*"}}),
             (QStringList{"Saved games (*.001 *.002)", "Everything (*)"}));
}

void ResultDialogsTest::fileDialogReturnsTheChosenName() {
    QTemporaryDir folder;
    // The dialog accepts existing files only, so the file has to be on disk before its name is
    // typed.
    QFile save(QDir(folder.path()).filePath(QStringLiteral("GAME1.001")));
    QVERIFY(save.open(QIODevice::WriteOnly));
    save.close();
    FileOpenDialog common;
    common.filters = nameFilters(main_window::kSavedGameFilters);
    common.initialFolder = folder.path();
    QWidget owner;

    answerModalWith([](QWidget& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Only the bare name is typed. The dialog completes it from initialFolder, and the result
        // is compared as a full path.
        name->setText(QStringLiteral("GAME1.001"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    common.showOpen(&owner);
    QCOMPARE(QFileInfo(common.fileName).canonicalFilePath(), QFileInfo(save).canonicalFilePath());

    answerModalWith([](QWidget& dialog) { dynamic_cast<QDialog&>(dialog).reject(); });
    common.showOpen(&owner);
    // fileName still held GAME1.001 from the first run, so this shows that cancelling clears the
    // earlier choice.
    QCOMPARE(common.fileName, QString());
}

void ResultDialogsTest::windowsPathsFoundOnThisSystem() {
    QTemporaryDir root;
    const QDir dir(root.path());
    // Two roots are laid out: a Wine drive holding the picture and the saved game folder, and a
    // plain drive holding the picture alone.
    QVERIFY(dir.mkpath(QStringLiteral("wine/drive_c/Program Files/Quarrow/Dugstone 97/Tactics")));
    QVERIFY(dir.mkpath(QStringLiteral("wine/drive_c/Program Files/Talvane")));
    QVERIFY(dir.mkpath(QStringLiteral("drive/Program Files/Talvane")));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The lookup needs the file to exist, not to hold a picture.
    QFile(dir.filePath(QStringLiteral("wine/drive_c/Program Files/Talvane/wallpapr1.bmp"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("drive/Program Files/Talvane/wallpapr1.bmp"))).open(QIODevice::WriteOnly);
    const QString wine = dir.filePath(QStringLiteral("wine/drive_c"));
    // The drive root ends in a slash and the Wine root does not, so the expected paths below are
    // joined differently.
    const QString drive = dir.filePath(QStringLiteral("drive")) + QLatin1Char('/');
    const QString picture = qs(main_window::kBackgroundPicture);
    const QString folder = qs(main_window::kSavedGameFolder);
    const QString home = dir.filePath(QStringLiteral("home"));

    // Under Wine's drive_c.
    const LegacyRoots underWine{QString(), wine, {}};
    QCOMPARE(locateWindowsPath(picture, underWine), wine + QStringLiteral("/Program Files/Talvane/wallpapr1.bmp"));
    // A fixed folder that is found keeps its closing slash. The folders found by the search
    // further down come back without one.
    QCOMPARE(startFolder(folder, underWine, home),
             wine + QStringLiteral("/Program Files/Quarrow/Dugstone 97/Tactics/"));
    // On the current drive of a Windows system; a path on another drive is
    // not looked for under Wine.
    const LegacyRoots onDrive{drive, QString(), {}};
    QCOMPARE(locateWindowsPath(picture, onDrive), drive + QStringLiteral("Program Files/Talvane/wallpapr1.bmp"));
    // The same path does exist under drive_c, so this would find a file if the drive letter were
    // ignored.
    QCOMPARE(locateWindowsPath(QStringLiteral("D:\\Program Files\\Talvane\\wallpapr1.bmp"), underWine), QString());
    // Neither: no picture, and the dialog starts at home.
    const LegacyRoots none{};
    QCOMPARE(locateWindowsPath(picture, none), QString());
    // Nothing has created home yet, so the last resort is returned without a check that it exists.
    QCOMPARE(startFolder(folder, none, home), home);
    // A Wine root that is set but not on disk counts the same as none.
    QCOMPARE(startFolder(folder, LegacyRoots{QString(), dir.filePath(QStringLiteral("empty")), {}}, home), home);

    // The fixed folder absent: the first Tactics folder the search for saved
    // games knows. On Windows, Program Files (x86) ...
    const QString tactics = QStringLiteral("/Quarrow/Dugstone 97/Tactics");
    LegacyRoots windows;
    windows.wineDriveC = dir.filePath(QStringLiteral("C"));
    windows.savedGames.windows = true;
    windows.savedGames.variables = {{"ProgramFiles", toFsPath(dir.filePath(QStringLiteral("C/Program Files")))},
                                    {"ProgramFiles(x86)", toFsPath(dir.filePath(QStringLiteral("C/x86")))}};
    // Asked before either folder exists, so the next two answers can only come from the folders
    // made in between.
    QCOMPARE(startFolder(folder, windows, home), home);
    QVERIFY(dir.mkpath(QStringLiteral("C/x86") + tactics));
    QCOMPARE(startFolder(folder, windows, home), dir.filePath(QStringLiteral("C/x86") + tactics));
    // ... and the fixed folder keeps priority where it exists.
    QVERIFY(dir.mkpath(QStringLiteral("C/Program Files") + tactics));
    // Both folders exist now. The closing slash shows that the answer came from the fixed path,
    // not from the search, which also knows this folder through ProgramFiles.
    QCOMPARE(startFolder(folder, windows, home),
             dir.filePath(QStringLiteral("C/Program Files") + tactics + QLatin1Char('/')));
    // Elsewhere: a Wine prefix other than ~/.wine (here a Lutris one).
    LegacyRoots lutris;
    lutris.savedGames.home = toFsPath(home);
    const QString prefix = QStringLiteral("home/Games/dugstone/drive_c/Program Files (x86)") + tactics;
    QCOMPARE(startFolder(folder, lutris, home), home);
    QVERIFY(dir.mkpath(prefix));
    // The home given to the search and the one given as last resort are the same folder, so only
    // the longer path proves that the prefix was found.
    QCOMPARE(startFolder(folder, lutris, home), dir.filePath(prefix));
}

void ResultDialogsTest::fileNamesReachTheCoreUnchanged() {
    QTemporaryDir dir;
    // The name mixes German, a pound sign and Japanese, so a conversion through a single-byte
    // Western code page would lose part of it. fromUtf8 relies on the compiler storing the literal
    // as UTF-8.
    const QString name = dir.filePath(QString::fromUtf8("Sp\u00e4ter \u00a3 \u65e5\u672c.001"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const std::filesystem::path path = toFsPath(name);
    QVERIFY(std::filesystem::exists(path));
    // The one byte written above shows that the converted path leads to this very file and not to
    // an empty one with a mangled name.
    QCOMPARE(std::filesystem::file_size(path), std::uintmax_t{1});
    QCOMPARE(fromFsPath(path), name);
}

// The main made here creates the application object that the widgets need. The moc output is
// included after it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ResultDialogsTest)
#include "result_dialogs_test.moc"
