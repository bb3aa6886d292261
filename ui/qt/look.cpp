#include "ui/qt/look.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace talvane::ui {

QFont arialFont(ArialSize size, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(size == ArialSize::Small ? 11 : 12);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void useArial(QWidget& widget, ArialSize size, bool bold) {
    widget.setFont(arialFont(size, bold));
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
    widget.setAutoFillBackground(true);
}

void setTextColour(QWidget& widget, const QColor& text) {
    QPalette palette = widget.palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, text);
    }
    widget.setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QFont& font,
                  LabelFit fit) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    // The captions are plain text; spaces are kept as they are.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    label->setGeometry(geometry);
    if (fit == LabelFit::WordWrap) {
        label->setWordWrap(true);
    } else {
        label->adjustSize();
    }
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                        const QFont& font) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(font);
    button->setGeometry(geometry);
    return button;
}

QLabel* makePictureBox(QWidget* parent, const char* name, const QRect& geometry) {
    auto* box = new QLabel(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return box;
}

}  // namespace talvane::ui
