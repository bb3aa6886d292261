#include "ui/qt/qt_centre_on_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace talvane::ui {

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    // Before the window system has framed the window the frame is as large as
    // the window itself; frameGeometry() then gives the client rectangle.
    const QSize outer = window.frameGeometry().size();
    // move() places the frame's top-left corner.
    window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace talvane::ui
