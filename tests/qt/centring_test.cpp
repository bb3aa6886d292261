// Where the window and each dialog open under a real window manager: the
// frame (caption and border included) in the middle of the screen, exactly,
// every time. Run on an X display with a window manager (see
// under_window_manager.sh); elsewhere there is no frame to look at and the
// test is skipped.
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <optional>

#include "qt_test_support.h"
#include "ui/edit_dialogs.h"
#include "ui/qt/form.h"
#include "ui/result_dialogs.h"

using namespace talvane;
using namespace talvane::ui;
using namespace talvane::ui::test;

namespace {

// How many times each is opened.
constexpr int kOpenings = 12;

// Where the frame lies once the window manager has framed the window and
// the window has stopped moving for a while: the window's own rectangle with
// the frame the window manager put around it (what the toolkit says of the
// frame can be wrong for a while).
QRect settledFrame(QWidget& window) {
    const auto outer = [&window] {
        const std::optional<QMargins> frame = windowManagerFrame(window);
        return frame ? window.geometry().marginsAdded(*frame) : QRect();
    };
    waitFor([&outer] { return !outer().isNull(); }, 5000);
    QRect last = outer();
    for (int quiet = 0; quiet < 10;) {
        QTest::qWait(30);
        const QRect now = outer();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    return last;
}

QPoint centred(const QWidget& window, const QRect& frame) {
    const QRect screen = window.screen()->geometry();
    return {screen.left() + (screen.width() - frame.width()) / 2,
            screen.top() + (screen.height() - frame.height()) / 2};
}

}  // namespace

class CentringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogsOpenCentred_data();
    void dialogsOpenCentred();
    void mainWindowOpensCentred();
};

void CentringTest::initTestCase() {
#ifndef TALVANE_QT_XCB
    QSKIP("this build does not read the window manager's frame (the Qt 6 window on X11 does)");
#endif
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || qEnvironmentVariableIsEmpty("TALVANE_WM")) {
        QSKIP("needs an X display with a window manager");
    }
}

void CentringTest::dialogsOpenCentred_data() {
    QTest::addColumn<QString>("form");
    for (const char* form : {"ManagerFrm", "PlayersFrm", "SuccessFrm", "CancelFrm", "AboutEditorV1"}) {
        QTest::newRow(form) << QString::fromLatin1(form);
    }
}

void CentringTest::dialogsOpenCentred() {
    QFETCH(QString, form);
    MainWindowUnderTest ui(LegacyRoots{});
    ui.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ui.window));

    QStringList misplaced;
    for (int i = 0; i < kOpenings; ++i) {
        QRect frame;
        QPoint expected;
        bool icon = false;
        ModalWatcher watcher;
        watcher.on(form, [&frame, &expected, &icon](QWidget& dialog) {
            icon = !dialog.windowIcon().isNull();
            frame = settledFrame(dialog);
            expected = centred(dialog, frame);
            dialog.close();
        });
        const std::string name = form.toStdString();
        if (name == manager_frm::kName) {
            ManagerFrmFlow flow(ui.front, {});
            ui.front.showModal(flow);
        } else if (name == players_frm::kName) {
            PlayersFrmFlow flow(ui.front, {}, "Arsenal");
            ui.front.showModal(flow);
        } else if (name == success_frm::kName) {
            showSuccess(ui.front);
        } else if (name == cancel_frm::kName) {
            showCancelled(ui.front);
        } else {
            showAbout(ui.front);
        }
        QCOMPARE(watcher.seen, QStringList{form});
        // Only About carries the application icon among the dialogs.
        QCOMPARE(icon, form == QStringLiteral("AboutEditorV1"));
        if (frame.topLeft() != expected) {
            misplaced << QStringLiteral("opening %1: frame at %2,%3 (%6x%7), not %4,%5")
                             .arg(i + 1)
                             .arg(frame.left())
                             .arg(frame.top())
                             .arg(expected.x())
                             .arg(expected.y())
                             .arg(frame.width())
                             .arg(frame.height());
        }
    }
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral("; "))));
}

void CentringTest::mainWindowOpensCentred() {
    QStringList misplaced;
    for (int i = 0; i < kOpenings; ++i) {
        MainWindowUnderTest ui(LegacyRoots{});
        ui.window.show();
        const QRect frame = settledFrame(ui.window);
        const QPoint expected = centred(ui.window, frame);
        if (frame.topLeft() != expected) {
            misplaced << QStringLiteral("opening %1: frame at %2,%3, not %4,%5")
                             .arg(i + 1)
                             .arg(frame.left())
                             .arg(frame.top())
                             .arg(expected.x())
                             .arg(expected.y());
        }
    }
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral("; "))));
}

QTEST_MAIN(CentringTest)
#include "centring_test.moc"
