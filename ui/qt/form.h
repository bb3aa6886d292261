// The program's dialogs: a fixed client area with a close box and no minimize
// or maximize button, modal, centred on the screen when first shown.
#pragma once

#include <QDialog>
#include <QSize>

namespace talvane::ui {

class Form : public QDialog {
    Q_OBJECT
public:
    Form(QWidget* parent, const char* name, const QString& caption, QSize clientSize);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool centred_ = false;
};

}  // namespace talvane::ui
