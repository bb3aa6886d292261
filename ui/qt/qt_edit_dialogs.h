// The dialogs that run "Edit Manager" and "Super Team": an explanation,
// Start and Cancel, and a progress bar while the edit runs.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

#include "core/edit_outcome.h"
#include "ui/qt/form.h"
#include "ui/qt/message_box.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace talvane::ui {

// Puts an edit's running figure on a progress bar. The edit holds the thread,
// so the bar is repainted from here: once the first repaint interval has
// passed, and then at most once every interval, with the latest value; a run
// that was painted ends with its last value painted. A run shorter than one
// interval is not painted while it runs: the bar takes the last value and
// shows it when the event loop next runs. A value beyond the bar's range
// shows as its maximum.
class ProgressBarSink final : public ProgressSink {
public:
    static constexpr qint64 kRepaintInterval = 16;  // milliseconds

    // With paint false the bar is never repainted while the edit runs (for
    // timings).
    explicit ProgressBarSink(QProgressBar& bar, bool paint = true);

    void report(std::uint32_t value) override;
    // Call when the edit has returned.
    void finish();

private:
    void setValueUnpainted(int value);
    void show(int value);

    QProgressBar& bar_;
    bool paint_;
    bool painted_ = false;
    QElapsedTimer sincePaint_;
    int last_;
};

// What the two dialogs share.
class EditDialog : public Form {
    Q_OBJECT
public:
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* Command1;  // "Start"
    QPushButton* Command2;  // "Cancel"

    // For timings: whether the bar is painted while the edit runs.
    void setProgressPainting(bool on) { paintProgress_ = on; }

protected:
    struct Layout {
        const char* name;
        const char* caption;
        QSize clientSize;
        QRect label;
        const char* text;
        QRect bar;
        int buttonTop;
    };
    EditDialog(QWidget* parent, const Layout& layout, QString savedGame);

    // Disables Start and Cancel and shows the bar.
    void beginRun();
    // Closes the dialog and shows what the outcome calls for; EndOfFile shows
    // nothing and leaves the dialog open.
    void endRun(const EditOutcome& outcome);
    // Shows the message over the dialog, then closes it.
    void failWith(const Message& message);

    virtual void start() = 0;

    const QString savedGame_;
    bool paintProgress_ = true;

private:
    void cancel();
};

// "Edit Manager": the manager ratings edit on the chosen saved game.
class ManagerFrm : public EditDialog {
    Q_OBJECT
public:
    ManagerFrm(QWidget* parent, QString savedGame);

protected:
    void start() override;
};

// "Super Team": the super team edit for the club text of the main window.
class PlayersFrm : public EditDialog {
    Q_OBJECT
public:
    PlayersFrm(QWidget* parent, QString savedGame, QString clubText);

protected:
    void start() override;

private:
    const QString clubText_;
};

// The message for a club text that names no club.
Message unknownClubMessage(const QString& clubText);
// The message for an edit whose saved game could not be opened, read or
// written: it names the file and the reason.
Message fileErrorMessage(const EditOutcome& outcome);

}  // namespace talvane::ui
