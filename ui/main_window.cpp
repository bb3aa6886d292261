#include "ui/main_window.h"

#include "core/inspect.h"
#include "core/messages.h"
#include "core/unlimited_cash_edit.h"
#include "ui/edit_dialogs.h"
#include "ui/result_dialogs.h"
#include "ui/text_fit.h"
#include "ui/window_texts.h"

namespace talvane::ui {

using namespace main_window;

namespace {}  // namespace

MainWindowFlow::MainWindowFlow(Front& front, SavedGameSource& savedGames)
    : FormFlow(kForm), front_(front), savedGames_(savedGames) {}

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
    } else if (control == kUndoItem) {
        undoLastEdit();
    } else {
        for (std::size_t i = 0; i < kSavedGameItems.size(); ++i) {
            if (control == kSavedGameItems[i]) {
                savedGameChosen(i);
                return;
            }
        }
    }
}

void MainWindowFlow::menuOpening(std::string_view menu) {
    if (menu == kFileMenu) {
        listSavedGames();
    }
}

void MainWindowFlow::listSavedGames() {
    const std::vector<FoundSavedGame> found = savedGames_.find();
    const std::vector<MenuEntry> entries = saved_game_menu::entries(found, savedGames_);
    listed_.clear();
    for (std::size_t i = 0; i < found.size() && i < saved_game_menu::kMostShown; ++i) {
        // One that cannot be read is never opened.
        listed_.push_back(found[i].unreadable ? std::filesystem::path() : found[i].path);
    }
    front_.setMenuList(kSavedGames, entries);
}

void MainWindowFlow::savedGameChosen(std::size_t index) {
    if (index < listed_.size() && !listed_[index].empty()) {
        const std::filesystem::path chosen = listed_[index];
        openPath(chosen);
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
    openPath(*chosen);
}

void MainWindowFlow::openPath(const std::filesystem::path& savedGame) {
    state_.savedGame = savedGame;
    showSavedGame();
    // What was written to the saved game open before is not undone from
    // here any more.
    journal_.forget();
    showUndo();
    chooseManagedClub();
}

void MainWindowFlow::chooseManagedClub() {
    const Result<Inspect::Ownership> ownership = Inspect::ownership(*state_.savedGame);
    if (!ownership || ownership->managed.size() != 1) {
        // None, several or unreadable: the player chooses.
        return;
    }
    const ClubEntry& club = ownership->managed.front();
    // The division's option ticked, as the player's click would tick it
    // (the others first: a toolkit keeps one of a group ticked).
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (kDivisions[i] != club.division) {
            front_.setChecked(kOptions[i], false);
        }
    }
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (kDivisions[i] == club.division) {
            front_.setChecked(kOptions[i], true);
        }
    }
    divisionClicked(club.division);
    front_.setText(kCombo1, club.name);
    state_.clubText = club.name;
}

void MainWindowFlow::showUndo() {
    front_.setEnabled(kUndo, !journal_.empty());
}

void MainWindowFlow::undoLastEdit() {
    if (journal_.empty() || !state_.savedGame) {
        return;
    }
    const Result<EditJournal::Undo> undone = journal_.undoLast();
    showUndo();
    if (!undone) {
        front_.showMessage(fileErrorMessage(undone.failure()));
        return;
    }
    switch (*undone) {
        case EditJournal::Undo::Undone:
            front_.showMessage(Message::information(window_texts::kUndoTitle, window_texts::kUndoneText));
            return;
        case EditJournal::Undo::ChangedSince:
            front_.showMessage(Message::exclamation(window_texts::kUndoTitle, window_texts::kChangedSinceText));
            return;
    }
}

void MainWindowFlow::showSavedGame() {
    const std::string whole = pathText(*state_.savedGame);
    // As many lines of the path as Label2's box holds whole in the front's
    // font, so that none reaches the buttons below.
    const Control& label = *kForm.control(kLabel2.control);
    const int lines = linesThatFit(pixels(label.rect.height),
                                   [this, &label](int count) { return front_.linesHeight(label.font, count); });
    const FittedText fitted = fitToLines(whole, pixels(label.rect.width), lines, [this, &label](std::string_view text) {
        return front_.textWidth(label.font, text);
    });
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
    const Result<EditOutcome> outcome = UnlimitedCashEdit::run(*state_.savedGame, *club, confirm, journal_.recording());
    journal_.record(*state_.savedGame, outcome);
    showUndo();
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
    PlayersFrmFlow dialog(front_, *state_.savedGame, state_.clubText, &journal_);
    front_.showModal(dialog);
    showUndo();
}

void MainWindowFlow::editManager() {
    if (!checkFileChosen()) {
        return;
    }
    ManagerFrmFlow dialog(front_, *state_.savedGame, &journal_);
    front_.showModal(dialog);
    showUndo();
}

void MainWindowFlow::exit() {
    front_.close(kName);
}

void MainWindowFlow::about() {
    showAbout(front_);
}

}  // namespace talvane::ui
