/*
 * Builds the fonts, colours and child controls that the Qt forms are made of. The make functions
 * give each control its object name, font and rectangle and hand it to the parent widget, which
 * owns and deletes it. The colour functions work on a copy of the widget's palette, so the roles
 * they leave out keep their values.
 */
#include "ui/qt/look.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace talvane::ui {

QFont arialFont(Font font) {
    QFont qfont(QString::fromLatin1(kFontFace.data(), static_cast<int>(kFontFace.size())));
    // The face from kFontFace comes first in the list; Qt goes on to Liberation Sans only when
    // that face is missing.
    qfont.setFamilies({qfont.family(), QStringLiteral("Liberation Sans")});
    qfont.setPixelSize(fontPixels(font.size));
    qfont.setBold(font.bold);
    qfont.setStyleHint(QFont::SansSerif);
    return qfont;
}

void setColours(QWidget& widget, const QColor& background, const QColor& text) {
    QPalette palette = widget.palette();
    // Buttons paint their background from Button, other widgets from Window.
    for (const auto role : {QPalette::Window, QPalette::Button}) {
        palette.setColor(role, background);
    }
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    widget.setPalette(palette);
    // A plain widget or label does not paint its palette's background by itself; without this the
    // new colour would not show.
    widget.setAutoFillBackground(true);
}

void setTextColour(QWidget& widget, const QColor& text) {
    QPalette palette = widget.palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, text);
    }
    widget.setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text, const QFont& font,
                  LabelFit fit) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    // The captions are plain text; spaces are kept as they are.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    label->setGeometry(geometry);
    switch (fit) {
        case LabelFit::WordWrap: label->setWordWrap(true); break;
        // adjustSize() measures the text in the current font, so it runs after setFont(),
        // setText() and setGeometry(); it replaces the width and height and keeps the top-left
        // corner.
        case LabelFit::ToText: label->adjustSize(); break;
        case LabelFit::Rectangle: break;
    }
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
                        const QFont& font) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(font);
    button->setGeometry(geometry);
    return button;
}

// The group itself draws nothing; its child controls still paint themselves.
void ControlGroup::paintEvent(QPaintEvent* /*event*/) {}

QLabel* makePictureBox(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* box = new QLabel(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // A picture smaller than the box sits in its top-left corner.
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return box;
}

}  // namespace talvane::ui
