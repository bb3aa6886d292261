// The forms a front has open, oldest first, one entry of the front's own per
// form. An entry has the form's name (name), whether the form was asked to
// close (closing), and whether its window still exists (present()).
#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace talvane::ui {

template <class Entry>
class FormStack {
public:
    // The entry stays where it is until it is removed.
    Entry& push(std::unique_ptr<Entry> entry) {
        entries_.push_back(std::move(entry));
        return *entries_.back();
    }
    void remove(const Entry& entry) {
        std::erase_if(entries_, [&entry](const auto& open) { return open.get() == &entry; });
    }

    [[nodiscard]] bool empty() const { return entries_.empty(); }
    // The form opened last.
    [[nodiscard]] Entry& newest() const { return *entries_.back(); }

    // The newest open form of this name, or none.
    [[nodiscard]] Entry* find(std::string_view name) const {
        return newestWhere([name](const Entry& open) { return open.name == name; });
    }
    // The form on top, which owns messages and dialogs: the newest that is not
    // closing; none when there is none.
    [[nodiscard]] Entry* top() const {
        return newestWhere([](const Entry& open) { return !open.closing; });
    }
    // The newest open form that meets the condition, or none.
    template <class Condition>
    [[nodiscard]] Entry* newestWhere(Condition condition) const {
        const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&condition](const auto& open) {
            return open->present() && condition(std::as_const(*open));
        });
        return found != entries_.rend() ? found->get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace talvane::ui
