// See test_forms.h: this unit includes what ui/result_dialogs.cpp includes first.
#include "ui/result_dialogs.h"

#include "tests/win32/test_forms.h"

namespace talvane::ui::win32::testing {

const Form& successForm() {
    return success_frm::kForm;
}
const Form& cancelForm() {
    return cancel_frm::kForm;
}
const Form& aboutForm() {
    return about_editor::kForm;
}

}  // namespace talvane::ui::win32::testing
