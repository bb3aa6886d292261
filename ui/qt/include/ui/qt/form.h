// Drawing a form's data with Qt Widgets.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include <span>
#include <string_view>

#include "ui/forms.h"
#include "ui/front.h"

namespace talvane::ui {

// Moves the window so that its outer rectangle (frame, caption and menu bar
// included) lies in the middle of its screen. A window manager frames a new
// window only once it is shown; until then the window's own rectangle stands
// for it, and the window is centred again as soon as its frame is known (or
// left where it is when no frame appears within five seconds).
class Centring : public QObject {
public:
    explicit Centring(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();
    // The window's outer size: its frame's, once the frame is known.
    [[nodiscard]] QSize outerSize() const;
    // Looks again whether the frame is known yet.
    void recheck();

    QWidget& window_;
    // The frame's size is only known when asked for: it is looked at a while
    // after showing, whatever events come.
    QTimer* watch_;
    int checksLeft_ = 0;
    // The outer size the window was last centred for; empty before the first
    // showing.
    QSize centredFor_;
    // Where the frame's top-left corner was sent.
    QPoint target_;
    // Framed and centred.
    bool done_ = false;
    int corrections_ = 0;
};

// A dialog: a fixed client area with a close box and no minimize or maximize
// button, modal, centred on the screen when first shown.
class FormDialog final : public QDialog {
    Q_OBJECT
public:
    FormDialog(QWidget* parent, const Form& form, FormFlow& flow);
};

// The top-level window: menus from the form's data above a fixed client
// area.
class FormWindow final : public QMainWindow {
    Q_OBJECT
public:
    FormWindow(const Form& form, FormFlow& flow);

    // Puts the entries where the menu list of this name stands, in place of
    // those it held.
    void setMenuList(std::string_view list, std::span<const MenuEntry> entries);

private:
    const Form& form_;
    FormFlow& flow_;
};

}  // namespace talvane::ui
