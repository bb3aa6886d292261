// Renders the main window and each dialog into PNG pictures:
//   talvane-screenshots FOLDER
// The pictures show the forms as they first appear; the main window after a
// saved game, a division and a club were chosen.
//   talvane-screenshots --screen FILE
// saves the whole screen instead (to picture the program started under X).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/messages.h"
#include "ui/edit_dialogs.h"
#include "ui/main_window.h"
#include "ui/qt/file_open_dialog.h"
#include "ui/qt/message_box.h"
#include "ui/qt/pictures.h"
#include "ui/qt/qt_front.h"
#include "ui/result_dialogs.h"
#include "ui/saved_game_menu.h"

namespace {

using namespace talvane::ui;

// Shows the widget and runs the waiting events first, so that it is laid out before it is grabbed.
// A failed write returns false and leaves the widget showing; a good one hides it and prints the
// path.
bool save(QWidget& widget, const QDir& folder, const QString& name) {
    widget.show();
    QApplication::processEvents();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    widget.hide();
    return true;
}

// Saved games such as a player of the game under Wine has, for the File menu.
class PlayersSavedGames final : public SavedGameSource {
public:
    // The list is made up in memory and no disk is read. The games come newest first, and one
    // whose club the catalogue does not know keeps an empty managed list.
    std::vector<talvane::FoundSavedGame> find() override {
        using namespace std::chrono;
        const std::filesystem::path tactics =
            "/home/player/.wine/drive_c/Program Files (x86)/Quarrow/Dugstone 97/Tactics";
        // A fixed time instead of the clock's, so the dates in the picture are the same on every
        // run.
        const sys_seconds newest = sys_days{year{2026} / December / 14} + hours{19} + minutes{42};
        const std::vector<std::pair<const char*, std::string_view>> games{
            {"GAME1.001", "Arsenal"}, {"GAME1.000", "Arsenal"}, {"GAME2.001", "Wolves"}, {"SEASON96.001", "QPR"}};
        std::vector<talvane::FoundSavedGame> found;
        for (std::size_t i = 0; i < games.size(); ++i) {
            talvane::FoundSavedGame game;
            game.path = tactics / games[i].first;
            // Each game is 3 days and 5 hours older than the one before: i = 1 gives 11 December
            // 14:42, i = 3 gives 5 December 04:42.
            game.modified = newest - days{i * 3} - hours{i * 5};
            if (const auto club = talvane::ClubCatalogue::findClub(games[i].second)) {
                game.managed.push_back({*club, false});
            }
            found.push_back(std::move(game));
        }
        return found;
    }
    // Takes the system time as local time unchanged, so that the computer's time zone does not
    // alter the picture.
    [[nodiscard]] std::chrono::local_seconds localTime(std::chrono::sys_seconds time) const override {
        return std::chrono::local_seconds{time.time_since_epoch()};
    }
};

// The main window with its File menu open, in one picture.
bool saveWithMenu(QMainWindow& window, const QDir& folder, const QString& name) {
    // Needs a menu bar whose first action carries a menu.
    QMenu* menu = window.menuBar()->actions().front()->menu();
    window.show();
    QApplication::processEvents();
    // popup() returns at once, where exec() would wait here until the menu closed.
    menu->popup(window.mapToGlobal(window.menuBar()->geometry().bottomLeft()));
    QApplication::processEvents();
    // The open menu is a window of its own and is missing from this grab, so it is painted in
    // afterwards.
    QPixmap picture = window.grab();
    {
        // The block ends the painter before the picture is saved.
        QPainter painter(&picture);
        // A popup's position is in screen coordinates and must be turned into the window's.
        // Whatever reaches past the window's edge is cut off.
        painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    }
    menu->hide();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

// Opens a form modally, sets it up, pictures it and closes it.
class Snapshot final : public FormFlow {
public:
    // The constructor does the whole job, so a temporary is enough to take a picture. showModal()
    // must not return before the dialog has closed, since the timer set in load() still uses this
    // object.
    Snapshot(QtFront& front, const Form& form, const QDir& folder, QString name, bool& ok,
             std::function<void(QtFront&)> setUp = {})
        : FormFlow(form), front_(front), folder_(folder), name_(std::move(name)), ok_(ok), setUp_(std::move(setUp)) {
        front.showModal(*this);
    }

    void load() override {
        if (setUp_) {
            setUp_(front_);
        }
        // Put off until the event loop runs again, when the dialog is up as the active modal
        // widget; during load() it is too early to picture it.
        QTimer::singleShot(0, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            // save() stands before ok_, so a picture is still taken after an earlier one failed,
            // while a false ok_ stays false. No modal widget counts as a failure too.
            ok_ = dialog != nullptr && save(*dialog, folder_, name_) && ok_;
            front_.close(form().name);
        });
    }

private:
    QtFront& front_;
    // folder_ and ok_ refer to the caller's variables, which must outlive the snapshot.
    const QDir& folder_;
    QString name_;
    bool& ok_;
    std::function<void(QtFront&)> setUp_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The QByteArray makes this compare the text; two plain char pointers would be compared by
    // address.
    if (argc == 3 && QByteArray(argv[1]) == "--screen") {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Window 0 stands for the whole screen.
        return screen != nullptr && screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    // Exit status 2 means wrong arguments, 1 a folder or picture that could not be made.
    if (argc != 2) {
        QTextStream(stderr) << "usage: talvane-screenshots FOLDER | --screen FILE\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "cannot create " << folder.path() << "\n";
        return 1;
    }

    // Gathers the results: a failure does not stop the later pictures, but makes the exit status
    // 1.
    bool ok = true;
    QtFront front;
    MainWindowFlow flow(front);
    QMainWindow& window = front.openMain(flow);
    // Set before openSavedGame(), so that its question for a file is answered with this path and
    // no user is needed.
    FileOpenDialog::setResponder(
        [](const FileOpenDialog&) { return QStringLiteral("/home/player/Dugstone 97/Tactics/GAME1.001"); });
    flow.openSavedGame();
    flow.divisionClicked(talvane::Division::PremierLeague);
    // setChecked() does not emit clicked(), so the flow is told of the division by the direct call
    // above.
    window.findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    // findText() gives -1 for a missing club, which would leave nothing selected; the division's
    // clubs must be in the list by now.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Arsenal")));
    ok = save(window, folder, QStringLiteral("main-window")) && ok;
    // save() hid the window; it is shown again for the dialogs that follow.
    window.show();

    {
        // The File menu of a window that has made an edit: the saved games
        // found on this computer, and Undo Last Edit.
        PlayersSavedGames games;
        // A front and flow of their own keep this window apart from the one pictured above. games
        // is declared first and so outlives the flow that is given it.
        QtFront menuFront;
        MainWindowFlow menuFlow(menuFront, games);
        QMainWindow& withMenu = menuFront.openMain(menuFlow);
        // No edit was made here, so Undo is enabled by hand.
        menuFront.setEnabled(main_window::kUndo, true);
        ok = saveWithMenu(withMenu, folder, QStringLiteral("file-menu")) && ok;
        withMenu.hide();
    }

    // Each statement opens, pictures and closes its dialog before the next one begins.
    Snapshot(front, manager_frm::kForm, folder, QStringLiteral("edit-manager"), ok);
    Snapshot(front, players_frm::kForm, folder, QStringLiteral("super-team"), ok);
    // The same dialog while its edit runs: buttons disabled, bar showing.
    Snapshot(front, players_frm::kForm, folder, QStringLiteral("super-team-running"), ok, [](QtFront& f) {
        const auto ref = [](std::string_view control) { return ControlRef{players_frm::kName, control}; };
        f.setEnabled(ref(edit_dialog::kStart), false);
        f.setEnabled(ref(edit_dialog::kCancel), false);
        f.setVisible(ref(edit_dialog::kProgressBar), true);
        f.setRange(ref(edit_dialog::kProgressBar), 0, players_frm::kProgressMaximum);
        f.setValue(ref(edit_dialog::kProgressBar), 12);
        f.progressFinished(ref(edit_dialog::kProgressBar));
    });
    Snapshot(front, success_frm::kForm, folder, QStringLiteral("success"), ok);
    Snapshot(front, cancel_frm::kForm, folder, QStringLiteral("cancelled"), ok);
    Snapshot(front, about_editor::kForm, folder, QStringLiteral("about"), ok);

    const auto reminder =
        MessageBox::build(&window, Message::yesNo(talvane::messages::kReminderTitle, talvane::messages::kReminderText));
    ok = save(*reminder, folder, QStringLiteral("reminder")) && ok;
    return ok ? 0 : 1;
}
