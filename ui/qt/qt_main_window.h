// The program's only top-level window: choose a saved game, a division and a
// club, and start one of the three edits.
#pragma once

#include <QMainWindow>
#include <QString>

#include "core/club_catalogue.h"
#include "ui/qt/paths.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace talvane::ui {

class FileOpenDialog;

class MainVerFrm : public QMainWindow {
    Q_OBJECT
public:
    // roots tells where the fixed Windows paths of the window lead.
    explicit MainVerFrm(const LegacyRoots& roots = LegacyRoots::ofThisSystem(), QWidget* parent = nullptr);

    QLabel* Image1;  // background picture
    QLabel* Image2;  // logo
    QLabel* Image3;  // title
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
    QPushButton* Command1;  // "Unlimited Cash"
    QPushButton* Command2;  // "Super Team"
    QPushButton* Command3;  // "Edit Manager"
    FileOpenDialog* CommonDialog1;

    QMenu* mnuFile;
    QAction* mnuFileOpen;
    QAction* mnuSeparator;
    QAction* mnuFileExit;
    QMenu* mnuHlp;
    QAction* mnuHlpAbout;

    // The chosen saved game: Label2's caption, once Label2 is shown.
    [[nodiscard]] bool fileChosen() const;
    [[nodiscard]] QString savedGame() const;
    // Whether the background picture was found and loaded.
    [[nodiscard]] bool hasBackground() const { return hasBackground_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadBackground(const QString& picture);
    void openSavedGame();
    void divisionClicked(Division division);
    void unlimitedCash();
    void superTeam();
    void editManager();
    // The checks before an edit, in their order; false after a message.
    bool checkFileChosen();
    bool checkClubChosen();

    bool hasBackground_ = false;
    bool centred_ = false;
};

}  // namespace talvane::ui
