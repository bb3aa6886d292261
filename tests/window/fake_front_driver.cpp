// The conformance cases over the fake front: the user's actions reach the
// flows as a front hands them on, and what the user sees is what the flows
// set on the fake's controls.
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "conformance/front_driver.h"
#include "fake_front.h"

namespace talvane::ui::conformance {
namespace {

using testing::ControlState;
using testing::FakeFront;

// Plays each user action in two steps: it first changes the fake's controls as a toolkit would,
// then calls the flow's handler, which sets further controls through the front. Reads go straight
// to the fake's records. openMain() must come first, as flow_ is empty until then.
class FakeFrontDriver final : public FrontDriver {
public:
    void openMain(SavedGameSource& savedGames, RunningGameSource& running) override {
        // The flow is held here because the front keeps only a pointer to it, which has to stay
        // valid as long as the window's record.
        flow_ = std::make_unique<MainWindowFlow>(front_, savedGames, running);
        front_.openMain(*flow_);
    }
    [[nodiscard]] const MainWindowFlow& flow() const override { return *flow_; }

    void click(ControlRef control) override {
        FormFlow& flow = flowOf(control.form);
        if (const auto menu = menuOf(flow.form(), control.control)) {
            // Chosen through its menu, as the user would.
            flow.menuOpening(menu->name);
            // A click on an item that is disabled or not filled is dropped silently, as the user
            // could not make it.
            if (!menuItemShown(*menu, control)) {
                return;
            }
        } else {
            const ControlState& state = front_.control(control.form, control.control);
            // Hidden and disabled controls take no clicks, and the option buttons keep their
            // ticks.
            if (!state.visible || !state.enabled) {
                return;
            }
            tickIfOptionButton(flow.form(), control);
        }
        flow.click(control.control);
    }
    void type(ControlRef control, std::string_view text) override {
        FormFlow& flow = flowOf(control.form);
        // The text is set before the handler runs, so a flow that sets the text in response has
        // the last word.
        front_.setText(control, text);
        flow.textChanged(control.control, text);
    }
    void pick(ControlRef control, std::string_view item) override {
        FormFlow& flow = flowOf(control.form);
        const std::vector<std::string>& items = front_.control(control.form, control.control).items;
        // Picking something that is not listed is a mistake in the test, so it throws instead of
        // being ignored like a click on a disabled control.
        if (std::ranges::find(items, item) == items.end()) {
            throw std::logic_error("no entry " + std::string(item) + " in " + std::string(control.control));
        }
        front_.setText(control, item);
        flow.textChanged(control.control, item);
    }
    // The fake keeps no state for a dropped-down menu, so there is nothing to close afterwards.
    void openMenu(ControlRef menu) override { flowOf(menu.form).menuOpening(menu.control); }
    void drop(std::string_view form, std::span<const std::filesystem::path> files) override {
        FormFlow& flow = flowOf(form);
        // A form that does not take files ignores the drop, and its flow never hears of it.
        if (flow.form().acceptsFiles) {
            flow.filesDropped(files);
        }
    }
    void closeBox(std::string_view form) override { front_.closeBox(form); }

    void answer(bool yes) override { front_.answers.push_back(yes); }
    void answerFileDialog(std::optional<std::filesystem::path> file) override {
        front_.files.push_back(std::move(file));
    }
    void on(std::string_view form, ModalAction action) override {
        front_.on(form,
                  [this, action = std::move(action)](FormFlow& /*flow*/, FakeFront& /*front*/) { action(*this); });
    }

    [[nodiscard]] std::string text(ControlRef control) const override { return state(control).text; }
    [[nodiscard]] std::string toolTip(ControlRef control) const override { return state(control).toolTip; }
    [[nodiscard]] bool visible(ControlRef control) const override { return state(control).visible; }
    [[nodiscard]] bool enabled(ControlRef control) const override { return state(control).enabled; }
    [[nodiscard]] bool checked(ControlRef control) const override { return state(control).checked; }
    [[nodiscard]] std::vector<std::string> items(ControlRef control) const override { return state(control).items; }
    [[nodiscard]] int progress(ControlRef control) const override { return state(control).value; }
    [[nodiscard]] std::vector<MenuEntry> menuList(ControlRef list) const override {
        static_cast<void>(state(list));  // the list is a control of an open form
        // The fake holds one menu list for all forms, so the name asked for does not select among
        // lists.
        return front_.menuList;
    }
    [[nodiscard]] std::vector<Message> messages() const override { return front_.messages; }
    // Each dialog shown leaves one request, cancelled or not, so the number of requests is the
    // count.
    [[nodiscard]] int fileDialogs() const override { return static_cast<int>(front_.fileRequests.size()); }
    [[nodiscard]] std::vector<std::string> formsShown() const override {
        std::vector<std::string> shown;
        // The first opened is the main window.
        bool main = true;
        for (const std::string& entry : front_.log) {
            // The space matters in the prefix. "open AboutEditorV1" matches, and dropping its
            // first 5 characters leaves the form's name; "close" and "close box" entries do not
            // match.
            if (entry.starts_with("open ")) {
                if (!main) {
                    shown.push_back(entry.substr(5));
                }
                main = false;
            }
        }
        return shown;
    }
    [[nodiscard]] bool isOpen(std::string_view form) const override { return front_.isOpen(form); }

private:
    FormFlow& flowOf(std::string_view form) const {
        FormFlow* flow = front_.flowOf(form);
        if (flow == nullptr) {
            // Acting on a form that is not open is a mistake in the test, so it throws here and
            // callers need no null check.
            throw std::logic_error("no open form " + std::string(form));
        }
        return *flow;
    }
    // The menu that holds the item, or the list of items, of this name.
    static const Menu* menuOf(const Form& form, std::string_view name) {
        for (const Menu& menu : form.menus) {
            for (const MenuItem& item : menu.items) {
                // A list item stands for several places, each with a name of its own, so both the
                // item's name and the names in its list are tried.
                if (item.name == name || std::ranges::find(item.list, name) != item.list.end()) {
                    return &menu;
                }
            }
        }
        return nullptr;
    }
    // Whether the user sees the item in the open menu, enabled.
    bool menuItemShown(const Menu& menu, ControlRef control) const {
        for (const MenuItem& item : menu.items) {
            if (item.name == control.control) {
                // Reads the state the flows have set since loading, not the form's initial data.
                return front_.control(control.form, control.control).enabled;
            }
            const auto place = std::ranges::find(item.list, control.control);
            if (place != item.list.end()) {
                const auto index = static_cast<std::size_t>(place - item.list.begin());
                // A place is shown only if the list fills it. With two entries, the third place
                // has index 2, which is not below 2, so it counts as not shown.
                return index < front_.menuList.size() && front_.menuList[index].enabled;
            }
        }
        return false;
    }
    // An option button ticks itself when clicked, and unticks the others of
    // its group, before the click reaches the flow: as a toolkit's does.
    void tickIfOptionButton(const Form& form, ControlRef clicked) {
        const Control* option = form.control(clicked.control);
        // Other kinds of control are left alone, as is a name the form's data does not have.
        if (option == nullptr || option->kind != ControlKind::OptionButton) {
            return;
        }
        for (const Control& c : form.controls) {
            // One pass ticks the clicked button and unticks the others of its group, while other
            // groups keep their ticks. Clicking a ticked button leaves it ticked.
            if (c.kind == ControlKind::OptionButton && c.group == option->group) {
                front_.setChecked({clicked.form, c.name}, c.name == option->name);
            }
        }
    }
    [[nodiscard]] const ControlState& state(ControlRef control) const {
        // Throws for an unknown form or control. It also finds closed forms, so isOpen() is the
        // way to tell whether one is still open.
        return front_.control(control.form, control.control);
    }

    // Declared before flow_, so it is destroyed after the flow that works on it.
    FakeFront front_;
    std::unique_ptr<MainWindowFlow> flow_;
};

}  // namespace

// Each call gives a new driver with its own front, so no answers, messages or log entries carry
// over between drivers.
std::unique_ptr<FrontDriver> makeFrontDriver() {
    return std::make_unique<FakeFrontDriver>();
}

}  // namespace talvane::ui::conformance
