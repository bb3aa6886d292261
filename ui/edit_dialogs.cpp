/*
 * Carries an edit of a saved game from the click on the start button to its closing message. The
 * click locks the buttons, shows the bar and calls the derived flow's run(), which does the whole
 * edit before it returns. run() then passes the outcome to the journal, if there is one, flushes
 * the bar and ends in finish(), which picks the message and closes the dialog where that is due.
 * Progress goes through a limiter that holds back values arriving too soon after the last one
 * shown.
 */
#include "ui/edit_dialogs.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/club_catalogue.h"
#include "core/manager_ratings_edit.h"
#include "core/messages.h"
#include "core/super_team_edit.h"
#include "ui/result_dialogs.h"
#include "ui/window_texts.h"

namespace talvane::ui {

// The manager edit counts the bytes it reads: at most every byte of its
// window and the ten after it that an attempt starting at the window's end
// reads.
static_assert(manager_frm::kProgressMaximum >=
              static_cast<int>(ManagerRatingsEdit::kWindowEnd - ManagerRatingsEdit::kWindowStart + 11));

// The clock starts here, so reports within the first kUpdateInterval are held back too.
BarProgress::BarProgress(Front& front, ControlRef bar, int maximum)
    : front_(front), bar_(bar), maximum_(maximum), lastUpdate_(front.now()) {}

void BarProgress::report(std::uint32_t value) {
    // The minimum is taken while both are unsigned, so a count too large for int cannot turn
    // negative: with a maximum of 100, a value of 250 shows as 100.
    const int shown = static_cast<int>(std::min<std::uint32_t>(value, static_cast<std::uint32_t>(maximum_)));
    const auto now = front_.now();
    if (now - lastUpdate_ < kUpdateInterval) {
        // Only the newest held-back value is kept. lastUpdate_ stays put, so a run of quick
        // reports cannot keep postponing the next update.
        pending_ = shown;
        return;
    }
    front_.setValue(bar_, shown);
    lastUpdate_ = now;
    // An older held-back value must go, or finish() would set the bar back to it.
    pending_.reset();
}

// Call after the last report: it shows a value the limiter still holds, so the bar does not stop
// short of the final count.
void BarProgress::finish() {
    if (pending_) {
        front_.setValue(bar_, *pending_);
        pending_.reset();
    }
    front_.progressFinished(bar_);
}

Message unknownClubMessage(std::string_view clubText) {
    std::string text(messages::kUnknownClubText);
    text += " \"";
    text += clubText;
    text += '"';
    return Message::exclamation(window_texts::kUnknownClubTitle, text);
}

Message fileErrorMessage(const FileFailure& failure) {
    return Message::exclamation(window_texts::kFileErrorTitle, describe(failure));
}

// The front and the journal are kept by reference and pointer, not owned, so both must outlive the
// flow. A null journal means that edits are not recorded.
EditDialogFlow::EditDialogFlow(Front& front, const Form& form, std::filesystem::path savedGame, EditJournal* journal)
    : FormFlow(form), front_(front), savedGame_(std::move(savedGame)), journal_(journal) {}

// With a journal, the edit has to run with the journal's own options, which ask for the state that
// record() later copies into its listing.
EditOptions EditDialogFlow::editOptions() {
    return journal_ != nullptr ? journal_->recording() : EditOptions{};
}

// Failures are passed on as well, since the journal keeps the writes of an edit that stopped
// partway.
void EditDialogFlow::noteOutcome(const Result<EditOutcome>& outcome) {
    if (journal_ != nullptr) {
        // The dialog's caption is its button's text.
        journal_->record(form().caption, savedGame_, outcome);
    }
}

void EditDialogFlow::click(std::string_view control) {
    if (control == edit_dialog::kStart) {
        start();
    } else if (control == edit_dialog::kCancel) {
        cancel();
    }
}

void EditDialogFlow::start() {
    // Locked before run() starts the edit; nothing in this flow unlocks them again.
    front_.setEnabled(ref(edit_dialog::kStart), false);
    front_.setEnabled(ref(edit_dialog::kCancel), false);
    front_.setVisible(ref(edit_dialog::kProgressBar), true);
    run();
}

void EditDialogFlow::cancel() {
    front_.close(form().name);
    showCancelled(front_);
}

// The failure case has to be handled first, because outcome->kind exists only on success.
void EditDialogFlow::finish(const Result<EditOutcome>& outcome) {
    if (!outcome) {
        failWith(fileErrorMessage(outcome.failure()));
        return;
    }
    switch (outcome->kind) {
        case EditOutcome::Kind::Patched:
            front_.close(form().name);
            showSuccess(front_);
            return;
        case EditOutcome::Kind::EndOfFile:
            // Nothing is shown; the dialog stays as it is until its close box
            // is used.
            return;
        case EditOutcome::Kind::NotFound:
            failWith(Message::exclamation(window_texts::kManagerNotFoundTitle, messages::kManagerNotFoundText));
            return;
        case EditOutcome::Kind::NotManager:
            failWith(Message::exclamation(window_texts::kNotManagerTitle, messages::kNotManagerText));
            return;
        // Neither edit started here asks the user anything.
        case EditOutcome::Kind::Declined: front_.close(form().name); return;
    }
}

// The message comes up while the dialog is still open, and the dialog closes after it. Success and
// cancelling go the other way round: they close first.
void EditDialogFlow::failWith(const Message& message) {
    front_.showMessage(message);
    front_.close(form().name);
}

ManagerFrmFlow::ManagerFrmFlow(Front& front, std::filesystem::path savedGame, EditJournal* journal)
    : EditDialogFlow(front, manager_frm::kForm, std::move(savedGame), journal) {}

void ManagerFrmFlow::run() {
    const ControlRef bar = ref(edit_dialog::kProgressBar);
    front_.setRange(bar, 0, manager_frm::kProgressMaximum);
    BarProgress progress(front_, bar, manager_frm::kProgressMaximum);
    const Result<EditOutcome> outcome = ManagerRatingsEdit::run(savedGame_, progress, editOptions());
    noteOutcome(outcome);
    // The bar gets its last value before finish() can show a message or close the form it belongs
    // to.
    progress.finish();
    finish(outcome);
}

PlayersFrmFlow::PlayersFrmFlow(Front& front, std::filesystem::path savedGame, std::string clubText,
                               EditJournal* journal)
    : EditDialogFlow(front, players_frm::kForm, std::move(savedGame), journal), clubText_(std::move(clubText)) {}

// The range is set once on loading, so run() only has to create the limiter with the same maximum.
void PlayersFrmFlow::load() {
    front_.setRange(ref(edit_dialog::kProgressBar), 0, players_frm::kProgressMaximum);
}

void PlayersFrmFlow::run() {
    // The club is looked up only now, from the text given at construction. A miss ends the dialog
    // with no edit run and nothing noted in the journal.
    const std::optional<ClubEntry> club = ClubCatalogue::findClub(clubText_);
    if (!club) {
        // Refused before the saved game is opened.
        failWith(unknownClubMessage(clubText_));
        return;
    }
    const ControlRef bar = ref(edit_dialog::kProgressBar);
    BarProgress progress(front_, bar, players_frm::kProgressMaximum);
    const Result<EditOutcome> outcome = SuperTeamEdit::run(savedGame_, *club, progress, editOptions());
    noteOutcome(outcome);
    progress.finish();
    finish(outcome);
}

}  // namespace talvane::ui
