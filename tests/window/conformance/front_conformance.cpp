/*
 * Writes a sample save, starts the front over it and gives the cases their common steps and
 * readings. Answers and handlers go to the driver before the click that needs them. original_
 * follows whatever the fixture last wrote, so comparing it with the file shows whether an edit
 * wrote.
 */
#include "front_conformance.h"

#include "core/sample_save.h"

namespace talvane::ui::conformance {

ClubEntry clubNamed(std::string_view name) {
    // An unknown name makes value() throw, which fails the test.
    return ClubCatalogue::findClub(name).value();
}

void FrontConformance::SetUp() {
    original_ = SampleSave::build(clubNamed("Arsenal"));
    talvane::testing::writeFile(save_, original_);
    driver_ = makeFrontDriver();
    driver_->openMain(savedGames_, running_);
}

void FrontConformance::open(const std::filesystem::path& path) {
    driver_->answerFileDialog(path);
    driver_->click(kOpenItem);
}

void FrontConformance::chooseClub(ControlRef division, std::string_view club) {
    driver_->click(division);
    driver_->type(mw::kCombo1, club);
}

void FrontConformance::replaceSave(const Bytes& bytes) {
    original_ = bytes;
    talvane::testing::writeFile(save_, bytes);
}

void FrontConformance::pressWhenShown(std::string_view form, std::string_view button) {
    driver_->on(form, [form, button](FrontDriver& driver) { driver.click({form, button}); });
}

std::vector<Message> FrontConformance::messagesFrom(std::size_t n) const {
    const std::vector<Message> all = driver_->messages();
    // With three messages, n = 2 gives the last one; min turns a larger n into an empty list.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
}

std::vector<std::string> FrontConformance::formsFrom(std::size_t n) const {
    const std::vector<std::string> all = driver_->formsShown();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
}

}  // namespace talvane::ui::conformance
