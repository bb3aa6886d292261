/*
 * Builds the main window and starts the three edits. The constructor creates the controls, menus
 * and file dialog, connects their signals to the methods below, and tries the background picture
 * last. The choices are kept in the controls themselves: a saved game counts as chosen once Label2
 * is shown, with the path as its caption, and the club is the text in Combo1. File and division
 * can be chosen in either order. An edit checks the file first, then the club if it needs one, and
 * stops with a message at the first check that fails.
 */
#include "ui/qt/qt_main_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "core/messages.h"
#include "core/unlimited_cash_edit.h"
#include "ui/qt/file_open_dialog.h"
#include "ui/qt/look.h"
#include "ui/qt/message_box.h"
#include "ui/qt/pictures.h"
#include "ui/qt/qt_centre_on_screen.h"
#include "ui/qt/qt_edit_dialogs.h"
#include "ui/qt/qt_result_dialogs.h"

namespace talvane::ui {
namespace {

// The club list's text box would take Ctrl+X as Cut; the window's "E&xit"
// keeps its shortcut there as everywhere else.
class ExitShortcutKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut. A
    // widget that accepts the event gets the key as ordinary typing, and the shortcut does not
    // fire.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The modifiers must match exactly, so Ctrl+Shift+X, for instance, passes through to
            // the widget.
            if (key->key() == Qt::Key_X && key->modifiers() == Qt::ControlModifier) {
                // Not taken here: the shortcut goes to the menu.
                event->ignore();
                // Returning true keeps the event from the watched widget, which could otherwise
                // still accept it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// The control members own nothing: the widgets are children of the window or of client, and Qt
// deletes them with it. The window flags list the title bar buttons one by one, and maximise is
// not among them.
MainVerFrm::MainVerFrm(const LegacyRoots& roots, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("MainVerFrm"));
    setWindowTitle(QStringLiteral("Dugstone '97 Ultimate Cheat Editor"));
    setWindowIcon(appIcon());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Sizes are in twips, 1440 to the inch. At 15 twips per pixel, 6315 by 3900 comes to 421 by
    // 260 pixels.
    client->setFixedSize(twips(6315), twips(3900));
    setCentralWidget(client);

    const QFont bold = arialFont(ArialSize::Small, true);

    // The background lies behind everything and is clipped by the client area.
    Image1 = makePictureBox(client, "Image1", twipsRect(0, 0, 6420, 5970));
    Image2 = makePictureBox(client, "Image2", twipsRect(120, 120, 2250, 1200));
    showPicture(*Image2, Picture::Logo);
    Image3 = makePictureBox(client, "Image3", twipsRect(1200, 240, 5145, 330));
    showPicture(*Image3, Picture::Title);

    // The order matters: entry i is paired with kDivisions[i] here and again in divisionClicked().
    // The first two options form the left column and the last two the right.
    const std::array<std::pair<const char*, QRect>, 4> options{{
        {"Option1", twipsRect(2640, 720, 1695, 255)},
        {"Option2", twipsRect(2640, 960, 1695, 255)},
        {"Option3", twipsRect(4320, 720, 1695, 255)},
        {"Option4", twipsRect(4320, 960, 1695, 255)},
    }};
    // Addresses of the members, so that the loop can store each new button in its own field.
    QRadioButton** const optionMembers[] = {&Option1, &Option2, &Option3, &Option4};
    for (std::size_t i = 0; i < options.size(); ++i) {
        const Division division = kDivisions[i];
        auto* option = new QRadioButton(qs(divisionCaption(division)), client);
        option->setObjectName(QLatin1String(options[i].first));
        option->setGeometry(options[i].second);
        option->setFont(bold);
        setColours(*option, Qt::black, kLavender);
        // clicked() comes from a user's click, not from setChecked(), so checking a button in code
        // does not fill the club list. The division is captured by value because the loop variable
        // is gone by the time of the click.
        connect(option, &QRadioButton::clicked, this, [this, division] { divisionClicked(division); });
        *optionMembers[i] = option;
    }

    Combo1 = new QComboBox(client);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(2640, 1320, 2415, 330));
    Combo1->setFont(bold);
    // This has to come before lineEdit() is used below: a combo box that is not editable has no
    // line edit and returns null.
    Combo1->setEditable(true);
    // Typed text stays the club text; it is never added to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // This placeholder is not empty, which is why checkClubChosen() also tests whether the box is
    // hidden.
    Combo1->setEditText(QStringLiteral("Combo1"));
    {
        QPalette palette = Combo1->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, kDeepBlue);
        Combo1->setPalette(palette);
    }
    // The list and its text box both see the shortcut before the menu does.
    auto* keeper = new ExitShortcutKeeper(Combo1);
    Combo1->installEventFilter(keeper);
    Combo1->lineEdit()->installEventFilter(keeper);
    // Stays hidden until the first click on a division.
    Combo1->hide();

    Label1 = makeLabel(client, "Label1", twipsRect(120, 1560, 1905, 210), QStringLiteral("Saved Game Filename :"), bold,
                       LabelFit::ToText);
    Label1->hide();
    Label2 = makeLabel(client, "Label2", twipsRect(120, 1800, 6135, 375), QStringLiteral("Label2"),
                       arialFont(ArialSize::Small, false), LabelFit::WordWrap);
    // The hidden state doubles as the "no file chosen" flag that fileChosen() reads.
    Label2->hide();

    Command1 = makeButton(client, "Command1", twipsRect(120, 2160, 1455, 375), QStringLiteral("Unlimited Cash"), bold);
    // The pound sign is given by its code point, so it does not depend on the encoding of the
    // source file.
    Label3 = makeLabel(
        client, "Label3", twipsRect(1680, 2160, 4455, 375),
        QStringLiteral("Edit your money to  have total cash of ") + QChar(0x00A3) + QStringLiteral("1,966,080,000 !"),
        bold, LabelFit::WordWrap);
    Command2 = makeButton(client, "Command2", twipsRect(120, 2640, 1455, 375), QStringLiteral("Super Team"), bold);
    Label4 = makeLabel(client, "Label4", twipsRect(1680, 2640, 4335, 495),
                       QStringLiteral("Edit the stats of your team  to have a team full with super players !"), bold,
                       LabelFit::WordWrap);
    Command3 = makeButton(client, "Command3", twipsRect(120, 3120, 1455, 375), QStringLiteral("Edit Manager"), bold);
    Label5 = makeLabel(client, "Label5", twipsRect(1680, 3120, 4455, 495),
                       QStringLiteral("Get a Managers rating of 10, Directors confidence of 10 and Supporters "
                                      "confidence of 10 ! "),
                       bold, LabelFit::WordWrap);
    for (QLabel* label : {Label3, Label4, Label5}) {
        setTextColour(*label, kRed);
    }
    Image1->lower();

    CommonDialog1 = new FileOpenDialog(this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
    CommonDialog1->filter = qs(kSavedGameFilter);
    CommonDialog1->initialFolder = savedGameStartFolder(roots, QDir::homePath());

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = mnuFile->addAction(QStringLiteral("&Open Saved Game"));
    mnuFileOpen->setObjectName(QStringLiteral("mnuFileOpen"));
    mnuFileOpen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    mnuSeparator = mnuFile->addSeparator();
    mnuSeparator->setObjectName(QStringLiteral("mnuSeparator"));
    mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    mnuFileExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    mnuHlp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHlp->setObjectName(QStringLiteral("mnuHlp"));
    mnuHlpAbout = mnuHlp->addAction(QStringLiteral("&About Talvane ..."));
    mnuHlpAbout->setObjectName(QStringLiteral("mnuHlpAbout"));

    connect(mnuFileOpen, &QAction::triggered, this, &MainVerFrm::openSavedGame);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuHlpAbout, &QAction::triggered, this, [this] { showAbout(this); });
    connect(Command1, &QPushButton::clicked, this, &MainVerFrm::unlimitedCash);
    connect(Command2, &QPushButton::clicked, this, &MainVerFrm::superTeam);
    connect(Command3, &QPushButton::clicked, this, &MainVerFrm::editManager);

    // The client area keeps its size; the window is exactly the menu bar and
    // the client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Must stay last: loadBackground() uses Image1, Label1, Label2 and the central widget.
    loadBackground(locateWindowsPath(qs(kBackgroundPicture), roots));
}

void MainVerFrm::loadBackground(const QString& picture) {
    QPixmap pixmap;
    // An empty path, a missing file and a picture that Qt cannot decode all lead to the dark
    // background.
    hasBackground_ = !picture.isEmpty() && pixmap.load(picture);
    if (hasBackground_) {
        Image1->setPixmap(pixmap);
        return;
    }
    // Without the picture: a dark background, with light captions where the
    // form gives no colour of their own.
    QPalette palette = centralWidget()->palette();
    palette.setColor(QPalette::Window, kNightBlue);
    centralWidget()->setPalette(palette);
    // A plain child widget does not fill its own background by default, so without this the
    // palette colour would not show.
    centralWidget()->setAutoFillBackground(true);
    // Label3 to Label5 are already red and the option buttons have their own colours, so only
    // these two need changing.
    for (QLabel* label : {Label1, Label2}) {
        setTextColour(*label, kLavender);
    }
}

// Show events come again whenever the window is hidden and shown. The flag limits centring to the
// first one, so a window the user has moved stays where it is.
void MainVerFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        centreOnScreen(*this);
    }
}

bool MainVerFrm::fileChosen() const {
    // isHidden() looks at the label's own state. isVisible() would also be false while the window
    // itself is not on screen, and a chosen file would seem lost.
    return !Label2->isHidden();
}

// Before a file is chosen this returns the placeholder caption "Label2", so callers check
// fileChosen() first.
QString MainVerFrm::savedGame() const {
    return Label2->text();
}

void MainVerFrm::openSavedGame() {
    CommonDialog1->showOpen(this);
    // With no file name the method leaves the labels alone, so an earlier choice stays in force.
    if (CommonDialog1->fileName.isEmpty()) {
        return;
    }
    // The caption is also the path given to the edits, so anything added to it for display would
    // end up in the file name they open.
    Label2->setText(QDir::toNativeSeparators(CommonDialog1->fileName));
    Label1->show();
    Label2->show();
}

// Marks the chosen option by swapping its two colours, then refills the club list. Clicking the
// same division again also refills it and drops the club text.
void MainVerFrm::divisionClicked(Division division) {
    // Same order as kDivisions. The loop runs over kDivisions.size(), so a new division needs a
    // new option here as well.
    QRadioButton* const options[] = {Option1, Option2, Option3, Option4};
    for (std::size_t i = 0; i < kDivisions.size(); ++i) {
        if (kDivisions[i] == division) {
            setColours(*options[i], kLavender, Qt::black);
        } else {
            setColours(*options[i], Qt::black, kLavender);
        }
    }
    Combo1->show();
    Combo1->clear();
    Combo1->clearEditText();
    for (const std::string_view name : ClubCatalogue::clubsOf(division)) {
        // The first item added to an empty combo box becomes the current one and puts its name in
        // the text box. The two calls after the loop undo that.
        Combo1->addItem(qs(name));
    }
    // Filling the list picks no club: the club text stays empty.
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
}

bool MainVerFrm::checkFileChosen() {
    if (fileChosen()) {
        return true;
    }
    MessageBox::show(this, Message::exclamation(messages::kFileOpenErrorTitle, messages::kFileOpenErrorText));
    return false;
}

// Accepts any text in the box, typed or picked. Whether it names a known club is not checked here.
bool MainVerFrm::checkClubChosen() {
    if (!Combo1->currentText().isEmpty() && !Combo1->isHidden()) {
        return true;
    }
    MessageBox::show(this, Message::exclamation(messages::kEditErrorTitle, messages::kEditErrorText));
    return false;
}

void MainVerFrm::unlimitedCash() {
    // The || stops at the first failed check, so the user sees one message at most.
    if (!checkFileChosen() || !checkClubChosen()) {
        return;
    }
    const QString clubText = Combo1->currentText();
    // The edit needs a catalogue entry, not just text, so a typed name that is not found ends
    // here.
    const auto club = ClubCatalogue::findClub(clubText.toStdString());
    if (!club) {
        // Refused before the saved game is opened.
        MessageBox::show(this, unknownClubMessage(clubText));
        return;
    }
    // The question is handed over as a callback, so the edit in core can ask it without knowing
    // about windows.
    const auto confirm = [this] {
        return MessageBox::show(this, Message::yesNo(messages::kReminderTitle, messages::kReminderText));
    };
    const EditOutcome outcome = UnlimitedCashEdit::run(toFsPath(savedGame()), *club, confirm);
    // There is no default case, so a compiler can warn when a new kind is added and not handled.
    switch (outcome.kind) {
        case EditOutcome::Kind::Patched: showSuccess(this); return;
        case EditOutcome::Kind::Declined: showCancelled(this); return;
        case EditOutcome::Kind::NotFound:
            MessageBox::show(this, Message::exclamation(messages::kMoneyNotFoundTitle, messages::kMoneyNotFoundText));
            return;
        // Ends without a message, unlike the other outcomes.
        case EditOutcome::Kind::EndOfFile: return;
        case EditOutcome::Kind::Failed:
        // These two leave the switch and share the file error message below it.
        case EditOutcome::Kind::NotManager: break;
    }
    MessageBox::show(this, fileErrorMessage(outcome));
}

// Passes the club text on as it stands, without the catalogue lookup that unlimitedCash() makes.
// The dialog lives on the stack, and exec() blocks until it closes.
void MainVerFrm::superTeam() {
    if (!checkFileChosen() || !checkClubChosen()) {
        return;
    }
    PlayersFrm dialog(this, savedGame(), Combo1->currentText());
    dialog.exec();
}

// This edit takes no club, so it works before any division has been clicked.
void MainVerFrm::editManager() {
    if (!checkFileChosen()) {
        return;
    }
    ManagerFrm dialog(this, savedGame());
    dialog.exec();
}

}  // namespace talvane::ui
