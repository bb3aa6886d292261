// What painting the progress bar costs: each edit dialog from Start to its
// result with the bar painted and without, and a slow edit's stream of
// reports with and without painting. Painting must stay a small part.
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "core/sample_save.h"
#include "qt_test_support.h"
#include "ui/edit_dialogs.h"
#include "ui/qt/form.h"
#include "ui/qt/qt_front.h"

using namespace talvane;
using namespace talvane::ui;
using namespace talvane::ui::test;

namespace {

constexpr int kRounds = 30;
constexpr double kMostPaintingShare = 0.25;
// Painting the bar once or twice (it is sent at most one value an interval)
// costs a fixed fraction of a millisecond, which on an edit of 2 ms under a
// sanitizer on a busy machine can pass the share above; a bar painted for
// every report costs many times this.
constexpr double kFewPaintsMs = 1.0;
constexpr int kAttempts = 3;

// Milliseconds from pressing Start to the result dialog being shown.
double timeStartToResult(QWidget& dialog) {
    QElapsedTimer clock;
    double took = -1;
    struct ResultProbe : QObject {
        QElapsedTimer* clock = nullptr;
        double* took = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && *took < 0 && watched->objectName() == QStringLiteral("SuccessFrm")) {
                *took = static_cast<double>(clock->nsecsElapsed()) / 1e6;
            }
            return false;
        }
    } probe;
    probe.clock = &clock;
    probe.took = &took;
    qApp->installEventFilter(&probe);
    ModalWatcher watcher;
    watcher.on(QStringLiteral("SuccessFrm"), [](QWidget& success) { press(success, "Command1"); });
    clock.start();
    QTest::mouseClick(child<QPushButton>(dialog, "Command1"), Qt::LeftButton);
    qApp->removeEventFilter(&probe);
    return took;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The share of the time with painting that painting took.
double paintingShare(double with, double without) {
    return std::max(0.0, with - without) / with;
}

bool paintingIsSmall(double with, double without) {
    return paintingShare(with, without) < kMostPaintingShare || with - without < kFewPaintsMs;
}

}  // namespace

class DialogTimingTest : public QObject {
    Q_OBJECT

private slots:
    void startToResult_data();
    void startToResult();
    void slowEditStaysMostlyEditing();
};

void DialogTimingTest::startToResult_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("ManagerFrm") << QStringLiteral("ManagerFrm");
    QTest::newRow("PlayersFrm") << QStringLiteral("PlayersFrm");
}

void DialogTimingTest::startToResult() {
    QFETCH(QString, dialog);
    const SaveFile save(SampleSave::build(club("Arsenal")));
    MainWindowUnderTest owner(LegacyRoots{});
    owner.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));

    // Timings of a millisecond are at the mercy of whatever else the machine
    // does: a share over the limit is measured again, up to three times.
    double with = 0;
    double without = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<double> painted;
        std::vector<double> unpainted;
        for (int round = 0; round < kRounds; ++round) {
            for (const bool paint : {true, false}) {
                save.restore();
                owner.front.setProgressPainting(paint);
                std::unique_ptr<FormFlow> flow;
                if (dialog == QStringLiteral("ManagerFrm")) {
                    flow = std::make_unique<ManagerFrmFlow>(owner.front, toFsPath(save.path()));
                } else {
                    flow = std::make_unique<PlayersFrmFlow>(owner.front, toFsPath(save.path()), "Arsenal");
                }
                double ms = -1;
                int bar = -1;
                ModalWatcher opened;
                opened.on(dialog, [&ms, &bar](QWidget& form) {
                    if (!QTest::qWaitForWindowExposed(&form)) {
                        return;
                    }
                    const auto* progress = child<QProgressBar>(form, "ProgressBar1");
                    ms = timeStartToResult(form);
                    bar = progress->value();
                });
                owner.front.showModal(*flow);
                QVERIFY(ms >= 0);
                // The result came from a real edit, and the bar ended on its value.
                QVERIFY(save.read() != save.original());
                QVERIFY(bar > 0);
                (paint ? painted : unpainted).push_back(ms);
            }
        }
        with = median(painted);
        without = median(unpainted);
        if (paintingIsSmall(with, without)) {
            break;
        }
    }
    qInfo("%s: Start to result %.3f ms with the bar painted, %.3f ms without; painting %.1f%%", qPrintable(dialog),
          with, without, 100 * paintingShare(with, without));
    QVERIFY(paintingIsSmall(with, without));
}

// An edit slowed down to 1500 reports 0.1 ms apart, as on a slow disk, fed
// to Edit Manager's bar as the dialog's flow feeds it: the bar is painted as
// it goes, and the painting stays a small part.
void DialogTimingTest::slowEditStaysMostlyEditing() {
    MainWindowUnderTest owner(LegacyRoots{});
    owner.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    QtFront& front = owner.front;
    ManagerFrmFlow flow(front, {});
    const ControlRef barRef{manager_frm::kName, "ProgressBar1"};

    std::vector<double> painted;
    std::vector<double> unpainted;
    int shown = -1;
    ModalWatcher watcher;
    watcher.on(QStringLiteral("ManagerFrm"), [&](QWidget& dialog) {
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            return;
        }
        front.setVisible(barRef, true);
        front.setRange(barRef, 0, manager_frm::kProgressMaximum);
        const auto run = [&](bool paint) {
            front.setProgressPainting(paint);
            front.setValue(barRef, 0);
            QElapsedTimer clock;
            clock.start();
            BarProgress sink(front, barRef, manager_frm::kProgressMaximum);
            for (std::uint32_t count = 1; count <= 1500; ++count) {
                // 0.1 ms of work for each byte, however long the report before took.
                const qint64 until = clock.nsecsElapsed() + 100'000;
                while (clock.nsecsElapsed() < until) {
                }
                sink.report(count);
            }
            sink.finish();
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        };
        for (int round = 0; round < 5; ++round) {
            painted.push_back(run(true));
            unpainted.push_back(run(false));
        }
        shown = child<QProgressBar>(dialog, "ProgressBar1")->value();
        front.close(manager_frm::kName);
    });
    front.showModal(flow);
    front.setProgressPainting(true);

    QCOMPARE(shown, 1500);
    QCOMPARE(painted.size(), std::size_t{5});
    const double with = median(painted);
    const double without = median(unpainted);
    qInfo("slow edit: %.1f ms with the bar painted, %.1f ms without; painting %.1f%%", with, without,
          100 * paintingShare(with, without));
    QVERIFY(paintingShare(with, without) < kMostPaintingShare);
}

QTEST_MAIN(DialogTimingTest)
#include "dialog_timing_test.moc"
