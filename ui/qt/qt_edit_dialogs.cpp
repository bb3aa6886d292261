/*
 * Runs an edit from a dialog and reports how it went. A click on Start calls the virtual start(),
 * which calls beginRun(), runs the edit with a ProgressBarSink on the dialog's bar, then calls
 * finish() and hands the EditOutcome to endRun(), which picks the message and closes the dialog.
 * The edit runs inside the click handler, so the event loop stands still until it returns.
 */
#include "ui/qt/qt_edit_dialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "core/club_catalogue.h"
#include "core/manager_ratings_edit.h"
#include "core/messages.h"
#include "core/super_team_edit.h"
#include "ui/qt/look.h"
#include "ui/qt/message_box.h"
#include "ui/qt/paths.h"
#include "ui/qt/qt_result_dialogs.h"

namespace talvane::ui {

// The clock starts here, so the sink is made just before the edit runs. Taking the bar's present
// value means that finish() without any report() leaves the bar as it was.
ProgressBarSink::ProgressBarSink(QProgressBar& bar, bool paint) : bar_(bar), paint_(paint), last_(bar.value()) {
    sincePaint_.start();
}

void ProgressBarSink::report(std::uint32_t value) {
    // The clamp works in 64 bits because a large unsigned value would turn negative as an int.
    // With a range of 0 to 100, 4000000000 becomes 100.
    last_ = static_cast<int>(std::clamp<std::int64_t>(value, bar_.minimum(), bar_.maximum()));
    if (paint_ && sincePaint_.elapsed() >= kRepaintInterval) {
        show(last_);
    }
}

void ProgressBarSink::finish() {
    if (painted_) {
        // A run long enough to be watched ends with its last value on screen.
        show(last_);
        return;
    }
    // A run quicker than one repaint interval: painting it would only delay
    // the result. The bar takes the value and is painted with it when the
    // event loop next runs, if the dialog is still open.
    setValueUnpainted(last_);
}

void ProgressBarSink::setValueUnpainted(int value) {
    // The bar would repaint itself at once for some values; its painting is
    // left to this sink and to the event loop.
    bar_.setUpdatesEnabled(false);
    bar_.setValue(value);
    // Switching updates back on also schedules a paint, which is how a value set without repaint()
    // reaches the screen later.
    bar_.setUpdatesEnabled(true);
}

void ProgressBarSink::show(int value) {
    setValueUnpainted(value);
    if (paint_) {
        // repaint() draws before it returns; update() would wait for the event loop, which the
        // edit is holding up.
        bar_.repaint();
        painted_ = true;
        // Restarted after the painting, so the time spent drawing does not count towards the next
        // interval.
        sincePaint_.restart();
    }
}

Message unknownClubMessage(const QString& clubText) {
    return {Message::Kind::Exclamation, qs(messages::kUnknownClubTitle),
            qs(messages::kUnknownClubText) + QStringLiteral(" \"") + clubText + QLatin1Char('"')};
}

// An outcome need not carry a failure; without one the text is a general sentence that names no
// file.
Message fileErrorMessage(const EditOutcome& outcome) {
    return {Message::Kind::Exclamation, qs(messages::kFileErrorTitle),
            outcome.failure ? QString::fromStdString(describe(*outcome.failure))
                            : QStringLiteral("The saved game could not be edited.")};
}

EditDialog::EditDialog(QWidget* parent, const Layout& layout, QString savedGame)
    : Form(parent, layout.name, QString::fromLatin1(layout.caption), layout.clientSize),
      savedGame_(std::move(savedGame)) {
    const QFont bold = arialFont(ArialSize::Small, true);
    Label1 = makeLabel(this, "Label1", layout.label, QString::fromLatin1(layout.text), bold, LabelFit::WordWrap);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(layout.bar);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    Command1 = makeButton(this, "Command1", QRect(twips(480), layout.buttonTop, twips(1095), twips(375)),
                          QStringLiteral("Start"), bold);
    Command2 = makeButton(this, "Command2", QRect(twips(1920), layout.buttonTop, twips(1095), twips(375)),
                          QStringLiteral("Cancel"), bold);
    // start() is looked up at the click, when the derived dialog is complete, so its override
    // runs.
    connect(Command1, &QPushButton::clicked, this, [this] { start(); });
    connect(Command2, &QPushButton::clicked, this, &EditDialog::cancel);
}

// Nothing in this class enables the buttons again, so a dialog serves for one run.
void EditDialog::beginRun() {
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    ProgressBar1->show();
}

void EditDialog::endRun(const EditOutcome& outcome) {
    switch (outcome.kind) {
        case EditOutcome::Kind::Patched:
            // The dialog closes first, so the success message belongs to the parent window.
            // failWith() goes the other way round: its message box needs the dialog still open as
            // its parent.
            done(QDialog::Accepted);
            showSuccess(parentWidget());
            return;
        case EditOutcome::Kind::EndOfFile:
            // Nothing is shown; the dialog stays as it is until its close box
            // is used.
            return;
        case EditOutcome::Kind::NotFound:
            failWith(Message::exclamation(messages::kManagerNotFoundTitle, messages::kManagerNotFoundText));
            return;
        case EditOutcome::Kind::NotManager:
            failWith(Message::exclamation(messages::kNotManagerTitle, messages::kNotManagerText));
            return;
        case EditOutcome::Kind::Failed:
        // A declined edit shares the file error message with a failed one.
        case EditOutcome::Kind::Declined: break;
    }
    failWith(fileErrorMessage(outcome));
}

void EditDialog::failWith(const Message& message) {
    MessageBox::show(this, message);
    done(QDialog::Rejected);
}

void EditDialog::cancel() {
    done(QDialog::Rejected);
    showCancelled(parentWidget());
}

ManagerFrm::ManagerFrm(QWidget* parent, QString savedGame)
    : EditDialog(parent,
                 {"ManagerFrm", "Edit Manager", QSize(twips(3585), twips(2115)), twipsRect(120, 240, 3255, 855),
                  "The Editor will begin to search and edit the Managers rating and confidence. The process will take "
                  "a few seconds to complete.",
                  twipsRect(0, 1200, 3585, 255), twips(1560)},
                 std::move(savedGame)) {}

void ManagerFrm::start() {
    beginRun();
    // The range has to be set before the edit reports, because the sink clamps to it: with the
    // bar's default maximum of 100, larger figures would all show as 100. PlayersFrm sets its
    // range in the constructor.
    ProgressBar1->setRange(0, static_cast<int>(ManagerRatingsEdit::kProgressMaximum));
    ProgressBarSink progress(*ProgressBar1, paintProgress_);
    const EditOutcome outcome = ManagerRatingsEdit::run(toFsPath(savedGame_), progress);
    // finish() comes before endRun(), while the dialog is still open to show the last value.
    progress.finish();
    endRun(outcome);
}

PlayersFrm::PlayersFrm(QWidget* parent, QString savedGame, QString clubText)
    : EditDialog(parent,
                 {"PlayersFrm", "Super Team", QSize(twips(3585), twips(1860)), twipsRect(120, 240, 3375, 735),
                  "The Editor will begin to search and edit the stats of your players. The process will take a few "
                  "seconds to complete.",
                  twipsRect(0, 960, 3585, 255), twips(1320)},
                 std::move(savedGame)),
      clubText_(std::move(clubText)) {
    ProgressBar1->setRange(0, static_cast<int>(SuperTeamEdit::kProgressMaximum));
    setTextColour(*Label1, Qt::black);
}

void PlayersFrm::start() {
    beginRun();
    // The buttons are already disabled here; a refusal need not undo that, since failWith() closes
    // the dialog.
    const auto club = ClubCatalogue::findClub(clubText_.toStdString());
    if (!club) {
        // Refused before the saved game is opened.
        failWith(unknownClubMessage(clubText_));
        return;
    }
    ProgressBarSink progress(*ProgressBar1, paintProgress_);
    const EditOutcome outcome = SuperTeamEdit::run(toFsPath(savedGame_), *club, progress);
    progress.finish();
    endRun(outcome);
}

}  // namespace talvane::ui
