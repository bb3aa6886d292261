// The fixture of the conformance cases: a front's driver from
// makeFrontDriver(), a sample saved game for Arsenal in a folder of its own,
// the File menu's saved games and the running game as each case gives them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/running_game.h"
#include "front_driver.h"
#include "tests/test_support.h"
#include "ui/main_window.h"
#include "ui/running_game_check.h"
#include "ui/saved_game_menu.h"

namespace talvane::ui::conformance {

// The File menu's saved games as a case gives them, with times in UTC.
class GivenSavedGames final : public SavedGameSource {
public:
    std::vector<FoundSavedGame> find() override { return games; }
    [[nodiscard]] std::chrono::local_seconds localTime(std::chrono::sys_seconds time) const override {
        return std::chrono::local_seconds{time.time_since_epoch()};
    }
    std::vector<FoundSavedGame> games;
};

// The game running as a case gives it: not at all unless told.
class GivenRunningGame final : public RunningGameSource {
public:
    std::optional<RunningGame> find(const std::filesystem::path& savedGame) override {
        asked.push_back(savedGame);
        return running;
    }
    std::optional<RunningGame> running;
    // The saved games it was asked about, in order.
    std::vector<std::filesystem::path> asked;
};

class FrontConformance : public ::testing::Test {
protected:
    using Bytes = talvane::testing::Bytes;

    void SetUp() override;

    // Opens the saved game through File, Open Saved Game.
    void open(const std::filesystem::path& path);
    // Clicks the division's button and types the club into the list.
    void chooseClub(ControlRef division, std::string_view club);
    // Writes these bytes as the saved game, and takes them as its original.
    void replaceSave(const Bytes& bytes);
    [[nodiscard]] Bytes saved() const { return talvane::testing::readFile(save_); }
    // Presses the button of the form once it is shown (OK, Start: Command1).
    void pressWhenShown(std::string_view form, std::string_view button = "Command1");
    // The message boxes shown from the n-th on.
    [[nodiscard]] std::vector<Message> messagesFrom(std::size_t n) const;
    [[nodiscard]] std::vector<std::string> formsFrom(std::size_t n) const;

    talvane::testing::TempDir dir_;
    std::filesystem::path save_ = dir_ / "GAME1.001";
    Bytes original_;
    GivenSavedGames savedGames_;
    GivenRunningGame running_;
    std::unique_ptr<FrontDriver> driver_;
};

ClubEntry clubNamed(std::string_view name);

namespace mw = main_window;
inline constexpr ControlRef kOpenItem{mw::kName, mw::kOpenItem};
inline constexpr ControlRef kExitItem{mw::kName, mw::kExitItem};
inline constexpr ControlRef kAboutItem{mw::kName, mw::kAboutItem};
inline constexpr ControlRef kFileMenu{mw::kName, mw::kFileMenu};

}  // namespace talvane::ui::conformance
