// Talvane: edits saved games of Dugstone '97 in place.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "common/window_program.h"
#include "core/standard_streams.h"
#include "ui/main_window.h"
#include "ui/qt/qt_front.h"

namespace {

int runWindow(int argc, char* argv[]) {
    if (const auto status = talvane::common::windowArguments(argc, argv)) {
        return *status;  // --help or --version: no window
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0) && defined(Q_OS_WIN)
    // Qt 6 scales the window by Windows' display scale (125 %, 150 % ...),
    // in fractional steps; Qt 5 does the same only when asked, before the
    // application is made, and would otherwise draw it small on such a
    // display. (Elsewhere Qt 5 would scale by the monitor's physical
    // resolution, which Qt 6 ignores; there it is left alone.)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvane"));
    // The application icon is the main window's and the About box's alone
    // (each form that has it sets it): dialogs and message boxes carry none.

    // What the toolkit left of the arguments (it takes its own, such as
    // -platform, out of argv): the saved game to open.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const talvane::common::WindowStart start = talvane::common::windowStart(args, std::cerr);
    if (start.exitStatus) {
        return *start.exitStatus;
    }

    talvane::ui::QtFront front;
    talvane::ui::MainWindowFlow flow(front);
    front.openMain(flow).show();
    if (start.savedGame) {
        // Once the window is on screen: a message about the file goes over it.
        QTimer::singleShot(0, &app, [&flow, &start] { flow.openGiven(*start.savedGame); });
    }
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    talvane::ensureStandardDescriptors();
    return talvane::common::withLastResort(
        [&] { return runWindow(argc, argv); },
        [](std::string_view message) { std::cerr << "talvane: " << message << '\n'; });
}
