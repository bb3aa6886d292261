// The dialogs that run "Edit Manager" (ManagerFrm) and "Super Team"
// (PlayersFrm): an explanation, Start and Cancel, and a progress bar while
// the edit runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/edit_outcome.h"
#include "ui/edit_journal.h"
#include "ui/forms.h"
#include "ui/front.h"

namespace talvane::ui {

// The controls that both dialogs have, by their names.
namespace edit_dialog {

inline constexpr std::string_view kStart = "Command1";
inline constexpr std::string_view kCancel = "Command2";
inline constexpr std::string_view kProgressBar = "ProgressBar1";
inline constexpr std::string_view kProgressName = "Progress";

}  // namespace edit_dialog

namespace manager_frm {

inline constexpr std::string_view kName = "ManagerFrm";
constexpr std::array kControls{
    Control{.kind = ControlKind::Label,
            .name = "Label1",
            .rect = twipsRect(120, 240, 3255, 855),
            .text = "The Editor will begin to search and edit the Managers rating and confidence. The process will "
                    "take a few seconds to complete.",
            .transparent = true,
            .fit = LabelFit::WordWrap},
    Control{.kind = ControlKind::ProgressBar,
            .name = edit_dialog::kProgressBar,
            .rect = twipsRect(0, 1200, 3585, 255),
            .visible = false,
            .accessibleName = edit_dialog::kProgressName},
    Control{.kind = ControlKind::Button,
            .name = edit_dialog::kStart,
            .rect = twipsRect(480, 1560, 1095, 375),
            .text = "Start"},
    Control{.kind = ControlKind::Button,
            .name = edit_dialog::kCancel,
            .rect = twipsRect(1920, 1560, 1095, 375),
            .text = "Cancel"},
};
constexpr Form kForm{.name = kName,
                     .caption = "Edit Manager",
                     .clientSize = {checkedTwips(3585), checkedTwips(2115)},
                     .controls = kControls};
// The bar counts the bytes read.
inline constexpr int kProgressMaximum = 2000;

}  // namespace manager_frm

namespace players_frm {

inline constexpr std::string_view kName = "PlayersFrm";
constexpr std::array kControls{
    Control{.kind = ControlKind::Label,
            .name = "Label1",
            .rect = twipsRect(120, 240, 3375, 735),
            .text = "The Editor will begin to search and edit the stats of your players. The process will take a "
                    "few seconds to complete.",
            .foreground = kBlack,
            .transparent = true,
            .fit = LabelFit::WordWrap},
    Control{.kind = ControlKind::ProgressBar,
            .name = edit_dialog::kProgressBar,
            .rect = twipsRect(0, 960, 3585, 255),
            .visible = false,
            .accessibleName = edit_dialog::kProgressName},
    Control{.kind = ControlKind::Button,
            .name = edit_dialog::kStart,
            .rect = twipsRect(480, 1320, 1095, 375),
            .text = "Start"},
    Control{.kind = ControlKind::Button,
            .name = edit_dialog::kCancel,
            .rect = twipsRect(1920, 1320, 1095, 375),
            .text = "Cancel"},
};
constexpr Form kForm{.name = kName,
                     .caption = "Super Team",
                     .clientSize = {checkedTwips(3585), checkedTwips(1860)},
                     .controls = kControls};
// The bar counts the player records patched; it stops at its end when a
// squad has more.
inline constexpr int kProgressMaximum = 30;

}  // namespace players_frm

// Puts an edit's running figure on a progress bar, a figure beyond the bar's
// end as its end. The edit holds the thread and each update of the bar is
// painted at once, so the bar is given at most one value per interval (by the
// front's clock, counted from the start): the latest one reported. finish()
// gives it the last value reported, if it has not had it yet.
class BarProgress final : public ProgressSink {
public:
    static constexpr std::chrono::milliseconds kUpdateInterval{30};

    BarProgress(Front& front, ControlRef bar, int maximum);
    void report(std::uint32_t value) override;
    // Call when the edit has returned.
    void finish();

private:
    Front& front_;
    ControlRef bar_;
    int maximum_;
    std::chrono::steady_clock::time_point lastUpdate_;
    // The latest value reported that the bar has not been given.
    std::optional<int> pending_;
};

// What the two dialogs share: Start runs the edit once (both buttons are
// disabled from then on), Cancel closes the dialog and shows "File edit
// cancelled.", the close box (the front's own) closes it showing nothing.
class EditDialogFlow : public FormFlow {
public:
    void click(std::string_view control) override;

    void start();
    void cancel();

protected:
    // journal, when given, keeps what the edit writes.
    EditDialogFlow(Front& front, const Form& form, std::filesystem::path savedGame, EditJournal* journal);

    // The options to run the edit with, and what to do with its outcome
    // before finish().
    [[nodiscard]] EditOptions editOptions();
    void noteOutcome(const Result<EditOutcome>& outcome);

    // Runs the edit with the bar as its progress, after Start disabled the
    // buttons and showed the bar.
    virtual void run() = 0;
    // Closes the dialog and shows what the outcome calls for; EndOfFile shows
    // nothing and leaves the dialog open, its buttons disabled.
    void finish(const Result<EditOutcome>& outcome);
    // Shows the message over the dialog, then closes it.
    void failWith(const Message& message);

    [[nodiscard]] ControlRef ref(std::string_view control) const { return {form().name, control}; }

    Front& front_;
    const std::filesystem::path savedGame_;
    EditJournal* journal_;
};

class ManagerFrmFlow final : public EditDialogFlow {
public:
    ManagerFrmFlow(Front& front, std::filesystem::path savedGame, EditJournal* journal = nullptr);

private:
    void run() override;
};

class PlayersFrmFlow final : public EditDialogFlow {
public:
    PlayersFrmFlow(Front& front, std::filesystem::path savedGame, std::string clubText, EditJournal* journal = nullptr);
    void load() override;

private:
    void run() override;
    const std::string clubText_;
};

// The message for a club text that names no club.
Message unknownClubMessage(std::string_view clubText);
// The message for an edit whose saved game could not be opened, read or
// written: it names the file and the reason.
Message fileErrorMessage(const FileFailure& failure);

}  // namespace talvane::ui
