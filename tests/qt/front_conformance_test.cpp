// The conformance cases over the Qt front: the program's own window and
// dialogs, offscreen, played through the widgets a user would use (mouse
// clicks on buttons and menus, keys in the club list, drops), and read back
// from them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "conformance/front_driver.h"
#include "qt_test_support.h"
#include "ui/qt/paths.h"
#include "ui/qt/qt_front.h"

namespace talvane::ui::conformance {
namespace {

using test::FileNameAnswerer;
using test::MessageRecorder;
using test::ModalWatcher;

// The length is passed along because a string_view need not end in a null character. An empty view
// gives an empty string.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Plays a case by names. Each call finds the form among the visible top-level windows and then the
// control by its object name, so nothing is cached between calls and a closed form is noticed at
// once. openMain comes first, and answers and modal actions are registered before the click that
// needs them. A name that cannot be resolved throws std::logic_error in most calls; a window,
// popup or menu that does not appear in time throws std::runtime_error.
class QtFrontDriver final : public FrontDriver {
public:
    // No background picture and no Wine folders: the window as on a bare
    // system.
    QtFrontDriver() : front_(LegacyRoots{}) {}

    void openMain(SavedGameSource& savedGames, RunningGameSource& running) override {
        // The flow is built first because the window is opened on it.
        flow_ = std::make_unique<MainWindowFlow>(front_, savedGames, running);
        window_ = &front_.openMain(*flow_);
        window_->show();
        // Waiting matters because openForm finds only visible windows and clicks need laid-out
        // geometry.
        if (!QTest::qWaitForWindowExposed(window_)) {
            throw std::runtime_error("the main window is not shown");
        }
    }
    // Valid only after openMain; before that there is no flow to refer to.
    [[nodiscard]] const MainWindowFlow& flow() const override { return *flow_; }

    void click(ControlRef control) override {
        QWidget& form = formWindow(control.form);
        // Menu items are tried first: they are QActions, not widgets, so child() would throw for
        // them. For mnuFileExit this finds mnuFile, drops it down and clicks the entry there.
        if (QMenu* menu = menuHolding(form, control.control)) {
            chooseFromMenu(form, *menu, control.control);
            return;
        }
        QWidget& widget = child(form, control.control);
        // QTest would deliver the click to a hidden widget too, which no user could do. A hidden
        // control is therefore left alone without an error, while a name that does not exist has
        // already thrown in child().
        if (widget.isVisible()) {
            QTest::mouseClick(&widget, Qt::LeftButton);
        }
    }
    void type(ControlRef control, std::string_view text) override {
        auto* combo = qobject_cast<QComboBox*>(&child(formWindow(control.form), control.control));
        // A control of another type casts to null, and a combo box that is not editable has no
        // line edit. Both end here.
        if (combo == nullptr || combo->lineEdit() == nullptr) {
            throw std::logic_error(std::string(control.control) + " is no editable list");
        }
        QLineEdit* edit = combo->lineEdit();
        // Select all and Delete clear the old text by keys, so the new text replaces it. Real key
        // events make the line edit report user edits, which setText would not do.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, toQString(text));
    }
    void pick(ControlRef control, std::string_view item) override {
        auto* combo = qobject_cast<QComboBox*>(&child(formWindow(control.form), control.control));
        // -1 stands both for a control that is no combo box and for an entry that is missing, so
        // the check below covers the two. The match is on the whole text.
        const int index = combo != nullptr ? combo->findText(toQString(item), Qt::MatchExactly) : -1;
        if (index < 0) {
            throw std::logic_error("no entry " + std::string(item) + " in " + std::string(control.control));
        }
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        if (!test::waitFor([view] { return view->isVisible(); })) {
            throw std::runtime_error("the club list does not drop down");
        }
        const QModelIndex entry = combo->model()->index(index, combo->modelColumn());
        // An entry scrolled out of view has its rectangle outside the viewport, and a click at its
        // centre would miss. The rectangle is therefore read after scrolling.
        view->scrollTo(entry);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
        // Lets the popup close before the case goes on. The result is not checked, so pick returns
        // after the wait either way.
        test::waitFor([view] { return !view->isVisible(); });
    }
    void openMenu(ControlRef menu) override {
        // Dropping the menu is what makes the list of saved games. Hiding it again chooses nothing
        // and leaves the entries for menuList to read.
        QMenu& dropped = dropDown(formWindow(menu.form), menu.control);
        dropped.hide();
    }
    void drop(std::string_view form, std::span<const std::filesystem::path> files) override {
        QWidget& window = formWindow(form);
        QList<QUrl> urls;
        for (const std::filesystem::path& file : files) {
            urls.append(QUrl::fromLocalFile(fromFsPath(file)));
        }
        // Whether the window took the drop is not reported; a case sees it from what the window
        // shows afterwards.
        test::drop(window, urls);
    }
    void closeBox(std::string_view form) override { formWindow(form).close(); }

    void answer(bool yes) override { messages_.answers.push_back(yes); }
    void answerFileDialog(std::optional<std::filesystem::path> file) override {
        // No file becomes a null QString, which is how Qt's file dialog functions report Cancel.
        files_.names.push_back(file ? fromFsPath(*file) : QString());
    }
    void on(std::string_view form, ModalAction action) override {
        watcher_.on(toQString(form), [this, action = std::move(action)](QWidget& dialog) {
            // The action may close the dialog and have it deleted, so it is watched through a
            // QPointer, which turns null then instead of dangling.
            QPointer<QWidget> shown(&dialog);
            action(*this);
            // A dialog the action left open is closed here; otherwise the click that opened it
            // would go on waiting in the modal loop.
            if (shown && shown->isVisible()) {
                shown->close();
            }
        });
    }

    [[nodiscard]] std::string text(ControlRef control) const override {
        QWidget& form = formWindow(control.form);
        // Menu items come first, as in click. Their text keeps the access key mark, so mnuFileUndo
        // reads "&Undo Last Edit".
        if (const auto* action = form.findChild<QAction*>(toQString(control.control))) {
            return toUtf8(action->text());
        }
        QWidget& widget = child(form, control.control);
        if (const auto* label = qobject_cast<QLabel*>(&widget)) {
            return toUtf8(label->text());
        }
        if (const auto* combo = qobject_cast<QComboBox*>(&widget)) {
            return toUtf8(combo->currentText());
        }
        if (const auto* button = qobject_cast<QAbstractButton*>(&widget)) {
            return toUtf8(button->text());
        }
        throw std::logic_error(std::string(control.control) + " shows no text");
    }
    [[nodiscard]] std::string toolTip(ControlRef control) const override {
        return toUtf8(child(formWindow(control.form), control.control).toolTip());
    }
    [[nodiscard]] bool visible(ControlRef control) const override {
        QWidget& form = formWindow(control.form);
        // Asks whether the control, or a parent between it and the form, is hidden. Only widgets
        // are looked up, so unlike text and enabled this throws for a menu item.
        return child(form, control.control).isVisibleTo(&form);
    }
    [[nodiscard]] bool enabled(ControlRef control) const override {
        QWidget& form = formWindow(control.form);
        if (const auto* action = form.findChild<QAction*>(toQString(control.control))) {
            return action->isEnabled();
        }
        return child(form, control.control).isEnabled();
    }
    [[nodiscard]] bool checked(ControlRef control) const override {
        const auto* button = qobject_cast<QAbstractButton*>(&child(formWindow(control.form), control.control));
        // A control that is no button counts as unchecked rather than as an error.
        return button != nullptr && button->isChecked();
    }
    [[nodiscard]] std::vector<std::string> items(ControlRef control) const override {
        const auto* combo = qobject_cast<QComboBox*>(&child(formWindow(control.form), control.control));
        std::vector<std::string> entries;
        // The null test sits in the loop condition, so a control that is no combo box yields an
        // empty list.
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
            entries.push_back(toUtf8(combo->itemText(i)));
        }
        return entries;
    }
    [[nodiscard]] int progress(ControlRef control) const override {
        // The form must still be on screen, but the bar itself may be hidden, since child() finds
        // hidden controls too.
        const auto* bar = qobject_cast<QProgressBar*>(&child(formWindow(control.form), control.control));
        if (bar == nullptr) {
            throw std::logic_error(std::string(control.control) + " is no progress bar");
        }
        return bar->value();
    }
    [[nodiscard]] std::vector<MenuEntry> menuList(ControlRef list) const override {
        QWidget& form = formWindow(list.form);
        const MenuItem* item = listItem(list.control);
        QMenu* menu = menuHolding(form, list.control);
        if (item == nullptr || menu == nullptr) {
            throw std::logic_error("no menu list " + std::string(list.control));
        }
        std::vector<MenuEntry> entries;
        for (const QAction* action : menu->actions()) {
            // The menu also holds its fixed items and separators. Only actions named in the form's
            // list are kept, in menu order; the status tip of a saved game's entry is its path.
            if (std::ranges::find(item->list, toUtf8(action->objectName())) != item->list.end()) {
                entries.push_back({toUtf8(action->text()), toUtf8(action->statusTip()), action->isEnabled()});
            }
        }
        return entries;
    }
    [[nodiscard]] std::vector<Message> messages() const override {
        std::vector<Message> shown;
        for (const test::ShownMessage& m : messages_.shown) {
            shown.push_back({m.kind, toUtf8(m.title), toUtf8(m.text)});
        }
        return shown;
    }
    [[nodiscard]] int fileDialogs() const override { return files_.asked; }
    [[nodiscard]] std::vector<std::string> formsShown() const override {
        std::vector<std::string> shown;
        for (const QString& name : watcher_.seen) {
            shown.push_back(toUtf8(name));
        }
        return shown;
    }
    [[nodiscard]] bool isOpen(std::string_view form) const override { return openForm(form) != nullptr; }

private:
    // The shown top-level window of the form, the newest first.
    [[nodiscard]] QWidget* openForm(std::string_view form) const {
        const QString name = toQString(form);
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            // The visibility test keeps out a hidden window that still exists under the same name.
            if ((*it)->objectName() == name && (*it)->isVisible()) {
                return *it;
            }
        }
        return nullptr;
    }
    [[nodiscard]] QWidget& formWindow(std::string_view form) const {
        QWidget* window = openForm(form);
        if (window == nullptr) {
            throw std::logic_error("no open form " + std::string(form));
        }
        return *window;
    }
    [[nodiscard]] static QWidget& child(QWidget& form, std::string_view name) {
        // The search goes through all levels, so the division buttons are found inside their
        // group.
        auto* found = form.findChild<QWidget*>(toQString(name));
        if (found == nullptr) {
            throw std::logic_error("no control " + std::string(name) + " on " + toUtf8(form.objectName()));
        }
        return *found;
    }
    // The menu list of this name on the main window.
    [[nodiscard]] static const MenuItem* listItem(std::string_view name) {
        for (const Menu& menu : main_window::kForm.menus) {
            for (const MenuItem& item : menu.items) {
                if (item.isList() && item.name == name) {
                    return &item;
                }
            }
        }
        return nullptr;
    }
    // The form's menu that has an item (or the list of items) of this name.
    [[nodiscard]] static QMenu* menuHolding(QWidget& form, std::string_view name) {
        auto* window = qobject_cast<QMainWindow*>(&form);
        // A dialog has no menus here; null sends click on to the ordinary widgets.
        if (window == nullptr) {
            return nullptr;
        }
        for (const Menu& menu : main_window::kForm.menus) {
            for (const MenuItem& item : menu.items) {
                // A list matches by its own name, which menuList relies on, and by the name of one
                // of its entries, which click needs.
                if (item.name == name || std::ranges::find(item.list, name) != item.list.end()) {
                    return window->findChild<QMenu*>(toQString(menu.name));
                }
            }
        }
        return nullptr;
    }
    // Clicks the menu's title on the menu bar; the menu, dropped down.
    static QMenu& dropDown(QWidget& form, std::string_view name) {
        auto* window = qobject_cast<QMainWindow*>(&form);
        QMenu* menu = window != nullptr ? window->findChild<QMenu*>(toQString(name)) : nullptr;
        if (menu == nullptr) {
            throw std::logic_error("no menu " + std::string(name));
        }
        QMenuBar* bar = window->menuBar();
        // The title's rectangle is in the menu bar's coordinates, so the click goes to the bar and
        // not to the menu.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        if (!test::waitFor([menu] { return menu->isVisible(); })) {
            throw std::runtime_error("the menu does not drop down");
        }
        return *menu;
    }
    // Drops the menu down and clicks the item; an item that is not there,
    // or disabled, leaves the menu to be closed.
    static void chooseFromMenu(QWidget& form, QMenu& menu, std::string_view item) {
        // The menu is dropped before the item is looked up, because entries may be made only as it
        // opens. An earlier lookup could miss them.
        dropDown(form, toUtf8(menu.objectName()));
        QAction* action = nullptr;
        for (QAction* candidate : menu.actions()) {
            if (candidate->objectName() == toQString(item) && candidate->isVisible()) {
                action = candidate;
            }
        }
        if (action == nullptr || !action->isEnabled()) {
            menu.hide();
            return;
        }
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    }

    std::unique_ptr<MainWindowFlow> flow_;
    // Destroyed before the flow its window calls.
    QtFront front_;
    // Used only inside openMain; later calls find the window by its form name.
    QMainWindow* window_ = nullptr;
    // This and the two members below are in place for the driver's whole life, and go before
    // front_ does.
    MessageRecorder messages_;
    FileNameAnswerer files_;
    ModalWatcher watcher_;
};

}  // namespace

// Needs the QApplication made in main, since Qt cannot create widgets without one.
std::unique_ptr<FrontDriver> makeFrontDriver() {
    return std::make_unique<QtFrontDriver>();
}

}  // namespace talvane::ui::conformance

int main(int argc, char** argv) {
    // Offscreen unless told otherwise, also when CTest lists the cases.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // Has to happen before the QApplication is constructed, which is when Qt picks its
        // platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Takes out the arguments Qt knows and lowers argc, so GoogleTest then parses what is left.
    QApplication app(argc, argv);
    // Exit closes the main window of each case; the cases go on.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
