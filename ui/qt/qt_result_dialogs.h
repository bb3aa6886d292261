// The dialogs that end an edit ("File edit is successful.", "File edit
// cancelled.") and the About box.
#pragma once

#include "ui/qt/form.h"

class QLabel;
class QPushButton;

namespace talvane::ui {

// Shown after an edit that wrote to the saved game.
class SuccessFrm : public Form {
    Q_OBJECT
public:
    explicit SuccessFrm(QWidget* parent);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Command1;
};

// Shown after the user backed out of an edit.
class CancelFrm : public Form {
    Q_OBJECT
public:
    explicit CancelFrm(QWidget* parent);

    QLabel* Image1;
    QLabel* Label1;
    QPushButton* Command1;
};

class AboutEditorV1 : public Form {
    Q_OBJECT
public:
    explicit AboutEditorV1(QWidget* parent);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Command1;
};

// Each is created when it opens and destroyed when it closes.
void showSuccess(QWidget* parent);
void showCancelled(QWidget* parent);
void showAbout(QWidget* parent);

}  // namespace talvane::ui
