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
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QWidget>

#include "core/messages.h"
#include "ui/qt/file_open_dialog.h"
#include "ui/qt/message_box.h"
#include "ui/qt/pictures.h"
#include "ui/qt/qt_edit_dialogs.h"
#include "ui/qt/qt_main_window.h"
#include "ui/qt/qt_result_dialogs.h"

namespace {

using namespace talvane::ui;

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

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(appIcon());
    if (argc == 3 && QByteArray(argv[1]) == "--screen") {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr && screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (argc != 2) {
        QTextStream(stderr) << "usage: talvane-screenshots FOLDER | --screen FILE\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "cannot create " << folder.path() << "\n";
        return 1;
    }

    bool ok = true;
    MainVerFrm window;
    FileOpenDialog::setResponder(
        [](const FileOpenDialog&) { return QStringLiteral("/home/player/Dugstone 97/Tactics/GAME1.001"); });
    window.mnuFileOpen->trigger();
    window.Option1->click();
    window.Combo1->setCurrentIndex(window.Combo1->findText(QStringLiteral("Arsenal")));
    ok = save(window, folder, QStringLiteral("main-window")) && ok;

    ManagerFrm manager(&window, window.savedGame());
    ok = save(manager, folder, QStringLiteral("edit-manager")) && ok;

    PlayersFrm players(&window, window.savedGame(), window.Combo1->currentText());
    ok = save(players, folder, QStringLiteral("super-team")) && ok;
    // The same dialog while its edit runs: buttons disabled, bar showing.
    players.Command1->setEnabled(false);
    players.Command2->setEnabled(false);
    players.ProgressBar1->show();
    players.ProgressBar1->setValue(12);
    ok = save(players, folder, QStringLiteral("super-team-running")) && ok;

    SuccessFrm success(&window);
    ok = save(success, folder, QStringLiteral("success")) && ok;
    CancelFrm cancelled(&window);
    ok = save(cancelled, folder, QStringLiteral("cancelled")) && ok;
    AboutEditorV1 about(&window);
    ok = save(about, folder, QStringLiteral("about")) && ok;

    const auto reminder =
        MessageBox::build(&window, Message::yesNo(talvane::messages::kReminderTitle, talvane::messages::kReminderText));
    ok = save(*reminder, folder, QStringLiteral("reminder")) && ok;
    return ok ? 0 : 1;
}
