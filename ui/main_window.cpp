/*
 * Turns the main window's clicks, menu choices, typed text and dropped files into edits of one
 * saved game. The ways to open a game meet in openPath, which stores the path in state_, empties
 * the undo journal and preselects the club if it can. The edits then rely on the check methods,
 * which stop an edit when something it needs is missing. Each edit passes the journal on to be
 * filled, and showUndo must follow whatever may have changed the journal, so that the Undo item
 * matches it.
 */
#include "ui/main_window.h"

#include <algorithm>

#include "core/backup.h"
#include "core/inspect.h"
#include "core/messages.h"
#include "core/unlimited_cash_edit.h"
#include "ui/edit_dialogs.h"
#include "ui/result_dialogs.h"
#include "ui/text_fit.h"
#include "ui/window_texts.h"

namespace talvane::ui {

using namespace main_window;

namespace {

// An edit's name, as its button says it.
std::string_view editName(const ControlRef& button) {
    return kForm.control(button.control)->text;
}

// With edit X and left 2 the result is "The last edit, X, is undone: the saved game holds what it
// held before.", a carriage return, and "2 edits are left to undo." The count is the one after the
// undo.
std::string undoneText(std::string_view edit, std::size_t left) {
    std::string text(window_texts::kUndoneTextBefore);
    text += edit;
    text += window_texts::kUndoneTextAfter;
    text += '\r';
    if (left == 0) {
        text += window_texts::kNoneLeftToUndo;
    } else if (left == 1) {
        text += window_texts::kOneLeftToUndo;
    } else {
        text += std::to_string(left);
        text += window_texts::kManyLeftToUndo;
    }
    return text;
}

}  // namespace

MainWindowFlow::MainWindowFlow(Front& front, SavedGameSource& savedGames, RunningGameSource& running)
    : FormFlow(kForm), front_(front), savedGames_(savedGames), running_(running) {}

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
    // kOptions and kDivisions run in parallel: the option at place i stands for the division at
    // place i, so the two must be reordered or extended together.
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
    } else if (control == kBackupItem) {
        backUpSavedGame();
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

// Keeps places steady, so that an entry does not move when a newer game turns up. With A and B
// listed and a search that gives C, A, B, the menu shows A, B, C. A listed game that the search no
// longer finds drops out.
void MainWindowFlow::listSavedGames() {
    std::vector<FoundSavedGame> found = savedGames_.find();
    // Those listed before keep their places; those found since follow, newest
    // first.
    std::vector<FoundSavedGame> shown;
    for (const ListedGame& listed : listed_) {
        const auto still = std::ranges::find(found, listed.path, &FoundSavedGame::path);
        if (still != found.end()) {
            shown.push_back(std::move(*still));
            // The entry was moved from, so it has to leave found here; otherwise the loop below
            // would add it a second time.
            found.erase(still);
        }
    }
    for (FoundSavedGame& game : found) {
        shown.push_back(std::move(game));
    }
    if (shown.size() > saved_game_menu::kMostShown) {
        shown.resize(saved_game_menu::kMostShown);
    }
    // Built from the same shortened list as the menu entries below, so that an index from the menu
    // picks the right path in savedGameChosen.
    listed_.clear();
    for (const FoundSavedGame& game : shown) {
        // One that cannot be read is never opened.
        listed_.push_back(ListedGame{game.path, !game.unreadable});
    }
    front_.setMenuList(kSavedGames, saved_game_menu::entries(shown, savedGames_));
}

void MainWindowFlow::filesDropped(std::span<const std::filesystem::path> files) {
    if (files.size() != 1) {
        front_.showMessage(Message::exclamation(window_texts::kNotSavedGameTitle, window_texts::kOneAtATimeText));
        return;
    }
    openGiven(files.front());
}

// The trial open comes first, so that a file that fails it leaves the current saved game, its undo
// journal and the chosen club as they were.
void MainWindowFlow::openGiven(const std::filesystem::path& savedGame) {
    // Read as an edit would read it, and closed again at once.
    Result<SavedGameFile> opened = SavedGameFile::open(savedGame, AccessMode::DryRun);
    if (!opened) {
        std::string text(window_texts::kNotSavedGameText);
        text += '\r';
        text += describe(opened.failure());
        front_.showMessage(Message::exclamation(window_texts::kNotSavedGameTitle, text));
        return;
    }
    (void)opened->close();
    openPath(savedGame);
}

void MainWindowFlow::savedGameChosen(std::size_t index) {
    if (index < listed_.size() && listed_[index].openable) {
        const std::filesystem::path chosen = listed_[index].path;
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

// The path is stored first because showSavedGame and chooseManagedClub both dereference it.
// showUndo comes after forget, as it reads the emptied journal to disable the item.
void MainWindowFlow::openPath(const std::filesystem::path& savedGame) {
    state_.savedGame = savedGame;
    showSavedGame();
    // What was written to the saved game open before is not undone from
    // here any more.
    journal_.forget();
    showUndo();
    chooseManagedClub();
}

// Preselects division and club when the game has exactly one managed club. Otherwise it returns
// before it touches anything, so an earlier choice stays.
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
    // divisionClicked refills the list and clears the club text, so the name can be set only after
    // it. state_.clubText is set directly, without relying on setText to report a change through
    // textChanged.
    divisionClicked(club.division);
    front_.setText(kCombo1, club.name);
    state_.clubText = club.name;
}

void MainWindowFlow::showUndo() {
    front_.setEnabled(kUndo, !journal_.empty());
}

void MainWindowFlow::undoLastEdit() {
    // The question about a running game comes last, so it is not asked when there is nothing to
    // undo, and savedGame is known to be set when it is dereferenced.
    if (journal_.empty() || !state_.savedGame || !checkGameNotRunning()) {
        return;
    }
    // Taken before undoLast, since afterwards the newest edit may be another one or none.
    const std::string edit(journal_.newestEdit());
    const Result<EditJournal::Undo> undone = journal_.undoLast();
    showUndo();
    if (!undone) {
        front_.showMessage(fileErrorMessage(undone.failure()));
        return;
    }
    switch (*undone) {
        case EditJournal::Undo::Undone:
            front_.showMessage(Message::information(window_texts::kUndoTitle, undoneText(edit, journal_.size())));
            return;
        case EditJournal::Undo::ChangedSince:
            front_.showMessage(Message::exclamation(window_texts::kUndoTitle, window_texts::kChangedSinceText));
            return;
    }
}

void MainWindowFlow::backUpSavedGame() {
    if (!state_.savedGame) {
        return;
    }
    // The copy is of the file opened, read through the same handle: the
    // command line's --backup, without an edit after it.
    Result<SavedGameFile> opened = SavedGameFile::open(*state_.savedGame, AccessMode::DryRun);
    if (!opened) {
        front_.showMessage(fileErrorMessage(opened.failure()));
        return;
    }
    std::filesystem::path copy;
    // beforeCommit returns a callable that is run at once on the opened file. The copy's path
    // comes back through the lambda, so copy is used below only after the failure test.
    const Result<void> copied =
        BackupCopy::beforeCommit([&copy](const std::filesystem::path& made) { copy = made; })(*opened);
    (void)opened->close();
    if (!copied) {
        front_.showMessage(fileErrorMessage(copied.failure()));
        return;
    }
    std::string text(window_texts::kBackupText);
    text += '\r';
    text += pathText(copy);
    front_.showMessage(Message::information(window_texts::kBackupTitle, text));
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
    // The tip carries the whole path only when the label had to leave part of it out; otherwise an
    // empty string replaces the tip of an earlier game.
    front_.setToolTip(kLabel2, fitted.elided ? whole : std::string());
    front_.setVisible(kLabel1, true);
    front_.setVisible(kLabel2, true);
    front_.setEnabled(kBackup, true);
}

// Gives the chosen option the reverse of the others' colours, then offers that division's clubs.
// It serves the user's click and chooseManagedClub alike.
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
    // Cleared after setItems, so a text change reported while the list is filled cannot leave a
    // club chosen.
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

bool MainWindowFlow::checkGameNotRunning() {
    return mayEditWhileTheGameRuns(front_, running_, *state_.savedGame);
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
    // Asked after the club lookup, so an unknown club is refused without a question about the
    // running game.
    if (!checkGameNotRunning()) {
        return;
    }
    const auto confirm = [this] {
        return front_.showMessage(Message::yesNo(messages::kReminderTitle, messages::kReminderText));
    };
    // The edit gets confirm as a callback, so the reminder is asked from within the run.
    // recording() goes in with the edit and record() takes the outcome after it, failed or
    // declined ones included, so the two must stay in this order.
    const Result<EditOutcome> outcome = UnlimitedCashEdit::run(*state_.savedGame, *club, confirm, journal_.recording());
    journal_.record(editName(kUnlimitedCash), *state_.savedGame, outcome);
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
    if (!checkFileChosen() || !checkClubChosen() || !checkGameNotRunning()) {
        return;
    }
    // The dialog gets a pointer to journal_ for its own edits, so showUndo has to wait until
    // showModal is back.
    PlayersFrmFlow dialog(front_, *state_.savedGame, state_.clubText, &journal_);
    front_.showModal(dialog);
    showUndo();
}

// No club needs to be chosen here: the manager dialog gets just the path and the journal.
void MainWindowFlow::editManager() {
    if (!checkFileChosen() || !checkGameNotRunning()) {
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
