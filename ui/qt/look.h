// Measures, fonts and colours shared by the windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QWidget;

namespace talvane::ui {

// The forms are laid out in twips (1/1440 inch); on a 96 dots-per-inch screen
// a logical pixel is 15 twips, and every measure of the forms divides evenly.
consteval int twips(int value) {
    if (value % 15 != 0) {
        throw "a measure that is not a whole number of pixels";
    }
    return value / 15;
}

// A rectangle from left, top, width and height in twips.
consteval QRect twipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

// "Arial" at 8.25 or 9 points. The size is given in pixels (11 and 12 at 96
// dots per inch) so that text keeps its place in the twips layout whatever
// the screen's resolution. Liberation Sans, whose letters are as wide as
// Arial's, stands in where Arial is not installed.
enum class ArialSize { Small /* 8.25 pt */, Medium /* 9 pt */ };
QFont arialFont(ArialSize size, bool bold);

// Sets a widget's font, as the forms give it.
void useArial(QWidget& widget, ArialSize size, bool bold);

// The colours of the forms.
inline const QColor kLavender{192, 192, 255};
inline const QColor kDeepBlue{0, 0, 192};
inline const QColor kRed{255, 0, 0};
// Behind the main window's controls when its background picture is missing.
inline const QColor kNightBlue{12, 16, 40};

// Foreground and background of a control, set on every palette role that a
// style may paint the control with.
void setColours(QWidget& widget, const QColor& background, const QColor& text);
// Text colour only; the control stays transparent.
void setTextColour(QWidget& widget, const QColor& text);

}  // namespace talvane::ui

class QLabel;
class QPushButton;
class QString;

namespace talvane::ui {

// How a label takes its size: the form's rectangle, wrapping words within
// it, or the size of its text (the rectangle's top-left corner kept).
enum class LabelFit { WordWrap, ToText };

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QFont& font,
                  LabelFit fit);
QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                        const QFont& font);
// A label that shows one of the program's pictures at the rectangle's size.
QLabel* makePictureBox(QWidget* parent, const char* name, const QRect& geometry);

}  // namespace talvane::ui
