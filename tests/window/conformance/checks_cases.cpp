// The checks before each edit, in their order, with their messages: a saved
// game first, then a club (Edit Manager needs none), and nothing written
// until they pass.
#include <ostream>

#include "core/sample_save.h"
#include "front_conformance.h"
#include "ui/edit_dialogs.h"
#include "ui/window_texts.h"

namespace talvane::ui::conformance {
namespace {

struct CheckCase {
    const char* what;
    bool fileChosen;
    std::optional<ControlRef> division;  // clicked before
    const char* typed;                   // club text typed last, or null
    ControlRef button;
    // The message the click brings, or none when it goes on to the edit.
    std::optional<Message> message;
    // The form the click shows, when it goes on.
    const char* form;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.what;
}

class ChecksBeforeAnEdit : public FrontConformance, public ::testing::WithParamInterface<CheckCase> {};

const Message kNoFile = Message::exclamation(window_texts::kFileOpenErrorTitle, window_texts::kFileOpenErrorText);
const Message kNoClub = Message::exclamation(window_texts::kEditErrorTitle, window_texts::kEditErrorText);

TEST_P(ChecksBeforeAnEdit, InTheirOrderWithTheirMessages) {
    const CheckCase& c = GetParam();
    // The manager runs no club here: opening chooses none.
    Bytes bytes = original_;
    bytes[SampleSave::kManagerBlock - 1] = 0;
    replaceSave(bytes);
    if (c.fileChosen) {
        open(save_);
    }
    if (c.division) {
        driver_->click(*c.division);
    }
    if (c.typed != nullptr) {
        driver_->type(mw::kCombo1, c.typed);
    }
    driver_->answer(false);  // No to the reminder

    driver_->click(c.button);

    const std::vector<Message> shown = driver_->messages();
    if (c.message) {
        EXPECT_EQ(shown, std::vector<Message>{*c.message});
        EXPECT_TRUE(driver_->formsShown().empty());
    } else {
        ASSERT_FALSE(driver_->formsShown().empty());
        EXPECT_EQ(driver_->formsShown().front(), c.form);
    }
    EXPECT_TRUE(driver_->isOpen(mw::kName));
    EXPECT_EQ(saved(), original_);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ChecksBeforeAnEdit,
    ::testing::Values(
        CheckCase{"NoFileCash", false, std::nullopt, nullptr, mw::kUnlimitedCash, kNoFile, nullptr},
        CheckCase{"NoFileTeam", false, std::nullopt, nullptr, mw::kSuperTeam, kNoFile, nullptr},
        CheckCase{"NoFileManager", false, std::nullopt, nullptr, mw::kEditManager, kNoFile, nullptr},
        CheckCase{"NoFileWithClubCash", false, mw::kOptions[0], "Arsenal", mw::kUnlimitedCash, kNoFile, nullptr},
        CheckCase{"NoFileWithClubTeam", false, mw::kOptions[0], "Arsenal", mw::kSuperTeam, kNoFile, nullptr},
        CheckCase{"NoFileWithClubManager", false, mw::kOptions[0], "Arsenal", mw::kEditManager, kNoFile, nullptr},
        CheckCase{"NoDivisionCash", true, std::nullopt, nullptr, mw::kUnlimitedCash, kNoClub, nullptr},
        CheckCase{"NoDivisionTeam", true, std::nullopt, nullptr, mw::kSuperTeam, kNoClub, nullptr},
        // The hidden list still holds "Combo1", which is no choice.
        CheckCase{"NoDivisionManager", true, std::nullopt, nullptr, mw::kEditManager, std::nullopt, "ManagerFrm"},
        // A division click empties the club text.
        CheckCase{"EmptiedByDivisionCash", true, mw::kOptions[1], nullptr, mw::kUnlimitedCash, kNoClub, nullptr},
        CheckCase{"EmptiedByDivisionTeam", true, mw::kOptions[1], nullptr, mw::kSuperTeam, kNoClub, nullptr},
        CheckCase{"NoClubManager", true, mw::kOptions[1], nullptr, mw::kEditManager, std::nullopt, "ManagerFrm"},
        CheckCase{"ClubTeam", true, mw::kOptions[0], "Arsenal", mw::kSuperTeam, std::nullopt, "PlayersFrm"}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace talvane::ui::conformance
