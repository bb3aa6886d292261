// Talvane: edits saved games of Dugstone '97 in place.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/program.h"
#include "common/window_program.h"
#include "core/standard_streams.h"
#include "ui/main_window.h"
#include "ui/qt/qt_front.h"

namespace {

// Said, in one line, when the window has no display to open on.
constexpr std::string_view kNoDisplay =
    "talvane: the window needs a display, and none was found; talvane-cli, the command line, works without one "
    "(talvane-cli --help)";

bool hasValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// True when nothing names a display for the toolkit to open the window on:
// no X or Wayland display, and neither the toolkit's platform variable nor
// its -platform argument. Windows and macOS always have one.
bool noDisplayNamed(int argc, char* argv[]) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    static_cast<void>(argc);
    static_cast<void>(argv);
    return false;
#else
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]).starts_with("-platform=")) {
            return false;
        }
    }
    return !hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY") && !hasValue("QT_QPA_PLATFORM");
#endif
}

// While the application is made, the toolkit's messages are held back: when
// it cannot open the display it names (an X server that does not answer, a
// platform that does not load) it would print them and abort. Then only the
// one line above is said, and the program ends with status 1; otherwise the
// messages held are handed on as they came.
class DisplayWatch {
public:
    DisplayWatch() : previous_(qInstallMessageHandler(&DisplayWatch::hold)) {}
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;
    ~DisplayWatch() {
        qInstallMessageHandler(previous_);
        for (const auto& [type, message] : held()) {
            qt_message_output(type, QMessageLogContext(), message);
        }
        held().clear();
    }

private:
    static std::vector<std::pair<QtMsgType, QString>>& held() {
        static std::vector<std::pair<QtMsgType, QString>> messages;
        return messages;
    }
    static void hold(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
        if (type == QtFatalMsg) {
            std::cerr << kNoDisplay << std::endl;
            std::_Exit(1);
        }
        held().emplace_back(type, message);
    }

    QtMessageHandler previous_;
};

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
    if (noDisplayNamed(argc, argv)) {
        std::cerr << kNoDisplay << '\n';
        return 1;
    }
    std::optional<DisplayWatch> watch(std::in_place);
    QApplication app(argc, argv);
    watch.reset();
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
