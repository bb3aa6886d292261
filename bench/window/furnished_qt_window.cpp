// Talvane's main window without Talvane: a window of the main form's client
// size with Qt's own menu bar and the kinds of control the form holds, at
// about their places (four option buttons, an editable combo box, five
// labels, three buttons), in Qt's default font and style, with no pictures.
// scripts/window-bench times its start beside the bare window's, to tell the
// cost of a furnished form in this toolkit from Talvane's own.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

// A place on the form, in twips (15 to a pixel).
QRect twips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

template <typename Control>
Control* place(QWidget* client, const QRect& rect, const QString& text) {
    auto* control = new Control(text, client);
    control->setGeometry(rect);
    return control;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Talvane furnished window"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open..."));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));

    auto* client = new QWidget(&window);
    client->setFixedSize(421, 260);  // 6315 x 3900 twips
    window.setCentralWidget(client);
    place<QLabel>(client, twips(1200, 240, 5145, 330), QStringLiteral("Choose the division"));
    place<QRadioButton>(client, twips(2640, 720, 1695, 255), QStringLiteral("Premier"));
    place<QRadioButton>(client, twips(2640, 960, 1695, 255), QStringLiteral("Division 1"));
    place<QRadioButton>(client, twips(4320, 720, 1695, 255), QStringLiteral("Division 2"));
    place<QRadioButton>(client, twips(4320, 960, 1695, 255), QStringLiteral("Division 3"));
    auto* combo = new QComboBox(client);
    combo->setGeometry(twips(2640, 1320, 2415, 330));
    combo->setEditable(true);
    place<QLabel>(client, twips(120, 1800, 6135, 375), QStringLiteral("No saved game chosen"));
    place<QPushButton>(client, twips(120, 2160, 1455, 375), QStringLiteral("Unlimited Cash"));
    place<QLabel>(client, twips(1680, 2160, 4455, 375), QStringLiteral("Gives the club unlimited cash"));
    place<QPushButton>(client, twips(120, 2640, 1455, 375), QStringLiteral("Super Team"));
    place<QLabel>(client, twips(1680, 2640, 4335, 495),
                  QStringLiteral("Makes every player of the club a super player"));
    place<QPushButton>(client, twips(120, 3120, 1455, 375), QStringLiteral("Edit Manager"));
    place<QLabel>(client, twips(1680, 3120, 4455, 495), QStringLiteral("Gives the manager top ratings"));
    window.show();
    return QApplication::exec();
}
