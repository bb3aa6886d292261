// The dialogs that end an edit, SuccessFrm ("File edit is successful.") and
// CancelFrm ("File edit cancelled."), and the About box AboutEditorV1. Each
// has one OK button that closes it.
#pragma once

#include <array>
#include <string_view>

#include "core/messages.h"
#include "ui/forms.h"
#include "ui/front.h"

#ifndef TALVANE_VERSION
#error "TALVANE_VERSION is set by the build"
#endif

namespace talvane::ui {

// The OK button that each of them has, by its name.
namespace ok_dialog {

// The three forms share this one name for their button, so a single flow class can serve whichever
// form it is given.
inline constexpr std::string_view kOk = "Command1";

}  // namespace ok_dialog

namespace success_frm {

inline constexpr std::string_view kName = "SuccessFrm";
// Each rectangle is left, top, width and height in twips, 1440 to the inch. The picture ends at
// 120 + 480 = 600, so the labels start right of it, at 720 and 840. std::array takes its size from
// the list, so a control can be added without changing a count.
constexpr std::array kControls{
    Control{.kind = ControlKind::Picture,
            .name = "Image1",
            .rect = twipsRect(120, 120, 480, 480),
            .picture = PictureId::Small,
            .accessibleName = "Talvane"},
    Control{.kind = ControlKind::Label,
            .name = "Label1",
            .rect = twipsRect(720, 240, 1875, 225),
            .text = messages::kSuccess,
            .font = kMediumBold,
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Label,
            .name = "Label2",
            .rect = twipsRect(840, 480, 1425, 225),
            .text = messages::kEnjoy,
            .font = kMediumBold,
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Button,
            .name = ok_dialog::kOk,
            .rect = twipsRect(840, 840, 1095, 375),
            .text = "OK",
            .font = kMediumBold},
};
// The client area has to hold the controls: Label1 ends at 720 + 1875 = 2595 of 2745, and the
// button ends at 840 + 375 = 1215 of 1305. A longer text or a further row needs a larger size
// here.
constexpr Form kForm{
    .name = kName, .caption = "Talvane", .clientSize = {checkedTwips(2745), checkedTwips(1305)}, .controls = kControls};

}  // namespace success_frm

namespace cancel_frm {

inline constexpr std::string_view kName = "CancelFrm";
// With a single line of text the button moves up to 600, from 840 in SuccessFrm.
constexpr std::array kControls{
    Control{.kind = ControlKind::Picture,
            .name = "Image1",
            .rect = twipsRect(120, 120, 480, 480),
            .picture = PictureId::Small,
            .accessibleName = "Talvane"},
    Control{.kind = ControlKind::Label,
            .name = "Label1",
            .rect = twipsRect(840, 240, 1560, 225),
            .text = messages::kCancelled,
            .font = kMediumBold,
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Button,
            .name = ok_dialog::kOk,
            .rect = twipsRect(840, 600, 1095, 375),
            .text = "OK",
            .font = kMediumBold},
};
constexpr Form kForm{
    .name = kName, .caption = "Talvane", .clientSize = {checkedTwips(2625), checkedTwips(1170)}, .controls = kControls};

}  // namespace cancel_frm

namespace about_editor {

// Label2 to Label5 sit 210 apart, which is also their height: 480, 690, 900, 1110. A further line
// would start at 1320. Label2's text is joined from adjacent literals, so TALVANE_VERSION must be
// a quoted string and not a bare number.
inline constexpr std::string_view kName = "AboutEditorV1";
// The credit and contact lines: the program, its version and its licence,
// one under the other right of the picture.
constexpr std::array kControls{
    Control{.kind = ControlKind::Picture,
            .name = "Image1",
            .rect = twipsRect(120, 120, 1500, 1500),
            .picture = PictureId::About,
            .accessibleName = "Talvane"},
    Control{.kind = ControlKind::Label,
            .name = "Label1",
            .rect = twipsRect(1800, 240, 2040, 210),
            .text = "Talvane Version 1.0",
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Label,
            .name = "Label2",
            .rect = twipsRect(1800, 480, 2070, 210),
            .text = "Talvane " TALVANE_VERSION,
            .font = kRegular,
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Label,
            .name = "Label3",
            .rect = twipsRect(1800, 690, 2070, 210),
            .text = "Editor for Dugstone '97",
            .font = kRegular,
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Label,
            .name = "Label4",
            .rect = twipsRect(1800, 900, 2070, 210),
            .text = "MIT licence, no warranty",
            .font = kRegular,
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Label,
            .name = "Label5",
            .rect = twipsRect(1800, 1110, 2070, 210),
            .text = "Contact: Talvane issues",
            .font = kRegular,
            .fit = LabelFit::ToText},
    Control{.kind = ControlKind::Button, .name = ok_dialog::kOk, .rect = twipsRect(1680, 1920, 975, 375), .text = "OK"},
};
// Border and icon are set for this form alone; the two result forms leave both at Form's defaults.
// The lowest control is the button, which ends at 1920 + 375 = 2295 of 2385.
constexpr Form kForm{.name = kName,
                     .caption = "About Talvane",
                     .clientSize = {checkedTwips(4005), checkedTwips(2385)},
                     .border = Border::FixedSingle,
                     .icon = PictureId::AppIcon,
                     .controls = kControls};

}  // namespace about_editor

// A dialog whose OK button closes it.
class OkDialogFlow final : public FormFlow {
public:
    // The form passed in decides which of the dialogs is shown. The front is held by reference, so
    // it must outlive the flow.
    OkDialogFlow(Front& front, const Form& form) : FormFlow(form), front_(front) {}
    void click(std::string_view control) override;

private:
    Front& front_;
};

// Each opens modally, and returns once the user closed it.
void showSuccess(Front& front);
// The main window calls this when the cash edit's outcome is Declined, where Patched leads to
// showSuccess.
void showCancelled(Front& front);
void showAbout(Front& front);

}  // namespace talvane::ui
