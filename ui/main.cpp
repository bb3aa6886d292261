// Talvane: edits saved games of Dugstone '97 in place.
#include <QApplication>

#include "ui/main_window.h"
#include "ui/pictures.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvane"));
    QApplication::setWindowIcon(talvane::ui::appIcon());

    talvane::ui::MainVerFrm window;
    window.show();
    return QApplication::exec();
}
