#include "ui/main_window.h"

#include "core/messages.h"
#include "core/unlimited_cash_edit.h"
#include "ui/edit_dialogs.h"
#include "ui/result_dialogs.h"
#include "ui/text_fit.h"
#include "ui/window_texts.h"

namespace talvane::ui {

using namespace main_window;

namespace {

// Label2 holds two lines of the path.
constexpr int kPathLines = 2;

}  // namespace

MainWindowFlow::MainWindowFlow(Front& front) : FormFlow(kForm), front_(front) {}

void MainWindowFlow::load() {
    state_.background = front_.loadPicture(kImage1, kBackgroundPicture);
    if (!state_.background) {
        // Without the picture: a dark background, with light captions where
        // the form gives no colour of their own.
        front_.setFormColour(kName, kNightBlue);
        front_.setTextColour(kLabel1, kLavender);
        front_.setTextColour(kLabel2, kLavender);
    }
}

void MainWindowFlow::click(std::string_view control) {
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (control == kOptions[i].control) {
            divisionClicked(kDivisions[i]);
            return;
        }
    }
    if (control == kUnlimitedCash.control) {
        unlimitedCash();
    } else if (control == kSuperTeam.control) {
        superTeam();
    } else if (control == kEditManager.control) {
        editManager();
    } else if (control == kOpenItem) {
        openSavedGame();
    } else if (control == kExitItem) {
        exit();
    } else if (control == kAboutItem) {
        about();
    }
}

void MainWindowFlow::textChanged(std::string_view control, std::string_view text) {
    if (control == kCombo1.control) {
        state_.clubText = text;
    }
}

void MainWindowFlow::openSavedGame() {
    std::optional<std::filesystem::path> chosen = front_.askOpenFile(kSavedGameRequest);
    if (!chosen || chosen->empty()) {
        // An empty name changes nothing.
        return;
    }
    state_.savedGame = std::move(*chosen);
    showSavedGame();
}

void MainWindowFlow::showSavedGame() {
    const std::string whole = pathText(*state_.savedGame);
    const Control& label = *kForm.control(kLabel2.control);
    const FittedText fitted =
        fitToLines(whole, pixels(label.rect.width), kPathLines,
                   [this, &label](std::string_view text) { return front_.textWidth(label.font, text); });
    front_.setText(kLabel2, fitted.text);
    front_.setToolTip(kLabel2, fitted.elided ? whole : std::string());
    front_.setVisible(kLabel1, true);
    front_.setVisible(kLabel2, true);
}

void MainWindowFlow::divisionClicked(Division division) {
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (kDivisions[i] == division) {
            front_.setColours(kOptions[i], kLavender, kBlack);
        } else {
            front_.setColours(kOptions[i], kBlack, kLavender);
        }
    }
    front_.setVisible(kCombo1, true);
    const std::vector<std::string_view> clubs = ClubCatalogue::clubsOf(division);
    front_.setItems(kCombo1, clubs);
    // Filling the list picks no club: the club text is empty.
    state_.division = division;
    state_.clubText.clear();
}

bool MainWindowFlow::checkFileChosen() {
    if (state_.savedGame) {
        return true;
    }
    front_.showMessage(Message::exclamation(window_texts::kFileOpenErrorTitle, window_texts::kFileOpenErrorText));
    return false;
}

bool MainWindowFlow::checkClubChosen() {
    if (!state_.clubText.empty() && state_.clubListShown()) {
        return true;
    }
    front_.showMessage(Message::exclamation(window_texts::kEditErrorTitle, window_texts::kEditErrorText));
    return false;
}

void MainWindowFlow::unlimitedCash() {
    if (!checkFileChosen() || !checkClubChosen()) {
        return;
    }
    const std::string clubText = state_.clubText;
    const std::optional<ClubEntry> club = ClubCatalogue::findClub(clubText);
    if (!club) {
        // Refused before the saved game is opened.
        front_.showMessage(unknownClubMessage(clubText));
        return;
    }
    const auto confirm = [this] {
        return front_.showMessage(Message::yesNo(messages::kReminderTitle, messages::kReminderText));
    };
    const Result<EditOutcome> outcome = UnlimitedCashEdit::run(*state_.savedGame, *club, confirm);
    if (!outcome) {
        front_.showMessage(fileErrorMessage(outcome.failure()));
        return;
    }
    switch (outcome->kind) {
        case EditOutcome::Kind::Patched: showSuccess(front_); return;
        case EditOutcome::Kind::Declined: showCancelled(front_); return;
        case EditOutcome::Kind::NotFound:
            front_.showMessage(Message::exclamation(window_texts::kMoneyNotFoundTitle, messages::kMoneyNotFoundText));
            return;
        // A file that ends before the search window shows nothing; the cash
        // edit never gives NotManager.
        case EditOutcome::Kind::EndOfFile:
        case EditOutcome::Kind::NotManager: return;
    }
}

void MainWindowFlow::superTeam() {
    if (!checkFileChosen() || !checkClubChosen()) {
        return;
    }
    PlayersFrmFlow dialog(front_, *state_.savedGame, state_.clubText);
    front_.showModal(dialog);
}

void MainWindowFlow::editManager() {
    if (!checkFileChosen()) {
        return;
    }
    ManagerFrmFlow dialog(front_, *state_.savedGame);
    front_.showModal(dialog);
}

void MainWindowFlow::exit() {
    front_.close(kName);
}

void MainWindowFlow::about() {
    showAbout(front_);
}

}  // namespace talvane::ui
