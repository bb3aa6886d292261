#include "ui/qt/form.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "ui/centre_on_screen.h"
#include "ui/front.h"
#include "ui/qt/look.h"
#include "ui/qt/paths.h"
#include "ui/qt/pictures.h"

namespace talvane::ui {
namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The club list's text box would take every shortcut that a text box knows
// (Ctrl+X as Cut, Ctrl+Z as its own undo); the menu items' shortcuts go to
// the menu there as everywhere else, but those that the form leaves to a text
// box (MenuItem::textBoxFirst).
class MenuShortcutKeeper final : public QObject {
public:
    MenuShortcutKeeper(QObject* parent, const Form& form) : QObject(parent) {
        for (const Menu& menu : form.menus) {
            for (const MenuItem& item : menu.items) {
                if (!item.shortcut.empty() && !item.textBoxFirst) {
                    kept_.append(QKeySequence(toQString(item.shortcut)));
                }
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
            const QKeySequence pressed(key->keyCombination());
#else
            const QKeySequence pressed(key->key() | static_cast<int>(key->modifiers()));
#endif
            if (kept_.contains(pressed)) {
                // Not taken here: the shortcut goes to the menu.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QKeySequence> kept_;
};

// A push button takes Space; outside a dialog it would pass Return on. Return
// and Enter press the button that has the keyboard, on every form.
class ReturnPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QPushButton*>(watched);
            if (button != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (button->isEnabled()) {
                    button->click();
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QRect toQRect(const Rect& twips) {
    const Rect p = pixels(twips);
    return {p.left, p.top, p.width, p.height};
}

QWidget* makeControl(QWidget* client, const Control& control, const Form& form, FormFlow& flow) {
    const QString name = toQString(control.name);
    const QRect geometry = toQRect(control.rect);
    const QFont font = arialFont(control.font);
    const QString text = toQString(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::Button: {
            QPushButton* button = makeButton(client, name, geometry, text, font);
            button->installEventFilter(new ReturnPresses(button));
            QObject::connect(button, &QPushButton::clicked, client, [&flow, n = control.name] { flow.click(n); });
            widget = button;
            break;
        }
        case ControlKind::OptionButton: {
            auto* option = new QRadioButton(text, client);
            option->setObjectName(name);
            option->setGeometry(geometry);
            option->setFont(font);
            QObject::connect(option, &QRadioButton::clicked, client, [&flow, n = control.name] { flow.click(n); });
            widget = option;
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(client);
            combo->setObjectName(name);
            combo->setGeometry(geometry);
            combo->setFont(font);
            combo->setEditable(true);
            // Typed text stays the club text; it is never added to the list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setEditText(text);
            QPalette palette = combo->palette();
            if (control.background) {
                palette.setColor(QPalette::Base, toQColor(*control.background));
            }
            if (control.foreground) {
                palette.setColor(QPalette::Text, toQColor(*control.foreground));
            }
            combo->setPalette(palette);
            // The list and its text box both see the shortcut before the menu
            // does.
            auto* keeper = new MenuShortcutKeeper(combo, form);
            combo->installEventFilter(keeper);
            combo->lineEdit()->installEventFilter(keeper);
            QObject::connect(combo, &QComboBox::currentTextChanged, client,
                             [&flow, n = control.name](const QString& changed) {
                                 flow.textChanged(n, changed.toUtf8().toStdString());
                             });
            widget = combo;
            break;
        }
        case ControlKind::Label: {
            QLabel* label = makeLabel(client, name, geometry, text, font, control.fit);
            if (control.foreground) {
                setTextColour(*label, toQColor(*control.foreground));
            }
            widget = label;
            break;
        }
        case ControlKind::Picture: {
            QLabel* box = makePictureBox(client, name, geometry);
            if (isOwnPicture(control.picture)) {
                showPictureWhenPainted(*box, control.picture);
            }
            widget = box;
            break;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(client);
            bar->setObjectName(name);
            bar->setGeometry(geometry);
            bar->setTextVisible(false);
            bar->setValue(0);
            widget = bar;
            break;
        }
        case ControlKind::FileOpenDialog: return nullptr;
    }
    if (control.kind != ControlKind::ComboBox && control.background && control.foreground) {
        setColours(*widget, toQColor(*control.background), toQColor(*control.foreground));
    }
    if (!control.accessibleName.empty()) {
        widget->setAccessibleName(toQString(control.accessibleName));
    }
    if (!control.visible) {
        widget->hide();
    }
    return widget;
}

// The rectangle around a group's controls, in twips.
Rect groupRect(const Form& form, std::string_view group) {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool first = true;
    for (const Control& control : form.controls) {
        if (control.group != group) {
            continue;
        }
        const Rect& r = control.rect;
        left = first ? r.left : std::min(left, r.left);
        top = first ? r.top : std::min(top, r.top);
        right = first ? r.left + r.width : std::max(right, r.left + r.width);
        bottom = first ? r.top + r.height : std::max(bottom, r.top + r.height);
        first = false;
    }
    return {left, top, right - left, bottom - top};
}

void makeControls(QWidget* client, const Form& form, FormFlow& flow) {
    QWidget* background = nullptr;
    // A group's controls lie in a widget of their own that draws nothing, so
    // that a screen reader hears them as one group of that name.
    QWidget* group = nullptr;
    QPoint groupCorner;
    for (const Control& control : form.controls) {
        QWidget* parent = client;
        if (!control.group.empty()) {
            if (group == nullptr || group->objectName() != toQString(control.group)) {
                const QRect around = toQRect(groupRect(form, control.group));
                auto* box = new ControlGroup(client);
                box->setFlat(true);
                group = box;
                group->setObjectName(toQString(control.group));
                group->setAccessibleName(toQString(control.group));
                group->setGeometry(around);
                groupCorner = around.topLeft();
            }
            parent = group;
        }
        QWidget* widget = makeControl(parent, control, form, flow);
        if (widget != nullptr && parent != client) {
            widget->move(widget->pos() - groupCorner);
        }
        if (control.picture == PictureId::Background) {
            background = widget;
        }
    }
    // The background lies behind everything and is clipped by the client
    // area.
    if (background != nullptr) {
        background->lower();
    }
}

// Gives the main window its icon once it is first on screen. Reading the
// icon's rasters and handing every size of it to the window system is a good
// part of the window's start; the window shows sooner without it, and the
// icon follows at once.
class IconOnceOnScreen final : public QObject {
public:
    explicit IconOnceOnScreen(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && window_.windowHandle() != nullptr) {
            window_.windowHandle()->installEventFilter(this);
        } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose &&
                   window_.windowHandle()->isExposed()) {
            window_.removeEventFilter(this);
            watched->removeEventFilter(this);
            window_.setWindowIcon(appIcon());
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
};

enum class IconTime { AtOnce, OnceOnScreen };

void describeWindow(QWidget& window, const Form& form, IconTime when = IconTime::AtOnce) {
    window.setObjectName(toQString(form.name));
    window.setWindowTitle(toQString(form.caption));
    // A window without an icon of its own would show its owner's (or the
    // application's): only the forms that have the icon carry it.
    if (form.icon != PictureId::AppIcon) {
        window.setWindowIcon(QIcon());
    } else if (when == IconTime::AtOnce) {
        window.setWindowIcon(appIcon());
    } else {
        new IconOnceOnScreen(window);
    }
}

Qt::WindowFlags flagsOf(const Form& form, Qt::WindowFlags kind) {
    Qt::WindowFlags flags = kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (form.minimizeButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (form.maximizeButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

QSize clientSize(const Form& form) {
    return {pixels(form.clientSize.width), pixels(form.clientSize.height)};
}

}  // namespace

namespace {

constexpr int kFrameCheckInterval = 20;  // milliseconds
constexpr int kFrameChecks = 250;

}  // namespace

Centring::Centring(QWidget& window) : QObject(&window), window_(window), watch_(new QTimer(this)) {
    window.installEventFilter(this);
    watch_->setInterval(kFrameCheckInterval);
    connect(watch_, &QTimer::timeout, this, [this] {
        --checksLeft_;
        recheck();
    });
}

bool Centring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && checksLeft_ >= 0) {
        if (event->type() == QEvent::Show && !centred_) {
            centre();
            checksLeft_ = kFrameChecks;
            watch_->start();
        } else {
            recheck();
        }
    }
    return QObject::eventFilter(watched, event);
}

std::optional<QMargins> Centring::frame() const {
#ifdef TALVANE_QT_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // What the toolkit says of the frame can be wrong for a while after
        // the window manager took the window in: the window manager's own
        // word counts.
        return windowManagerFrame(window_);
    }
#endif
    const QRect outer = window_.frameGeometry();
    const QRect inner = window_.geometry();
    if (outer == inner || !outer.contains(inner)) {
        return std::nullopt;
    }
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void Centring::recheck() {
    if (!centred_ || checksLeft_ <= 0) {
        watch_->stop();
        return;
    }
    if (!done_) {
        if (frame() != centredFor_) {
            // The window manager has framed the window since.
            centre();
        }
        return;
    }
    // Framed and moved: a window manager still taking in the frame can put
    // the frame, not the window, on the spot; that (and only that, not a
    // move by the user) is put right.
    const QMargins m = centredFor_.value_or(QMargins());
    if (corrections_ < 2 && window_.geometry().topLeft() == target_ - QPoint(m.left(), m.top()) && !m.isNull()) {
        ++corrections_;
        window_.setGeometry(QRect(target_, window_.size()));
    }
}

void Centring::centre() {
    const QScreen* screen = window_.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    // Before the window manager has framed the window, the window stands
    // for its frame.
    const std::optional<QMargins> around = frame();
    centred_ = true;
    centredFor_ = around;
    if (around) {
        // Framed: this is where the window stays.
        done_ = true;
    }
    const QMargins m = around.value_or(QMargins());
    const QSize outer = window_.size().grownBy(m);
    const Point at = centreOnScreen({area.x(), area.y(), area.width(), area.height()}, {outer.width(), outer.height()});
    // The window itself goes inside the frame: its own position does not
    // hang on what the toolkit makes of the frame.
    target_ = QPoint(at.x + m.left(), at.y + m.top());
    window_.setGeometry(QRect(target_, window_.size()));
}

FormDialog::FormDialog(QWidget* parent, const Form& form, FormFlow& flow) : QDialog(parent, flagsOf(form, Qt::Dialog)) {
    describeWindow(*this, form);
    setFixedSize(clientSize(form));
    setModal(true);
    makeControls(this, form, flow);
    new Centring(*this);
}

FormWindow::FormWindow(const Form& form, FormFlow& flow)
    : QMainWindow(nullptr, flagsOf(form, Qt::Window)), form_(form), flow_(flow) {
    describeWindow(*this, form, IconTime::OnceOnScreen);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(clientSize(form));
    setCentralWidget(client);
    makeControls(client, form, flow);

    for (const Menu& menu : form.menus) {
        QMenu* qmenu = menuBar()->addMenu(toQString(menu.text));
        qmenu->setObjectName(toQString(menu.name));
        connect(qmenu, &QMenu::aboutToShow, this, [&flow, n = menu.name] { flow.menuOpening(n); });
        for (const MenuItem& item : menu.items) {
            if (item.isList()) {
                // Where the list's entries go: an action that is never shown.
                QAction* marker = qmenu->addSeparator();
                marker->setObjectName(toQString(item.name));
                marker->setVisible(false);
                // Each entry's tip is its help.
                qmenu->setToolTipsVisible(true);
                continue;
            }
            QAction* action = item.separator() ? qmenu->addSeparator() : qmenu->addAction(toQString(item.text));
            action->setObjectName(toQString(item.name));
            if (!item.shortcut.empty()) {
                action->setShortcut(QKeySequence(toQString(item.shortcut)));
            }
            action->setEnabled(item.enabled);
            if (!item.separator()) {
                connect(action, &QAction::triggered, this, [&flow, n = item.name] { flow.click(n); });
            }
        }
    }
    // The client area keeps its size; the window is exactly the menu bar and
    // the client area. The size is settled now, so that the window is made
    // at it: a window manager that places a new window by its own rule
    // places it by its real size, not by the toolkit's default one.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    setAcceptDrops(form.acceptsFiles);
    new Centring(*this);
}

namespace {

// The files a drag carries, when it carries files of this computer alone.
std::vector<std::filesystem::path> droppedFiles(const QMimeData* data) {
    std::vector<std::filesystem::path> files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        files.push_back(toFsPath(url.toLocalFile()));
    }
    return files;
}

}  // namespace

void FormWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void FormWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::filesystem::path> files = droppedFiles(event->mimeData());
    if (files.empty()) {
        return;
    }
    event->acceptProposedAction();
    flow_.filesDropped(files);
}

void FormWindow::setMenuList(std::string_view list, std::span<const MenuEntry> entries) {
    const MenuItem* item = nullptr;
    for (const Menu& menu : form_.menus) {
        for (const MenuItem& candidate : menu.items) {
            if (candidate.isList() && candidate.name == list) {
                item = &candidate;
            }
        }
    }
    auto* marker = findChild<QAction*>(toQString(list));
    if (item == nullptr || marker == nullptr) {
        return;
    }
    QMenu* menu = nullptr;
    for (QMenu* candidate : findChildren<QMenu*>()) {
        if (candidate->actions().contains(marker)) {
            menu = candidate;
        }
    }
    if (menu == nullptr) {
        return;
    }
    for (const std::string_view name : item->list) {
        delete menu->findChild<QAction*>(toQString(name), Qt::FindDirectChildrenOnly);
    }
    for (std::size_t i = 0; i < entries.size() && i < item->list.size(); ++i) {
        auto* action = new QAction(toQString(entries[i].text), menu);
        action->setObjectName(toQString(item->list[i]));
        action->setToolTip(toQString(entries[i].tip));
        action->setStatusTip(toQString(entries[i].tip));
        action->setEnabled(entries[i].enabled);
        connect(action, &QAction::triggered, this, [this, n = item->list[i]] { flow_.click(n); });
        menu->insertAction(marker, action);
    }
}

}  // namespace talvane::ui
