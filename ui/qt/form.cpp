#include "ui/qt/form.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "ui/centre_on_screen.h"
#include "ui/front.h"
#include "ui/qt/look.h"
#include "ui/qt/pictures.h"

namespace talvane::ui {
namespace {

// The club list's text box would take Ctrl+X as Cut and Ctrl+Z as its own
// undo; the window's "E&xit" and "&Undo Last Edit" keep their shortcuts there
// as everywhere else.
class MenuShortcutKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_X || key->key() == Qt::Key_Z) && key->modifiers() == Qt::ControlModifier) {
                // Not taken here: the shortcut goes to the menu.
                event->ignore();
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

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QWidget* makeControl(QWidget* client, const Control& control, FormFlow& flow) {
    const QString name = toQString(control.name);
    const QRect geometry = toQRect(control.rect);
    const QFont font = arialFont(control.font);
    const QString text = toQString(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::Button: {
            QPushButton* button = makeButton(client, name, geometry, text, font);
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
            auto* keeper = new MenuShortcutKeeper(combo);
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
                showPicture(*box, control.picture);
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
    if (!control.visible) {
        widget->hide();
    }
    return widget;
}

void makeControls(QWidget* client, const Form& form, FormFlow& flow) {
    QWidget* background = nullptr;
    for (const Control& control : form.controls) {
        QWidget* widget = makeControl(client, control, flow);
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

void describeWindow(QWidget& window, const Form& form) {
    window.setObjectName(toQString(form.name));
    window.setWindowTitle(toQString(form.caption));
    if (form.icon == PictureId::AppIcon) {
        window.setWindowIcon(appIcon());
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
        if (event->type() == QEvent::Show && centredFor_.isEmpty()) {
            centre();
            checksLeft_ = kFrameChecks;
            watch_->start();
        } else {
            recheck();
        }
    }
    return QObject::eventFilter(watched, event);
}

QSize Centring::outerSize() const {
    // While the window manager takes the window in, the frame can be reported
    // smaller than the window itself for a moment; such a frame is none.
    const QSize frame = window_.frameGeometry().size();
    const QSize inner = window_.size();
    return frame.width() >= inner.width() && frame.height() >= inner.height() ? frame : inner;
}

void Centring::recheck() {
    if (centredFor_.isEmpty() || checksLeft_ <= 0) {
        watch_->stop();
        return;
    }
    if (!done_) {
        if (outerSize() != centredFor_) {
            // The window manager has framed the window since.
            centre();
        }
        return;
    }
    // Framed and moved: a move made while the window system was still
    // taking in the frame can land the client area, not the frame, on the
    // spot; that (and only that, not a move by the user) is put right.
    if (corrections_ < 2 && window_.geometry().topLeft() == target_ && window_.frameGeometry().topLeft() != target_) {
        ++corrections_;
        window_.move(target_);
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
    // Before the window system has framed the window its frame is the window
    // itself.
    const QSize outer = outerSize();
    centredFor_ = outer;
    if (outer != window_.size()) {
        // Framed: this is where the window stays.
        done_ = true;
    }
    const Point at = centreOnScreen({area.x(), area.y(), area.width(), area.height()}, {outer.width(), outer.height()});
    target_ = QPoint(at.x, at.y);
    // move() places the frame's top-left corner.
    window_.move(target_);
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
    describeWindow(*this, form);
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
    // the client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    new Centring(*this);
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
