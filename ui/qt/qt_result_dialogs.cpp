/*
 * Builds three small modal dialogs and gives each a function that creates it on the stack, runs it
 * and destroys it on return. The constructors place the controls at fixed positions and connect OK
 * to accept(), which ends exec(). The caller waits until then. The result of exec() is not read,
 * so closing the window in another way has the same effect as OK.
 */
#include "ui/qt/qt_result_dialogs.h"

#include <QLabel>
#include <QPushButton>

#include "core/messages.h"
#include "ui/qt/look.h"
#include "ui/qt/paths.h"
#include "ui/qt/pictures.h"

#ifndef TALVANE_VERSION
// Used when the build sets no version. A value from the build must be a quoted string literal too,
// because QStringLiteral below takes nothing else.
#define TALVANE_VERSION "1.0.0"
#endif

namespace talvane::ui {

// At 15 twips per pixel the form is 183 by 87 pixels. Both captions sit to the right of the
// picture, with OK beneath them.
SuccessFrm::SuccessFrm(QWidget* parent)
    : Form(parent, "SuccessFrm", QStringLiteral("Talvane"), QSize(twips(2745), twips(1305))) {
    const QFont bold = arialFont(ArialSize::Medium, true);
    Image1 = makePictureBox(this, "Image1", twipsRect(120, 120, 480, 480));
    showPicture(*Image1, Picture::Small);
    Label1 = makeLabel(this, "Label1", twipsRect(720, 240, 1875, 225), qs(messages::kSuccess), bold, LabelFit::ToText);
    Label2 = makeLabel(this, "Label2", twipsRect(840, 480, 1425, 225), qs(messages::kEnjoy), bold, LabelFit::ToText);
    Command1 = makeButton(this, "Command1", twipsRect(840, 840, 1095, 375), QStringLiteral("OK"), bold);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

// With one caption instead of two, OK moves up from 840 to 600 twips and the form is shorter to
// match.
CancelFrm::CancelFrm(QWidget* parent)
    : Form(parent, "CancelFrm", QStringLiteral("Talvane"), QSize(twips(2625), twips(1170))) {
    const QFont bold = arialFont(ArialSize::Medium, true);
    Image1 = makePictureBox(this, "Image1", twipsRect(120, 120, 480, 480));
    showPicture(*Image1, Picture::Small);
    Label1 =
        makeLabel(this, "Label1", twipsRect(840, 240, 1560, 225), qs(messages::kCancelled), bold, LabelFit::ToText);
    Command1 = makeButton(this, "Command1", twipsRect(840, 600, 1095, 375), QStringLiteral("OK"), bold);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

AboutEditorV1::AboutEditorV1(QWidget* parent)
    : Form(parent, "AboutEditorV1", QStringLiteral("About Talvane"), QSize(twips(4005), twips(2385))) {
    setWindowIcon(appIcon());
    const QFont bold = arialFont(ArialSize::Small, true);
    const QFont regular = arialFont(ArialSize::Small, false);
    Image1 = makePictureBox(this, "Image1", twipsRect(120, 120, 1500, 1500));
    showPicture(*Image1, Picture::About);
    // This caption is fixed text. TALVANE_VERSION reaches only the first of the lines below it.
    Label1 = makeLabel(this, "Label1", twipsRect(1800, 240, 2040, 210), QStringLiteral("Talvane Version 1.0"), bold,
                       LabelFit::ToText);
    // Credit and contact lines: the program, its version and its licence.
    const QString lines[] = {QStringLiteral("Talvane %1").arg(QStringLiteral(TALVANE_VERSION)),
                             QStringLiteral("Editor for Dugstone '97"), QStringLiteral("MIT licence, no warranty"),
                             QStringLiteral("Contact: Talvane issues")};
    // lines, labels and names run in parallel, and the loop count of 4 must match all three.
    QLabel** const labels[] = {&Label2, &Label3, &Label4, &Label5};
    const char* const names[] = {"Label2", "Label3", "Label4", "Label5"};
    // The 14 is in pixels and is added after the twips conversion. The labels are 14 pixels high,
    // so they follow each other without a gap: the fourth starts 42 pixels below the first.
    for (int i = 0; i < 4; ++i) {
        *labels[i] = makeLabel(this, names[i], QRect(twips(1800), twips(480) + 14 * i, twips(2070), 14), lines[i],
                               regular, LabelFit::ToText);
    }
    Command1 = makeButton(this, "Command1", twipsRect(1680, 1920, 975, 375), QStringLiteral("OK"), bold);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void showSuccess(QWidget* parent) {
    SuccessFrm dialog(parent);
    dialog.exec();
}

void showCancelled(QWidget* parent) {
    CancelFrm dialog(parent);
    dialog.exec();
}

void showAbout(QWidget* parent) {
    AboutEditorV1 dialog(parent);
    dialog.exec();
}

}  // namespace talvane::ui
