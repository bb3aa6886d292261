#include "ui/qt/form.h"

#include "ui/qt/qt_centre_on_screen.h"

namespace talvane::ui {

Form::Form(QWidget* parent, const char* name, const QString& caption, QSize clientSize)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setModal(true);
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!centred_) {
        centred_ = true;
        centreOnScreen(*this);
    }
}

}  // namespace talvane::ui
