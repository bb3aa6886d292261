// See test_forms.h: this unit includes what ui/edit_dialogs.cpp includes first.
#include "ui/edit_dialogs.h"

#include "tests/win32/test_forms.h"

namespace talvane::ui::win32::testing {

const Form& managerForm() {
    return manager_frm::kForm;
}
const Form& playersForm() {
    return players_frm::kForm;
}

}  // namespace talvane::ui::win32::testing
