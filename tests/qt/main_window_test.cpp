// What the Qt front adds to the main window: its look drawn from the form's
// data (places, fonts, colours, pictures, the dark background), menus and
// shortcuts, keys and drops handed on to the window, the file dialog's
// filters and folder, text fitted as Qt measures it, centring and the names a
// screen reader hears. What the user sees of the window's behaviour is in the
// conformance cases (tests/window/conformance), run over this front too.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>

#include <QDialog>
#include <QMainWindow>
#include "common/messages.h"
#include "core/sample_save.h"
#include "core/unlimited_cash_edit.h"

#include "qt_test_support.h"
#include "ui/qt/file_open_dialog.h"

using namespace talvane;
using namespace talvane::ui;
using namespace talvane::ui::test;

namespace {

// No background picture and no Wine folders: the window as on a bare system.
const LegacyRoots kNoRoots{};

// Reads the colour from the widget's own palette and not from painted pixels, so it works before
// any window is shown.
QColor textColour(const QWidget& widget) {
    return widget.palette().color(QPalette::WindowText);
}
// Widgets differ in which palette role they use as background, so the role is asked of the widget
// instead of being fixed. The result is a colour only; whether the widget paints it depends on
// autoFillBackground(), which the tests check separately.
QColor backColour(const QWidget& widget) {
    return widget.palette().color(widget.backgroundRole());
}

// Relative luminance, 0 for black to 1 for white. Each channel comes as 0 to 1, is taken out of
// the sRGB gamma curve (a straight line near black, a power above it), and is then weighted by how
// bright the eye sees it. The three weights add up to 1.
double luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b) {
    // The lighter colour ends up on top whichever argument it is, so the order of a and b makes no
    // difference. Black and white give (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Chooses a file through the menu action, as a user would, with the answerer supplying the path in
// place of the dialog. The action has done its work when trigger() returns, so the answerer need
// not outlive this function.
void chooseFile(MainWindowUnderTest& ui, const QString& path) {
    FileNameAnswerer answerer;
    answerer.names.push_back(path);
    ui.mnuFileOpen->trigger();
}

// The menu's items that are shown, in order.
QList<QAction*> shownItems(const QMenu& menu) {
    QList<QAction*> shown;
    for (QAction* action : menu.actions()) {
        // An action's visibility is its own flag and does not depend on the menu being open, so
        // this also works on a closed menu.
        if (action->isVisible()) {
            shown.append(action);
        }
    }
    return shown;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsDrawn();
    void controlsStartAsDrawn();
    void arialResolvesToArialOrItsMetricTwin();
    void centresOnTheScreenWhenShown();
    void menusAndShortcuts();
    void fileDialogAskedWithTheSavedGameFiltersAndFolder();
    void aLongPathIsShortenedInTheMiddle();
    void divisionClickColoursTheButtonsAndTheListKeepsItsEntries();
    void darkBackgroundKeepsCaptionsReadableWithoutThePicture();
    void backgroundPictureFoundUnderWine();
    void savedGamesListedAndChosenByTheKeyboard();
    void undoLastEditByItsShortcut();
    void returnAndSpacePressTheFocusedButton();
    void aDropIsTakenOnlyOfLocalFiles();
    void namesAndRolesForAScreenReader();
};

void MainWindowTest::looksAsDrawn() {
    MainWindowUnderTest ui(kNoRoots);
    QMainWindow& window = ui.window;
    QCOMPARE(window.objectName(), QStringLiteral("MainVerFrm"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Dugstone '97 Ultimate Cheat Editor"));
    // The icon comes once the window is on screen.
    QVERIFY(window.windowIcon().isNull());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!window.windowIcon().isNull());
    // The client area below the menu bar is 6315 x 3900 twips, and fixed.
    QCOMPARE(window.centralWidget()->size(), QSize(421, 260));
    QCOMPARE(window.centralWidget()->y(), window.menuBar()->height());
    QCOMPARE(window.size(), QSize(421, 260 + window.menuBar()->height()));
    QCOMPARE(window.minimumSize(), window.maximumSize());

    // Positions and sizes in twips, as the form gives them (15 twips a pixel).
    const struct {
        const char* name;
        int left, top, width, height;
    } controls[] = {
        {"Image1", 0, 0, 6420, 5970},       {"Image2", 120, 120, 2250, 1200},   {"Image3", 1200, 240, 5145, 330},
        {"Option1", 2640, 720, 1695, 255},  {"Option2", 2640, 960, 1695, 255},  {"Option3", 4320, 720, 1695, 255},
        {"Option4", 4320, 960, 1695, 255},  {"Combo1", 2640, 1320, 2415, 330},  {"Label2", 120, 1800, 6135, 375},
        {"Command1", 120, 2160, 1455, 375}, {"Label3", 1680, 2160, 4455, 375},  {"Command2", 120, 2640, 1455, 375},
        {"Label4", 1680, 2640, 4335, 495},  {"Command3", 120, 3120, 1455, 375}, {"Label5", 1680, 3120, 4455, 495},
    };
    for (const auto& c : controls) {
        const auto* widget = window.centralWidget()->findChild<QWidget*>(QLatin1String(c.name));
        QVERIFY2(widget != nullptr, c.name);
        // The division buttons lie in a group of their own.
        const QRect drawn(widget->mapTo(window.centralWidget(), QPoint(0, 0)), widget->size());
        QCOMPARE(drawn, QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
    }
    // Label1 is sized to its text, from its corner at 120, 1560.
    QCOMPARE(ui.Label1->pos(), QPoint(8, 104));
    QCOMPARE(ui.Label1->size(), ui.Label1->sizeHint());

    // The background lies behind everything else.
    QCOMPARE(window.centralWidget()->children().constFirst(), ui.Image1);

    // The pictures are drawn at their controls' sizes.
    QCOMPARE(ui.Image2->pixmap(Qt::ReturnByValue).size(), QSize(150, 80));
    QCOMPARE(ui.Image3->pixmap(Qt::ReturnByValue).size(), QSize(343, 22));
}

void MainWindowTest::controlsStartAsDrawn() {
    MainWindowUnderTest ui(kNoRoots);
    const QRadioButton* options[] = {ui.Option1, ui.Option2, ui.Option3, ui.Option4};
    // Two of the captions end in blanks. They are part of the text and are compared exactly, so
    // trimming them in the window fails the test.
    const char* captions[] = {"Premier League", "First Division      ", "Second Division", "Third Division    "};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(options[i]->text(), QString::fromLatin1(captions[i]));
        QVERIFY(!options[i]->isChecked());
        QVERIFY(options[i]->font().bold());
        QCOMPARE(backColour(*options[i]), QColor(Qt::black));
        QCOMPARE(textColour(*options[i]), QColor(192, 192, 255));
        // Without this flag Qt would not fill the option with its palette's background, and the
        // black checked above would never be seen.
        QVERIFY(options[i]->autoFillBackground());
    }

    // The window is never shown in this test, so isVisible() would be false for every control.
    // isHidden() tells whether the control itself was hidden.
    QVERIFY(ui.Combo1->isHidden());
    QVERIFY(ui.Combo1->isEditable());
    // The edit field holds a text although the list is empty, so a text in the box does not prove
    // that a club was chosen. The rows without a division in checksBeforeEachEdit_data() depend on
    // this.
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("Combo1"));
    QCOMPARE(ui.Combo1->count(), 0);
    QCOMPARE(ui.Combo1->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(ui.Combo1->palette().color(QPalette::Text), QColor(0, 0, 192));
    QVERIFY(ui.Combo1->font().bold());

    QVERIFY(ui.Label1->isHidden());
    QVERIFY(ui.Label2->isHidden());
    QCOMPARE(ui.Label1->text(), QStringLiteral("Saved Game Filename :"));
    QCOMPARE(ui.Label2->text(), QStringLiteral("Label2"));
    QVERIFY(!ui.Label2->font().bold());
    // Label2 has a text from the start, so whether a file is chosen cannot be told from the label
    // being empty.
    QVERIFY(!ui.fileChosen());

    QCOMPARE(ui.Command1->text(), QStringLiteral("Unlimited Cash"));
    QCOMPARE(ui.Command2->text(), QStringLiteral("Super Team"));
    QCOMPARE(ui.Command3->text(), QStringLiteral("Edit Manager"));
    // The pound sign is given by its code point, so the comparison does not depend on the encoding
    // in which this source is read.
    QCOMPARE(ui.Label3->text(), QStringLiteral("Edit your money to  have total cash of ") + QChar(0x00A3) +
                                    QStringLiteral("1,966,080,000 !"));
    QCOMPARE(ui.Label4->text(),
             QStringLiteral("Edit the stats of your team  to have a team full with super players !"));
    QCOMPARE(ui.Label5->text(), QStringLiteral("Get a Managers rating of 10, Directors confidence of 10 and "
                                               "Supporters confidence of 10 ! "));
    for (const QLabel* label : {ui.Label3, ui.Label4, ui.Label5}) {
        QCOMPARE(textColour(*label), QColor(255, 0, 0));
        QVERIFY(label->font().bold());
        // Unlike the options, these captions must not fill their background, or they would cover
        // the picture behind them with a plain box.
        QVERIFY(!label->autoFillBackground());
        // Plain text: the double spaces of the captions stay.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

void MainWindowTest::arialResolvesToArialOrItsMetricTwin() {
    MainWindowUnderTest ui(kNoRoots);
    // The three pointers have different types, so a bare braced list would give the compiler no
    // single type to deduce; the list's type is spelled out.
    for (const QWidget* widget : std::initializer_list<const QWidget*>{ui.Option1, ui.Label2, ui.Command1}) {
        // QFontInfo tells which font the system really matched, while QFont would only repeat the
        // family that was asked for. A point is 1/72 inch, so the size expected below is 8.25 x 96
        // / 72 = 11 pixels.
        const QFontInfo info(widget->font());
        QVERIFY2(info.family() == QStringLiteral("Arial") || info.family() == QStringLiteral("Liberation Sans"),
                 qPrintable(info.family()));
        // 8.25 points at 96 dots an inch.
        QCOMPARE(info.pixelSize(), 11);
    }
}

void MainWindowTest::centresOnTheScreenWhenShown() {
    MainWindowUnderTest ui(kNoRoots);
    QMainWindow& window = ui.window;
    // The window is first put in the corner, so one that merely stayed where it was placed would
    // not pass.
    window.move(0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->geometry();
    // The frame geometry includes the title bar and borders, so it is the whole window that must
    // be centred and not just its client area.
    const QRect outer = window.frameGeometry();
    // The halves are cut to whole pixels: on a screen 1280 wide, a frame 421 wide has to start at
    // (1280 - 421) / 2 = 429.
    QCOMPARE(outer.left(), screen.left() + (screen.width() - outer.width()) / 2);
    QCOMPARE(outer.top(), screen.top() + (screen.height() - outer.height()) / 2);
}

void MainWindowTest::menusAndShortcuts() {
    MainWindowUnderTest ui(kNoRoots);
    QMainWindow& window = ui.window;
    QCOMPARE(window.menuBar()->actions().size(), 2);
    QCOMPARE(ui.mnuFile->title(), QStringLiteral("&File"));
    QCOMPARE(ui.mnuHlp->title(), QStringLiteral("&Help"));
    // Open, the saved games found (none listed before the menu opens), Back
    // Up, Undo, Exit.
    const QList<QAction*> file = shownItems(*ui.mnuFile);
    QCOMPARE(file.size(), 6);
    QCOMPARE(file[0], ui.mnuFileOpen);
    QVERIFY(file[1]->isSeparator());
    QCOMPARE(file[2], ui.mnuFileBackup);
    QCOMPARE(file[3], ui.mnuFileUndo);
    QVERIFY(file[4]->isSeparator());
    QCOMPARE(file[4]->objectName(), QStringLiteral("mnuSeparator"));
    QCOMPARE(file[5], ui.mnuFileExit);
    QCOMPARE(ui.mnuFileBackup->text(), QStringLiteral("&Back Up Saved Game"));
    QVERIFY(ui.mnuFileBackup->shortcut().isEmpty());
    QVERIFY(!ui.mnuFileBackup->isEnabled());
    QCOMPARE(ui.mnuFileUndo->text(), QStringLiteral("&Undo Last Edit"));
    QCOMPARE(ui.mnuFileUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QVERIFY(!ui.mnuFileUndo->isEnabled());
    QCOMPARE(ui.mnuFileOpen->text(), QStringLiteral("&Open Saved Game"));
    QCOMPARE(ui.mnuFileOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(ui.mnuFileExit->text(), QStringLiteral("E&xit"));
    QCOMPARE(ui.mnuFileExit->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(ui.mnuHlp->actions(), QList<QAction*>{ui.mnuHlpAbout});
    QCOMPARE(ui.mnuHlpAbout->text(), QStringLiteral("&About Talvane ..."));

    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    FileNameAnswerer answerer;
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(answerer.asked, 1);
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!window.isVisible());

    // Ctrl+X exits even while the club text has the focus, where a text box
    // would take it for Cut.
    MainWindowUnderTest typingUi(kNoRoots);
    QMainWindow& typing = typingUi.window;
    typing.show();
    typing.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&typing));
    typingUi.Option1->click();
    typingUi.Combo1->setEditText(QStringLiteral("Arsenal"));
    typingUi.Combo1->lineEdit()->selectAll();
    typingUi.Combo1->setFocus();
    QTRY_VERIFY(typingUi.Combo1->hasFocus());
    QTest::keyClick(typingUi.Combo1->lineEdit(), Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!typing.isVisible());
    QCOMPARE(typingUi.Combo1->currentText(), QStringLiteral("Arsenal"));
}

void MainWindowTest::fileDialogAskedWithTheSavedGameFiltersAndFolder() {
    MainWindowUnderTest ui(kNoRoots);
    FileNameAnswerer answerer;
    ui.mnuFileOpen->trigger();
    QCOMPARE(answerer.asked, 1);
    QCOMPARE(answerer.filterAsked, (QStringList{"Dugstone 97 Saved Game (*.00*)", "All Files (*.*)"}));
    // No Wine folders here: the dialog starts at home.
    QCOMPARE(answerer.folderAsked, QDir::homePath());
}

void MainWindowTest::aLongPathIsShortenedInTheMiddle() {
    MainWindowUnderTest ui(kNoRoots);
    QString path = QStringLiteral("/home/player");
    for (int i = 0; i < 10; ++i) {
        path += QStringLiteral("/Dugstone 97 saved games, season %1").arg(i);
    }
    path += QStringLiteral("/GAME1.001");
    chooseFile(ui, path);

    // Lines within Label2's box (two, where the font's lines are low enough),
    // the middle left out, the whole path in the tool tip; the label keeps
    // its place and size.
    const QStringList lines = ui.Label2->text().split(QLatin1Char('\n'));
    const QFontMetrics metrics(ui.Label2->font());
    QVERIFY2(ui.Label2->sizeHint().height() <= ui.Label2->height(), qPrintable(ui.Label2->text()));
    // No more room below: a line more would not stand in the box.
    QVERIFY(metrics
                .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop,
                              ui.Label2->text() + QStringLiteral("\nX"))
                .height() > ui.Label2->height());
    for (const QString& line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= ui.Label2->width(), qPrintable(line));
    }
    QVERIFY(ui.Label2->text().contains(QChar(0x2026)));
    QVERIFY(ui.Label2->text().startsWith(QStringLiteral("/home/player/Dugstone")));
    QVERIFY(ui.Label2->text().endsWith(QStringLiteral("GAME1.001")));
    QCOMPARE(ui.Label2->toolTip(), path);
    QCOMPARE(ui.Label2->geometry(), QRect(8, 120, 409, 25));
    QCOMPARE(ui.savedGame(), path);

    // A path that fits is shown whole, without a tool tip.
    chooseFile(ui, QStringLiteral("/saves/GAME2.002"));
    QCOMPARE(ui.Label2->text(), QStringLiteral("/saves/GAME2.002"));
    QCOMPARE(ui.Label2->toolTip(), QString());
}

void MainWindowTest::divisionClickColoursTheButtonsAndTheListKeepsItsEntries() {
    MainWindowUnderTest ui(kNoRoots);
    QRadioButton* options[] = {ui.Option1, ui.Option2, ui.Option3, ui.Option4};
    for (int clicked = 0; clicked < 4; ++clicked) {
        QTest::mouseClick(options[clicked], Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            const bool on = i == clicked;
            QCOMPARE(backColour(*options[i]), on ? QColor(192, 192, 255) : QColor(Qt::black));
            QCOMPARE(textColour(*options[i]), on ? QColor(Qt::black) : QColor(192, 192, 255));
        }
    }
    // The list is in the catalogue's order and not sorted by the box.
    QTest::mouseClick(ui.Option1, Qt::LeftButton);
    QCOMPARE(ui.Combo1->itemText(0), QStringLiteral("Arsenal"));
    QCOMPARE(ui.Combo1->itemText(2), QStringLiteral("Blacburn Rovers"));
    // Typing a club and pressing Enter does not add it to the list.
    ui.Combo1->setEditText(QStringLiteral("Arsenal FC"));
    QTest::keyClick(ui.Combo1, Qt::Key_Return);
    QCOMPARE(ui.Combo1->count(), 20);
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("Arsenal FC"));
}

void MainWindowTest::darkBackgroundKeepsCaptionsReadableWithoutThePicture() {
    MainWindowUnderTest ui(kNoRoots);
    QMainWindow& window = ui.window;
    QVERIFY(!ui.hasBackground());
    QVERIFY(ui.Image1->pixmap(Qt::ReturnByValue).isNull());
    const QColor background = backColour(*window.centralWidget());
    QVERIFY(window.centralWidget()->autoFillBackground());
    QVERIFY(luminance(background) < 0.05);
    // Every caption drawn straight on the background is readable on it.
    for (const QLabel* label : {ui.Label1, ui.Label2, ui.Label3, ui.Label4, ui.Label5}) {
        // 4.5 is the least contrast WCAG asks for text of normal size at level AA. The red
        // captions set the tightest bound: pure red has luminance 0.2126, so 0.2626 / (L + 0.05)
        // reaches 4.5 only for a background L up to about 0.008, well under the 0.05 checked
        // above.
        QVERIFY2(contrast(textColour(*label), background) >= 4.5, qPrintable(label->objectName()));
    }
    // The rendered window really is dark behind the captions.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.centralWidget()->grab().toImage();
    // Label5 reaches lowest of the controls in front, down to 208 + 33 = 241, so a point at height
    // 250 of the 260 shows the bare background.
    QCOMPARE(shot.pixelColor(200, 250), background);
}

void MainWindowTest::backgroundPictureFoundUnderWine() {
    QTemporaryDir wine;
    QVERIFY(QDir(wine.path()).mkpath(QStringLiteral("Program Files/Talvane")));
    QVERIFY(QDir(wine.path()).mkpath(QStringLiteral("Program Files/Quarrow/Dugstone 97/Tactics")));
    // The size is that of Image1, 6420 / 15 by 5970 / 15, and the single colour lets one pixel
    // tell whether the picture was drawn.
    QImage picture(428, 398, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 30));
    QVERIFY(picture.save(wine.filePath(QStringLiteral("Program Files/Talvane/wallpapr1.bmp")), "BMP"));

    const LegacyRoots roots{QString(), wine.path(), {}};
    // The picture and the folders have to exist before this line, as the window already has its
    // background once it is built.
    MainWindowUnderTest ui(roots);
    QMainWindow& window = ui.window;
    QVERIFY(ui.hasBackground());
    QCOMPARE(ui.Image1->pixmap(Qt::ReturnByValue).size(), QSize(428, 398));
    {
        // The file dialog starts in the saved-game folder under Wine.
        FileNameAnswerer answerer;
        ui.mnuFileOpen->trigger();
        QCOMPARE(answerer.folderAsked,
                 QDir(wine.path()).filePath(QStringLiteral("Program Files/Quarrow/Dugstone 97/Tactics/")));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.centralWidget()->grab().toImage().pixelColor(200, 250), QColor(10, 120, 30));

    // An unreadable picture counts as missing.
    QFile bad(wine.filePath(QStringLiteral("Program Files/Talvane/wallpapr1.bmp")));
    // The file stays at its place and only its content is spoiled, so finding the file is not
    // enough: the second window must also fail to load it and fall back to no picture.
    QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a picture");
    bad.close();
    MainWindowUnderTest without(roots);
    QVERIFY(!without.hasBackground());
}

void MainWindowTest::savedGamesListedAndChosenByTheKeyboard() {
    const SaveFile save(SampleSave::build(club("Barnet")));
    MainWindowUnderTest ui(kNoRoots);
    const auto noon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + std::chrono::hours{12};
    ui.savedGames.games = {
        FoundSavedGame{
            toFsPath(save.path()), SampleSave::kLength, noon, {FoundClub{club("Barnet"), true}}, {}, "Wine", {}, {}},
        FoundSavedGame{
            "/nowhere/GAME2.002", SampleSave::kLength, noon - std::chrono::hours{30}, {}, {}, "Wine", {}, {}},
    };
    QWidget& window = ui.window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(ui.savedGames.searches, 0);

    // Alt+F drops the menu down: the list is made then, between Open and the
    // separator before Back Up.
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(ui.mnuFile->isVisible());
    QCOMPARE(ui.savedGames.searches, 1);
    const QList<QAction*> shown = shownItems(*ui.mnuFile);
    QCOMPARE(shown.size(), 8);
    QCOMPARE(shown[1]->objectName(), QStringLiteral("mnuFileSaved1"));
    // The path is the entry's tool tip and its status tip.
    QCOMPARE(shown[1]->toolTip(), save.path());
    QCOMPARE(shown[1]->statusTip(), save.path());
    QCOMPARE(shown[3]->objectName(), QStringLiteral("mnuSeparatorUndo"));

    // Its access key opens it.
    FileNameAnswerer answerer;
    QTest::keyClick(ui.mnuFile, Qt::Key_1);
    QTRY_VERIFY(!ui.mnuFile->isVisible());
    QCOMPARE(answerer.asked, 0);
    QCOMPARE(ui.savedGame(), save.path());
}

void MainWindowTest::undoLastEditByItsShortcut() {
    const SaveFile save(SampleSave::build(club("Arsenal")));
    MainWindowUnderTest ui(kNoRoots);
    chooseFile(ui, save.path());
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("Arsenal"));
    QWidget& window = ui.window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    MessageRecorder messages;
    ModalWatcher watcher;
    watcher.on(QStringLiteral("SuccessFrm"), [](QWidget& dialog) { press(dialog, "Command1"); });
    QTest::mouseClick(ui.Command1, Qt::LeftButton);  // Unlimited Cash, Yes to the reminder
    QVERIFY(save.read() != save.original());
    QVERIFY(ui.mnuFileUndo->isEnabled());

    // Ctrl+Z while the club text has the focus undoes the typing there.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui.Combo1->setFocus();
    QTRY_VERIFY(ui.Combo1->hasFocus());
    ui.Combo1->lineEdit()->end(false);
    QTest::keyClicks(ui.Combo1->lineEdit(), QStringLiteral(" FC"));
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("Arsenal FC"));
    QTest::keyClick(ui.Combo1->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("Arsenal"));
    QCOMPARE(ui.flow.state().clubText, "Arsenal");
    QCOMPARE(messages.shown.size(), std::size_t{1});
    QVERIFY(save.read() != save.original());
    QVERIFY(ui.mnuFileUndo->isEnabled());

    // Anywhere else it is Undo Last Edit.
    ui.Command2->setFocus();
    QTRY_VERIFY(ui.Command2->hasFocus());
    QTest::keyClick(ui.Command2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(messages.shown.size(), std::size_t{2});
    QCOMPARE(messages.shown[1].title, QStringLiteral("Undo Last Edit"));
    QCOMPARE(messages.shown[1].kind, Message::Kind::Information);
    QVERIFY2(messages.shown[1].text.contains(QStringLiteral("Unlimited Cash")), qPrintable(messages.shown[1].text));
    QCOMPARE(save.read(), save.original());
    QCOMPARE(ui.Combo1->currentText(), QStringLiteral("Arsenal"));
    QVERIFY(!ui.mnuFileUndo->isEnabled());
}

void MainWindowTest::returnAndSpacePressTheFocusedButton() {
    MainWindowUnderTest ui(kNoRoots);
    QWidget& window = ui.window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    MessageRecorder messages;
    int expected = 0;
    for (QPushButton* button : {ui.Command1, ui.Command2, ui.Command3}) {
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            // No saved game chosen: each button asks for one.
            QTest::keyClick(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            ++expected;
            QCOMPARE(messages.shown.size(), static_cast<std::size_t>(expected));
            QCOMPARE(messages.shown.back().title, QStringLiteral("File Open Error"));
        }
    }
    // Return elsewhere presses nothing.
    ui.Option1->setFocus();
    QTRY_VERIFY(ui.Option1->hasFocus());
    QTest::keyClick(ui.Option1, Qt::Key_Return);
    QCOMPARE(messages.shown.size(), static_cast<std::size_t>(expected));
}

void MainWindowTest::aDropIsTakenOnlyOfLocalFiles() {
    const SaveFile save(SampleSave::build(club("Barnet")));
    MainWindowUnderTest ui(kNoRoots);
    QVERIFY(ui.window.acceptDrops());
    MessageRecorder messages;
    QVERIFY(!drop(ui.window, {QUrl(QStringLiteral("https://example.org/GAME1.001"))}));
    QVERIFY(!drop(ui.window, {QUrl::fromLocalFile(save.path()), QUrl(QStringLiteral("https://example.org/x.001"))}));
    QVERIFY(!drop(ui.window, {}));
    QVERIFY(messages.shown.empty());
    QVERIFY(!ui.fileChosen());
    // A local one is handed on.
    QVERIFY(drop(ui.window, {QUrl::fromLocalFile(save.path())}));
    QCOMPARE(ui.savedGame(), save.path());
    QCOMPARE(save.read(), save.original());
}

namespace {

// The accessible object under root of this name, searched depth first.
QAccessibleInterface* accessibleNamed(QAccessibleInterface* root, const QString& name) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->text(QAccessible::Name) == name) {
        return root;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = accessibleNamed(root->child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void MainWindowTest::namesAndRolesForAScreenReader() {
    MainWindowUnderTest ui(kNoRoots);
    ui.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ui.window));
    ui.Option1->click();  // the club list shown
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&ui.window);
    QVERIFY(window != nullptr);

    // The club list by what it is. (Qt on Linux hands a screen reader a combo
    // box's text as its name, and its accessible name elsewhere.)
    ui.Combo1->setEditText(QStringLiteral("Arsenal"));
    QAccessibleInterface* club = QAccessible::queryAccessibleInterface(ui.Combo1);
    QVERIFY(club != nullptr);
    QCOMPARE(club->role(), QAccessible::ComboBox);
    QCOMPARE(ui.Combo1->accessibleName(), QStringLiteral("Club"));
#ifndef Q_OS_UNIX
    QCOMPARE(club->text(QAccessible::Name), QStringLiteral("Club"));
#endif

    // The division buttons, as one group.
    QAccessibleInterface* division = accessibleNamed(window, QStringLiteral("Division"));
    QVERIFY(division != nullptr);
    QCOMPARE(division->role(), QAccessible::Grouping);
    QStringList members;
    for (int i = 0; i < division->childCount(); ++i) {
        QCOMPARE(division->child(i)->role(), QAccessible::RadioButton);
        members << division->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(members, (QStringList{"Premier League", "First Division", "Second Division", "Third Division"}));

    // The pictures, by name; a picture once it is shown (the background is
    // missing here).
    for (const QString& name : {QStringLiteral("Logo"), QStringLiteral("Title"), QStringLiteral("Background")}) {
        QAccessibleInterface* picture = accessibleNamed(window, name);
        QVERIFY2(picture != nullptr, qPrintable(name));
        if (name != QStringLiteral("Background")) {
            QTRY_COMPARE(picture->role(), QAccessible::Graphic);
        }
    }

    // The progress bar of an edit dialog.
    ModalWatcher watcher;
    QAccessible::Role barRole = QAccessible::NoRole;
    watcher.on(QStringLiteral("ManagerFrm"), [&barRole](QWidget& dialog) {
        QAccessibleInterface* bar =
            accessibleNamed(QAccessible::queryAccessibleInterface(&dialog), QStringLiteral("Progress"));
        barRole = bar != nullptr ? bar->role() : QAccessible::NoRole;
        dialog.close();
    });
    chooseFile(ui, QStringLiteral("/nowhere/GAME1.001"));
    QTest::mouseClick(ui.Command3, Qt::LeftButton);
    QCOMPARE(watcher.seen, QStringList{QStringLiteral("ManagerFrm")});
    QCOMPARE(barRole, QAccessible::ProgressBar);
}

// Supplies main() with the QApplication that widgets need and runs the tests in the class. The moc
// output is included below because the Q_OBJECT class is declared in this source and not in a
// header, so its generated code needs the class above it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
