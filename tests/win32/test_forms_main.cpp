// See test_forms.h: this unit includes what ui/main_window.cpp includes first.
#include "ui/main_window.h"

#include "tests/win32/test_forms.h"

namespace talvane::ui::win32::testing {

const Form& mainWindowForm() {
    return main_window::kForm;
}

}  // namespace talvane::ui::win32::testing
