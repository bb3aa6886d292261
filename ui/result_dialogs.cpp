/*
 * Shows the result forms through Front, using one shared flow that lives on the stack during
 * showModal() and closes its form on OK, ignoring clicks on other controls.
 */
#include "ui/result_dialogs.h"

namespace talvane::ui {

void OkDialogFlow::click(std::string_view control) {
    if (control == ok_dialog::kOk) {
        front_.close(form().name);
    }
}

namespace {

void showOkDialog(Front& front, const Form& form) {
    OkDialogFlow flow(front, form);
    front.showModal(flow);
}

}  // namespace

void showSuccess(Front& front) {
    showOkDialog(front, success_frm::kForm);
}

void showCancelled(Front& front) {
    showOkDialog(front, cancel_frm::kForm);
}

void showAbout(Front& front) {
    showOkDialog(front, about_editor::kForm);
}

}  // namespace talvane::ui
