#include "qt_test_support.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <stdexcept>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>

#include "ui/qt/file_open_dialog.h"
#include "ui/qt/message_box.h"

namespace talvane::ui::test {

ClubEntry club(std::string_view name) {
    const auto entry = ClubCatalogue::findClub(name);
    if (!entry) {
        throw std::invalid_argument("no such club in the catalogue");
    }
    return *entry;
}

// The path is built from the temporary folder, so dir_ has to stay declared before path_ in the
// class.
SaveFile::SaveFile(const Bytes& bytes, const QString& name) : path_(dir_.filePath(name)), original_(bytes) {
    restore();
}

void SaveFile::restore() const {
    QFile file(path_);
    // A short write counts as failure too, so a test can't go on with a truncated game.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(original_.data()), static_cast<qint64>(original_.size())) !=
            static_cast<qint64>(original_.size())) {
        throw std::runtime_error("cannot write the test's saved game");
    }
}

Bytes SaveFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that can't be opened gives the same result as an empty one.
        return {};
    }
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// Members initialise in declaration order: the flow needs front and savedGames, the window needs
// the flow, and the lookups need the window. A missing control throws here, before a test body
// uses it.
MainWindowUnderTest::MainWindowUnderTest(const LegacyRoots& roots)
    : front(roots),
      flow(front, savedGames),
      window(front.openMain(flow)),
      Image1(child<QLabel>(window, "Image1")),
      Image2(child<QLabel>(window, "Image2")),
      Image3(child<QLabel>(window, "Image3")),
      Option1(child<QRadioButton>(window, "Option1")),
      Option2(child<QRadioButton>(window, "Option2")),
      Option3(child<QRadioButton>(window, "Option3")),
      Option4(child<QRadioButton>(window, "Option4")),
      Combo1(child<QComboBox>(window, "Combo1")),
      Label1(child<QLabel>(window, "Label1")),
      Label2(child<QLabel>(window, "Label2")),
      Label3(child<QLabel>(window, "Label3")),
      Label4(child<QLabel>(window, "Label4")),
      Label5(child<QLabel>(window, "Label5")),
      Command1(child<QPushButton>(window, "Command1")),
      Command2(child<QPushButton>(window, "Command2")),
      Command3(child<QPushButton>(window, "Command3")),
      mnuFile(child<QMenu>(window, "mnuFile")),
      mnuFileOpen(child<QAction>(window, "mnuFileOpen")),
      mnuFileBackup(child<QAction>(window, "mnuFileBackup")),
      mnuFileUndo(child<QAction>(window, "mnuFileUndo")),
      mnuFileExit(child<QAction>(window, "mnuFileExit")),
      mnuHlp(child<QMenu>(window, "mnuHlp")),
      mnuHlpAbout(child<QAction>(window, "mnuHlpAbout")) {}

QString MainWindowUnderTest::savedGame() const {
    return flow.state().savedGame ? fromFsPath(*flow.state().savedGame) : QString();
}

MessageRecorder::MessageRecorder() {
    // The lambda holds this, which is why the class can't be copied and the destructor must clear
    // the responder.
    MessageBox::setResponder([this](const Message& message) {
        shown.push_back({message.kind, QString::fromStdString(message.title), QString::fromStdString(message.text)});
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

MessageRecorder::~MessageRecorder() {
    MessageBox::setResponder({});
}

FileNameAnswerer::FileNameAnswerer() {
    FileOpenDialog::setResponder([this](const FileOpenDialog& dialog) {
        ++asked;
        filterAsked = dialog.filters;
        folderAsked = dialog.initialFolder;
        if (names.empty()) {
            return QString();
        }
        QString name = names.front();
        names.pop_front();
        return name;
    });
}

FileNameAnswerer::~FileNameAnswerer() {
    FileOpenDialog::setResponder({});
}

ModalWatcher::ModalWatcher() {
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    // A zero interval fires whenever the event loop is idle, including the nested loop of a modal
    // dialog that blocks the test.
    timer_.start(0);
}

void ModalWatcher::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    // Each window object is handled once, even if shown again. The QPointer turns null when its
    // window is destroyed, so a new window at the same address still counts as new.
    for (const auto& done : handled_) {
        if (done == modal) {
            return;
        }
    }
    handled_.append(modal);
    seen << modal->objectName();
    QPointer<QWidget> target(modal);
    const auto handler = handlers_.find(modal->objectName());
    Handler action = handler != handlers_.end() ? handler->second : Handler([](QWidget& w) { w.close(); });
    // Deferred because Qt won't fire timer_ again while its timeout is still being delivered; a
    // handler blocking inside poll would stop the watching. The window may be gone by then, hence
    // the null check.
    QTimer::singleShot(0, this, [target, action] {
        if (target) {
            action(*target);
        }
    });
}

bool drop(QWidget& window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the mime data on the stack outlives both events.
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return dropped.isAccepted();
}

void press(QWidget& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
    if (button == nullptr) {
        throw std::logic_error("no such button");
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns at once, even
    // with a timeout of 0.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        // Waiting this way keeps events running, so timers and queued calls can make the condition
        // true.
        QTest::qWait(5);
    }
    return true;
}

}  // namespace talvane::ui::test
