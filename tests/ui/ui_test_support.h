// Shared by the window's tests: saved games made for a test, and stand-ins
// for the user at the message boxes, the file dialog and modal dialogs.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/saved_game_file.h"
#include "tests/test_support.h"
#include "ui/qt/message_box.h"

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

// While it lives, every message the window shows is recorded instead of put
// on screen and answered from the queue (OK / Yes when it is empty).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<Message> shown;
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
    QString filterAsked;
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

// Presses a dialog's button named name (Command1, Command2, ...).
void press(QWidget& dialog, const char* name);

// Waits until the condition holds or the timeout passes; true if it held.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace talvane::ui::test
