/*
 * Carries out on Qt widgets what a form flow asks for by name. Each form on screen has an entry in
 * open_ with its name, its window and the client widget that holds its controls; a call finds the
 * entry, then the child by object name, and casts it to the class it needs. Forms are entered
 * there before their flow loads, because loading may already set controls. Messages and dialogs
 * take the top entry's window as parent.
 */
#include "ui/qt/qt_front.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QProgressBar>
#include <algorithm>
#include <string>

#include "ui/qt/file_open_dialog.h"
#include "ui/qt/form.h"
#include "ui/qt/look.h"
#include "ui/qt/message_box.h"

namespace talvane::ui {
namespace {

QString toQString(std::string_view text) {
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

}  // namespace

QtFront::QtFront(LegacyRoots roots) : roots_(std::move(roots)) {}

QtFront::~QtFront() = default;

QMainWindow& QtFront::openMain(FormFlow& flow) {
    main_ = std::make_unique<FormWindow>(flow.form(), flow);
    open_.push(std::make_unique<OpenForm>(OpenForm{flow.form().name, main_.get(), main_->centralWidget()}));
    flow.load();
    return *main_;
}

QWidget* QtFront::widget(ControlRef control) {
    const OpenForm* form = open_.find(control.form);
    // The search goes through all descendants of the client widget, so a control may sit inside a
    // group. A form that is not open and a name that is not found are both reported below, and
    // callers still test the result for null.
    QWidget* found = form != nullptr ? form->client->findChild<QWidget*>(toQString(control.control)) : nullptr;
    if (found == nullptr) {
        unknownControl(control);
    }
    return found;
}

QWidget* QtFront::top() const {
    const OpenForm* form = open_.top();
    return form != nullptr ? form->window.data() : nullptr;
}

bool QtFront::showMessage(const Message& message) {
    return MessageBox::show(top(), message);
}

std::optional<std::filesystem::path> QtFront::askOpenFile(const FileRequest& request) {
    FileOpenDialog dialog;
    dialog.filters = nameFilters(request.filters);
    dialog.initialFolder = startFolder(toQString(request.initialFolder), roots_, QDir::homePath());
    dialog.showOpen(top());
    // An empty name after the dialog has closed means that no file was chosen.
    if (dialog.fileName.isEmpty()) {
        return std::nullopt;
    }
    return toFsPath(dialog.fileName);
}

void QtFront::showModal(FormFlow& flow) {
    // top() is asked before the dialog's own entry is pushed, so the parent is the form beneath
    // it.
    FormDialog dialog(top(), flow.form(), flow);
    const OpenForm& open = open_.push(std::make_unique<OpenForm>(OpenForm{flow.form().name, &dialog, &dialog}));
    flow.load();
    dialog.exec();
    // exec() returns once the dialog is finished. The entry points at a dialog on this stack
    // frame, so it has to go before the frame does.
    open_.remove(open);
}

void QtFront::close(std::string_view form) {
    OpenForm* open = open_.find(form);
    if (open == nullptr) {
        return;
    }
    // Set before the window is told to close: done() and close() act before they return, and what
    // they call already finds the flag set.
    open->closing = true;
    if (auto* dialog = qobject_cast<QDialog*>(open->window.data())) {
        // Ends the exec() that showModal() waits in; showModal() then removes the entry.
        dialog->done(QDialog::Accepted);
    } else {
        open->window->close();
    }
}

void QtFront::setText(ControlRef control, std::string_view text) {
    // A null target fails every cast below, as does a control of another class; both leave the
    // text unset.
    QWidget* target = widget(control);
    const QString qtext = toQString(text);
    if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(qtext);
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        combo->setEditText(qtext);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(qtext);
    }
}

void QtFront::setToolTip(ControlRef control, std::string_view text) {
    if (QWidget* target = widget(control)) {
        target->setToolTip(toQString(text));
    }
}

void QtFront::setVisible(ControlRef control, bool visible) {
    if (QWidget* target = widget(control)) {
        target->setVisible(visible);
    }
}

void QtFront::setChecked(ControlRef control, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget(control))) {
        button->setChecked(checked);
    }
}

void QtFront::setEnabled(ControlRef control, bool enabled) {
    // A menu item is an action of the window, not a widget.
    if (const OpenForm* form = open_.find(control.form); form != nullptr && form->window != nullptr) {
        // Actions are looked up first, since widget() would report a menu item's name as an
        // unknown control.
        if (auto* action = form->window->findChild<QAction*>(toQString(control.control))) {
            action->setEnabled(enabled);
            return;
        }
    }
    if (QWidget* target = widget(control)) {
        target->setEnabled(enabled);
    }
}

void QtFront::setMenuList(ControlRef control, std::span<const MenuEntry> entries) {
    const OpenForm* form = open_.find(control.form);
    // Only a FormWindow takes a menu list; for a dialog or a form that is not open the call does
    // nothing.
    if (auto* window = form != nullptr ? qobject_cast<FormWindow*>(form->window.data()) : nullptr) {
        window->setMenuList(control.control, entries);
    }
}

void QtFront::setColours(ControlRef control, Colour background, Colour text) {
    if (QWidget* target = widget(control)) {
        // The ui:: is needed: inside the class the member of the same name hides the free
        // function.
        ui::setColours(*target, toQColor(background), toQColor(text));
    }
}

void QtFront::setTextColour(ControlRef control, Colour text) {
    if (QWidget* target = widget(control)) {
        ui::setTextColour(*target, toQColor(text));
    }
}

void QtFront::setFormColour(std::string_view form, Colour background) {
    const OpenForm* open = open_.find(form);
    if (open == nullptr) {
        return;
    }
    QPalette palette = open->client->palette();
    // Only the Window role changes. Child controls without a Window colour of their own inherit it
    // through the palette.
    palette.setColor(QPalette::Window, toQColor(background));
    open->client->setPalette(palette);
    open->client->setAutoFillBackground(true);
}

void QtFront::setItems(ControlRef control, std::span<const std::string_view> items) {
    auto* combo = qobject_cast<QComboBox*>(widget(control));
    if (combo == nullptr) {
        return;
    }
    combo->clear();
    for (const std::string_view item : items) {
        // Qt makes the first item added to an empty box the current one; the steps after the loop
        // undo that.
        combo->addItem(toQString(item));
    }
    // Filling the list picks no entry.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

void QtFront::setRange(ControlRef control, int minimum, int maximum) {
    if (auto* bar = qobject_cast<QProgressBar*>(widget(control))) {
        bar->setRange(minimum, maximum);
    }
}

void QtFront::setValue(ControlRef control, int value) {
    auto* bar = qobject_cast<QProgressBar*>(widget(control));
    if (bar == nullptr) {
        return;
    }
    // The bar would repaint itself at once for some values; its painting is
    // left to here. The edit holds the thread and the flow paces the values,
    // so each is painted now.
    bar->setUpdatesEnabled(false);
    // QProgressBar ignores a value outside its range, which would leave the bar at its old place.
    // With a range of 0 to 100, 130 becomes 100 and the bar shows full.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    bar->setUpdatesEnabled(true);
    if (paintProgress_) {
        // repaint() paints before it returns, whereas update() would wait for an event loop that
        // the edit is holding up.
        bar->repaint();
    }
}

bool QtFront::loadPicture(ControlRef control, std::string_view windowsPath) {
    auto* label = qobject_cast<QLabel*>(widget(control));
    const QString file = locateWindowsPath(toQString(windowsPath), roots_);
    QPixmap pixmap;
    // The label is touched only after the file has loaded, so on failure it keeps what it showed
    // and the caller gets false.
    if (label == nullptr || file.isEmpty() || !pixmap.load(file)) {
        return false;
    }
    label->setPixmap(pixmap);
    return true;
}

int QtFront::textWidth(Font font, std::string_view text) const {
    // Measured in pixels with the font that arialFont() gives the controls, so the width matches
    // the text as drawn.
    return QFontMetrics(arialFont(font)).horizontalAdvance(toQString(text));
}

int QtFront::linesHeight(Font font, int lines) const {
    // Laid out as a label lays out its plain text.
    QStringList text;
    for (int i = 0; i < lines; ++i) {
        text.append(QStringLiteral("X"));
    }
    // Room of 65536 by 65536 pixels, so that the rectangle does not limit the layout. For three
    // lines the text is X, X and X joined by line feeds, and the height includes the spacing
    // between them.
    const QRect room(0, 0, 1 << 16, 1 << 16);
    return QFontMetrics(arialFont(font))
        .boundingRect(room, Qt::AlignLeft | Qt::AlignTop, text.join(QLatin1Char('\n')))
        .height();
}

}  // namespace talvane::ui
