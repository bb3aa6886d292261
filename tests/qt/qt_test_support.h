// Shared by the window's tests: saved games made for a test, and stand-ins
// for the user at the message boxes, the file dialog and modal dialogs.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/saved_game_file.h"
#include "tests/test_support.h"
#include "ui/front.h"
#include "ui/main_window.h"
#include "ui/qt/paths.h"
#include "ui/qt/qt_front.h"

class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QRadioButton;
class QUrl;
class QWidget;

namespace talvane::ui::test {

using Bytes = std::vector<std::uint8_t>;

ClubEntry club(std::string_view name);

// A saved game in a temporary folder of its own.
class SaveFile {
public:
    explicit SaveFile(const Bytes& bytes, const QString& name = QStringLiteral("GAME1.001"));

    [[nodiscard]] const QString& path() const { return path_; }
    [[nodiscard]] const Bytes& original() const { return original_; }
    [[nodiscard]] Bytes read() const;
    // Writes the original bytes again.
    void restore() const;

private:
    QTemporaryDir dir_;
    QString path_;
    Bytes original_;
};

using talvane::testing::changedPositions;
using talvane::testing::slice;

// A form's control by its name; throws when there is none.
template <class T>
T* child(const QObject& form, const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        throw std::logic_error(std::string("no control ") + name + " on " + form.objectName().toStdString());
    }
    return found;
}

// The File menu's saved games as a test gives them, with times in UTC;
// none unless given.
class GivenSavedGames final : public SavedGameSource {
public:
    std::vector<FoundSavedGame> find() override {
        ++searches;
        return games;
    }
    [[nodiscard]] std::chrono::local_seconds localTime(std::chrono::sys_seconds time) const override {
        return std::chrono::local_seconds{time.time_since_epoch()};
    }
    std::vector<FoundSavedGame> games;
    int searches = 0;
};

// The main window as the program makes it, not yet shown, with its controls
// found by their names.
struct MainWindowUnderTest {
    explicit MainWindowUnderTest(const LegacyRoots& roots);

    QtFront front;
    GivenSavedGames savedGames;
    MainWindowFlow flow;
    QMainWindow& window;

    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QComboBox* Combo1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QMenu* mnuFile;
    QAction* mnuFileOpen;
    QAction* mnuFileBackup;
    QAction* mnuFileUndo;
    QAction* mnuFileExit;
    QMenu* mnuHlp;
    QAction* mnuHlpAbout;

    [[nodiscard]] bool fileChosen() const { return flow.state().savedGame.has_value(); }
    [[nodiscard]] QString savedGame() const;
    [[nodiscard]] bool hasBackground() const { return flow.state().background; }
};

// A message as the window showed it.
struct ShownMessage {
    Message::Kind kind;
    QString title;
    QString text;
};

// While it lives, every message the window shows is recorded instead of put
// on screen and answered from the queue (OK / Yes when it is empty).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<ShownMessage> shown;
    std::deque<bool> answers;
};

// While it lives, the file dialog answers with the next name in the queue
// (empty: cancelled) and records what it was asked with.
class FileNameAnswerer {
public:
    FileNameAnswerer();
    ~FileNameAnswerer();
    FileNameAnswerer(const FileNameAnswerer&) = delete;
    FileNameAnswerer& operator=(const FileNameAnswerer&) = delete;

    std::deque<QString> names;
    int asked = 0;
    QStringList filterAsked;
    QString folderAsked;
};

// Watches for modal windows and hands each new one, by its object name, to
// a handler that runs right after the watcher's turn (so the handler may
// open further modal windows, which are watched in their turn). A modal
// window without a handler is recorded and closed.
class ModalWatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget&)>;

    ModalWatcher();
    void on(const QString& objectName, Handler handler) { handlers_[objectName] = std::move(handler); }

    // Object names of the modal windows seen, in order.
    QStringList seen;

private:
    void poll();

    QTimer timer_;
    std::map<QString, Handler> handlers_;
    QList<QPointer<QWidget>> handled_;
};

// A drag of these addresses entered the window and, when the window took
// it, was dropped there: whether the window took it.
bool drop(QWidget& window, const QList<QUrl>& urls);

// Presses a dialog's button named name (Command1, Command2, ...).
void press(QWidget& dialog, const char* name);

// Waits until the condition holds or the timeout passes; true if it held.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace talvane::ui::test
