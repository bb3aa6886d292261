// The forms' data, reached through functions of their own translation unit.
//
// MinGW's GCC puts an inline constexpr table of controls in a .data COMDAT
// section in one translation unit and in an .rdata one in another (it depends
// on what else the unit holds), and the linker then takes the two for
// different definitions. The tests odr-use the tables only in units that
// begin as the library's own do (test_forms_*.cpp).
#pragma once

#include "ui/forms.h"

namespace talvane::ui::win32::testing {

const Form& mainWindowForm();
const Form& managerForm();
const Form& playersForm();
const Form& successForm();
const Form& cancelForm();
const Form& aboutForm();

}  // namespace talvane::ui::win32::testing
