/*
 * Keeps each opened form as a record of control values, which the flows write through the setters
 * and the tests read back through control(). load() builds the record from the form's data and
 * starts the flow; showModal() adds the user's action and then moves the record from open_ to
 * closed_, where it can still be read. Closing a form only marks its record. Message boxes and
 * file dialogs take their answers from queues, and log keeps the order of events across them all.
 */
#include "fake_front.h"

#include <stdexcept>

namespace talvane::ui::testing {

void FakeFront::load(FormFlow& flow) {
    OpenForm form{std::string(flow.form().name), {}, false, &flow};
    for (const Control& c : flow.form().controls) {
        ControlState state;
        state.text = c.text;
        state.visible = c.visible;
        state.background = c.background;
        state.foreground = c.foreground;
        // emplace() keeps the first entry of a name, so a later control or menu item of the same
        // name would not replace it.
        form.controls.emplace(std::string(c.name), std::move(state));
    }
    // Menu items are named as controls are.
    for (const Menu& menu : flow.form().menus) {
        for (const MenuItem& item : menu.items) {
            ControlState state;
            state.text = item.text;
            state.enabled = item.enabled;
            form.controls.emplace(std::string(item.name), std::move(state));
        }
    }
    // The record must be in open_ before flow.load() runs, because the setters called from there
    // look their controls up in it.
    open_.push_back(std::move(form));
    log.push_back("open " + std::string(flow.form().name));
    flow.load();
}

void FakeFront::openMain(FormFlow& flow) {
    load(flow);
}

bool FakeFront::isOpen(std::string_view form) const {
    for (const OpenForm& f : open_) {
        if (f.name == form && !f.closed) {
            return true;
        }
    }
    return false;
}

FormFlow* FakeFront::flowOf(std::string_view form) const {
    // Newest first, so of two open forms with one name the one shown last is found.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->name == form && !it->closed) {
            return it->flow;
        }
    }
    return nullptr;
}

void FakeFront::closeBox(std::string_view form) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->name == form && !it->closed) {
            // Only marked, not removed: showModal() still holds this record's index and moves it
            // out itself.
            it->closed = true;
            log.push_back("close box " + std::string(form));
            return;
        }
    }
    throw std::logic_error("the close box of a form that is not open: " + std::string(form));
}

const ControlState& FakeFront::control(std::string_view form, std::string_view name) const {
    // Open records come before closed ones, newest first in both. The first form of the name
    // decides, so a control it lacks throws even if an older form has it.
    for (const auto* forms : {&open_, &closed_}) {
        for (auto it = forms->rbegin(); it != forms->rend(); ++it) {
            if (it->name == form) {
                const auto found = it->controls.find(name);
                if (found == it->controls.end()) {
                    throw std::logic_error("no control " + std::string(name) + " on " + std::string(form));
                }
                return found->second;
            }
        }
    }
    throw std::logic_error("no form " + std::string(form));
}

ControlState& FakeFront::state(ControlRef control) {
    // The closed mark is not looked at, so a flow may still set controls after closing its form,
    // as long as the record is in open_.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->name == control.form) {
            if (const auto found = it->controls.find(control.control); found != it->controls.end()) {
                return found->second;
            }
            break;
        }
    }
    // As every front does.
    unknownControl(control);
    // Reset each time, so nothing written for one unknown control shows up for the next.
    ignored_ = ControlState{};
    return ignored_;
}

bool FakeFront::showMessage(const Message& message) {
    log.push_back("message " + message.title);
    messages.push_back(message);
    if (answers.empty()) {
        return true;
    }
    // Copied before pop_front(), which destroys the element.
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::filesystem::path> FakeFront::askOpenFile(const FileRequest& request) {
    log.emplace_back("file dialog");
    fileRequests.push_back(request);
    if (files.empty()) {
        return std::nullopt;
    }
    auto answer = files.front();
    files.pop_front();
    return answer;
}

void FakeFront::showModal(FormFlow& flow) {
    load(flow);
    // An index rather than a reference, because the action may show a further form and the
    // push_back can move the records. That form is erased before its own showModal() returns, so
    // with the main window at 0 this form stays at 1.
    const std::size_t index = open_.size() - 1;
    if (const auto action = actions_.find(flow.form().name); action != actions_.end()) {
        action->second(flow, *this);
    }
    // Skipped when the action or the flow has already closed the form, so closing is logged once.
    if (!open_[index].closed) {
        closeBox(open_[index].name);
    }
    closed_.push_back(std::move(open_[index]));
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
}

void FakeFront::close(std::string_view form) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->name == form && !it->closed) {
            it->closed = true;
            log.push_back("close " + std::string(form));
            return;
        }
    }
    throw std::logic_error("closing a form that is not open: " + std::string(form));
}

void FakeFront::setText(ControlRef control, std::string_view text) {
    state(control).text = text;
}

void FakeFront::setToolTip(ControlRef control, std::string_view text) {
    state(control).toolTip = text;
}

void FakeFront::setVisible(ControlRef control, bool visible) {
    state(control).visible = visible;
}

void FakeFront::setChecked(ControlRef control, bool checked) {
    state(control).checked = checked;
}

void FakeFront::setEnabled(ControlRef control, bool enabled) {
    state(control).enabled = enabled;
}

void FakeFront::setColours(ControlRef control, Colour background, Colour text) {
    state(control).background = background;
    state(control).foreground = text;
}

void FakeFront::setTextColour(ControlRef control, Colour text) {
    state(control).foreground = text;
}

void FakeFront::setFormColour(std::string_view /*form*/, Colour background) {
    formColour = background;
}

void FakeFront::setItems(ControlRef control, std::span<const std::string_view> items) {
    ControlState& s = state(control);
    s.items.assign(items.begin(), items.end());
    // Filling a list also empties its text box, so the old choice does not outlast its entries.
    s.text.clear();
}

void FakeFront::setMenuList(ControlRef control, std::span<const MenuEntry> entries) {
    // Called only for its check that the control exists. The entries go into menuList, which all
    // menu lists share.
    state(control);
    log.push_back("menu list " + std::string(control.control));
    menuList.assign(entries.begin(), entries.end());
}

void FakeFront::setRange(ControlRef control, int minimum, int maximum) {
    state(control).minimum = minimum;
    state(control).maximum = maximum;
}

void FakeFront::setValue(ControlRef control, int value) {
    ControlState& s = state(control);
    // Both ends are allowed: with the default range, 100 is accepted and 101 throws.
    if (value < s.minimum || value > s.maximum) {
        throw std::logic_error("a progress value outside the bar's range");
    }
    s.value = value;
    s.values.push_back(value);
}

bool FakeFront::loadPicture(ControlRef control, std::string_view /*windowsPath*/) {
    state(control);
    return pictureExists;
}

std::chrono::steady_clock::time_point FakeFront::now() const {
    // The reading is taken before the step: with a step of 5 ms, three calls give 0, 5 and 10 ms
    // from the start.
    const auto reading = clock;
    clock += clockStep;
    return reading;
}

int FakeFront::linesHeight(Font /*font*/, int lines) const {
    return lines * lineHeightPixels;
}

int FakeFront::textWidth(Font /*font*/, std::string_view text) const {
    int characters = 0;
    for (const char c : text) {
        // Skips UTF-8 continuation bytes, which have the form 10xxxxxx, so characters are counted
        // and not bytes. "Café" is 5 bytes but 4 characters, hence 24 pixels.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return 6 * characters;
}

}  // namespace talvane::ui::testing
