// Fonts, colours and controls of the forms in Qt's terms.
#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QString>

#include "ui/forms.h"

class QPushButton;
class QWidget;

namespace talvane::ui {

// "Arial" at the font's size. The size is given in pixels (11 and 12 at 96
// dots per inch) so that text keeps its place in the twips layout whatever
// the screen's resolution. Liberation Sans, whose letters are as wide as
// Arial's, stands in where Arial is not installed.
QFont arialFont(Font font);

inline QColor toQColor(Colour colour) {
    return {colour.red, colour.green, colour.blue};
}

// Foreground and background of a control, set on every palette role that a
// style may paint the control with.
void setColours(QWidget& widget, const QColor& background, const QColor& text);
// Text colour only; the control stays transparent.
void setTextColour(QWidget& widget, const QColor& text);

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text, const QFont& font,
                  LabelFit fit);
QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
                        const QFont& font);
// A named group of a form's controls, that a screen reader hears as one
// group of its name (a group box's role); it draws nothing.
class ControlGroup final : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label that shows one of the program's pictures at the rectangle's size.
QLabel* makePictureBox(QWidget* parent, const QString& name, const QRect& geometry);

}  // namespace talvane::ui
