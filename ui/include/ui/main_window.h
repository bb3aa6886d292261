// The program's only top-level window, MainVerFrm: choose a saved game, a
// division and a club, and start one of the three edits.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/club_catalogue.h"
#include "core/saved_game_finder.h"
#include "ui/edit_journal.h"
#include "ui/forms.h"
#include "ui/front.h"
#include "ui/running_game_check.h"
#include "ui/saved_game_menu.h"

namespace talvane::ui {

namespace main_window {

inline constexpr std::string_view kName = "MainVerFrm";

// The background picture, on the current drive.
inline constexpr std::string_view kBackgroundPicture = "\\Program Files\\Talvane\\wallpapr1.bmp";
// Where the file-open dialog starts, and what it offers.
inline constexpr std::string_view kSavedGameFolder = "C:\\Program Files\\Quarrow\\Dugstone 97\\Tactics\\";
constexpr std::array kSavedGameFilters{FileFilter{"Dugstone 97 Saved Game (*.00*)", "*.00*"},
                                       FileFilter{"All Files (*.*)", "*.*"}};
constexpr FileRequest kSavedGameRequest{kSavedGameFilters, kSavedGameFolder};
// The saved games the dialog offers first are those the core looks for.
static_assert(kSavedGameFilters[0].pattern == kSavedGamePattern);

// The division buttons, as one group.
inline constexpr std::string_view kDivisionGroup = "Division";

constexpr std::array kControls{
    // The background lies behind everything and is clipped by the client area.
    Control{.kind = ControlKind::Picture,
            .name = "Image1",
            .rect = twipsRect(0, 0, 6420, 5970),
            .picture = PictureId::Background,
            .accessibleName = "Background"},
    Control{.kind = ControlKind::Picture,
            .name = "Image2",
            .rect = twipsRect(120, 120, 2250, 1200),
            .picture = PictureId::Logo,
            .accessibleName = "Logo"},
    Control{.kind = ControlKind::Picture,
            .name = "Image3",
            .rect = twipsRect(1200, 240, 5145, 330),
            .picture = PictureId::Title,
            .accessibleName = "Title"},
    Control{.kind = ControlKind::OptionButton,
            .name = "Option1",
            .rect = twipsRect(2640, 720, 1695, 255),
            .text = "Premier League",
            .background = kBlack,
            .foreground = kLavender,
            .accessibleName = "Premier League",
            .group = kDivisionGroup},
    Control{.kind = ControlKind::OptionButton,
            .name = "Option2",
            .rect = twipsRect(2640, 960, 1695, 255),
            .text = "First Division      ",
            .background = kBlack,
            .foreground = kLavender,
            .accessibleName = "First Division",
            .group = kDivisionGroup},
    Control{.kind = ControlKind::OptionButton,
            .name = "Option3",
            .rect = twipsRect(4320, 720, 1695, 255),
            .text = "Second Division",
            .background = kBlack,
            .foreground = kLavender,
            .accessibleName = "Second Division",
            .group = kDivisionGroup},
    Control{.kind = ControlKind::OptionButton,
            .name = "Option4",
            .rect = twipsRect(4320, 960, 1695, 255),
            .text = "Third Division    ",
            .background = kBlack,
            .foreground = kLavender,
            .accessibleName = "Third Division",
            .group = kDivisionGroup},
    Control{.kind = ControlKind::ComboBox,
            .name = "Combo1",
            .rect = twipsRect(2640, 1320, 2415, 330),
            .text = "Combo1",
            .background = kWhite,
            .foreground = kDeepBlue,
            .visible = false,
            .accessibleName = "Club"},
    Control{.kind = ControlKind::Label,
            .name = "Label1",
            .rect = twipsRect(120, 1560, 1905, 210),
            .text = "Saved Game Filename :",
            .visible = false,
            .transparent = true,
            .fit = LabelFit::ToText},
    // Two lines of the chosen saved game's path.
    Control{.kind = ControlKind::Label,
            .name = "Label2",
            .rect = twipsRect(120, 1800, 6135, 375),
            .text = "Label2",
            .font = kRegular,
            .visible = false,
            .transparent = true},
    Control{.kind = ControlKind::Button,
            .name = "Command1",
            .rect = twipsRect(120, 2160, 1455, 375),
            .text = "Unlimited Cash"},
    // The pound sign as UTF-8 bytes, whatever the compiler's character set.
    Control{.kind = ControlKind::Label,
            .name = "Label3",
            .rect = twipsRect(1680, 2160, 4455, 375),
            .text = "Edit your money to  have total cash of \xC2\xA3"
                    "1,966,080,000 !",
            .foreground = kRed,
            .transparent = true,
            .fit = LabelFit::WordWrap},
    Control{
        .kind = ControlKind::Button, .name = "Command2", .rect = twipsRect(120, 2640, 1455, 375), .text = "Super Team"},
    Control{.kind = ControlKind::Label,
            .name = "Label4",
            .rect = twipsRect(1680, 2640, 4335, 495),
            .text = "Edit the stats of your team  to have a team full with super players !",
            .foreground = kRed,
            .transparent = true,
            .fit = LabelFit::WordWrap},
    Control{.kind = ControlKind::Button,
            .name = "Command3",
            .rect = twipsRect(120, 3120, 1455, 375),
            .text = "Edit Manager"},
    Control{.kind = ControlKind::Label,
            .name = "Label5",
            .rect = twipsRect(1680, 3120, 4455, 495),
            .text = "Get a Managers rating of 10, Directors confidence of 10 and Supporters confidence of 10 ! ",
            .foreground = kRed,
            .transparent = true,
            .fit = LabelFit::WordWrap},
    Control{.kind = ControlKind::FileOpenDialog, .name = "CommonDialog1"},
};

// The menu items.
inline constexpr std::string_view kFileMenu = "mnuFile";
inline constexpr std::string_view kOpenItem = "mnuFileOpen";
inline constexpr std::string_view kSavedGameList = "mnuFileSaved";
inline constexpr std::string_view kBackupItem = "mnuFileBackup";
inline constexpr std::string_view kUndoItem = "mnuFileUndo";
inline constexpr std::string_view kExitItem = "mnuFileExit";
inline constexpr std::string_view kAboutItem = "mnuHlpAbout";

// The saved games found on this computer, newest first, each chosen by its
// place in the list.
constexpr std::array<std::string_view, 9> kSavedGameItems{
    "mnuFileSaved1", "mnuFileSaved2", "mnuFileSaved3", "mnuFileSaved4", "mnuFileSaved5",
    "mnuFileSaved6", "mnuFileSaved7", "mnuFileSaved8", "mnuFileSaved9",
};

constexpr std::array kFileItems{
    MenuItem{kOpenItem, "&Open Saved Game", "Ctrl+O"},
    MenuItem{.name = kSavedGameList, .list = kSavedGameItems},
    MenuItem{"mnuSeparatorUndo", "-", ""},
    // Nothing to copy until a saved game is chosen.
    MenuItem{kBackupItem, "&Back Up Saved Game", "", false},
    // Nothing to undo until an edit has written. In the club list's text
    // box, Ctrl+Z undoes the typing.
    MenuItem{kUndoItem, "&Undo Last Edit", "Ctrl+Z", false, true},
    MenuItem{"mnuSeparator", "-", ""},
    MenuItem{kExitItem, "E&xit", "Ctrl+X"},
};
constexpr std::array kHelpItems{
    MenuItem{kAboutItem, "&About Talvane ...", ""},
};
constexpr std::array kMenus{
    Menu{kFileMenu, "&File", kFileItems},
    Menu{"mnuHlp", "&Help", kHelpItems},
};

constexpr Form kForm{.name = kName,
                     .caption = "Dugstone '97 Ultimate Cheat Editor",
                     .clientSize = {checkedTwips(6315), checkedTwips(3900)},
                     .border = Border::FixedSingle,
                     .minimizeButton = true,
                     .inTaskbar = true,
                     .icon = PictureId::AppIcon,
                     // A saved game dropped on the window is opened.
                     .acceptsFiles = true,
                     .controls = kControls,
                     .menus = kMenus};

inline constexpr ControlRef kImage1{kName, "Image1"};
inline constexpr std::array<ControlRef, 4> kOptions{ControlRef{kName, "Option1"}, ControlRef{kName, "Option2"},
                                                    ControlRef{kName, "Option3"}, ControlRef{kName, "Option4"}};
inline constexpr ControlRef kCombo1{kName, "Combo1"};
inline constexpr ControlRef kLabel1{kName, "Label1"};
inline constexpr ControlRef kLabel2{kName, "Label2"};
inline constexpr ControlRef kUnlimitedCash{kName, "Command1"};
inline constexpr ControlRef kSuperTeam{kName, "Command2"};
inline constexpr ControlRef kEditManager{kName, "Command3"};
inline constexpr ControlRef kSavedGames{kName, kSavedGameList};
inline constexpr ControlRef kBackup{kName, kBackupItem};
inline constexpr ControlRef kUndo{kName, kUndoItem};

}  // namespace main_window

// The user's choices, as the main window holds them. They only grow: a
// chosen saved game stays chosen (a later choice replaces it), and the club
// list stays shown once a division was clicked.
struct MainWindowState {
    std::optional<std::filesystem::path> savedGame;
    // The division clicked last.
    std::optional<Division> division;
    // The club list's text; the list starts hidden with the text "Combo1".
    std::string clubText{"Combo1"};
    bool background = false;

    [[nodiscard]] bool clubListShown() const { return division.has_value(); }
};

class MainWindowFlow final : public FormFlow {
public:
    // savedGames: what the File menu offers; running: whether the game is
    // running from a saved game's folder.
    explicit MainWindowFlow(Front& front, SavedGameSource& savedGames = thisComputersSavedGames(),
                            RunningGameSource& running = thisComputersRunningGames());

    void load() override;
    void click(std::string_view control) override;
    void textChanged(std::string_view control, std::string_view text) override;
    void menuOpening(std::string_view menu) override;
    // One saved game dropped is opened as openGiven() opens it.
    void filesDropped(std::span<const std::filesystem::path> files) override;

    [[nodiscard]] const MainWindowState& state() const { return state_; }
    // The edits that can be undone, newest last.
    [[nodiscard]] std::size_t editsToUndo() const { return journal_.size(); }
    // The file layer the edits and undos open the saved game through (for
    // tests); the system's when not set.
    void openSavedGamesThrough(BackendOpener opener) { journal_.openThrough(std::move(opener)); }

    // The window's handlers.
    void openSavedGame();
    // Opens the saved game as the file dialog's choice would.
    void openPath(const std::filesystem::path& savedGame);
    // A saved game named on the command line or dropped on the window: one
    // that cannot be opened for reading as a saved game (missing, a folder,
    // unreadable) gets a message and leaves the window as it was; any other
    // is opened as openPath() opens it. Nothing is written.
    void openGiven(const std::filesystem::path& savedGame);
    // The File menu's saved games, made anew. Each keeps its number while the
    // window is open; those found since go after them, and those no longer
    // found leave the list.
    void listSavedGames();
    void savedGameChosen(std::size_t index);
    void undoLastEdit();
    // Copies the chosen saved game beside itself, as the command line's
    // --backup does, and says where the copy went.
    void backUpSavedGame();
    void divisionClicked(Division division);
    void unlimitedCash();
    void superTeam();
    void editManager();
    void exit();
    void about();

private:
    // The checks before an edit, in their order; false after a message.
    bool checkFileChosen();
    bool checkClubChosen();
    // Last, before the edit's reminder or dialog: false when the game runs
    // from the saved game's folder and the player would not edit all the same.
    bool checkGameNotRunning();
    void showSavedGame();
    // Chooses the club the saved game's manager runs, when there is one.
    void chooseManagedClub();
    void showUndo();

    Front& front_;
    SavedGameSource& savedGames_;
    RunningGameSource& running_;
    MainWindowState state_;
    EditJournal journal_;
    // What the menu lists now, in its order.
    struct ListedGame {
        std::filesystem::path path;
        bool openable = true;
    };
    std::vector<ListedGame> listed_;
};

}  // namespace talvane::ui
