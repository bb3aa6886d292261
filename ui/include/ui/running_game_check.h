// The window's look for the game running from a saved game's folder, before
// an edit or an undo writes: the game writes over the edit when it saves.
#pragma once

#include <filesystem>
#include <optional>

#include "core/running_game.h"
#include "ui/front.h"

namespace talvane::ui {

// Where the window learns whether the game is running.
class RunningGameSource {
public:
    RunningGameSource() = default;
    RunningGameSource(const RunningGameSource&) = delete;
    RunningGameSource& operator=(const RunningGameSource&) = delete;
    virtual ~RunningGameSource() = default;

    // The game running from savedGame's folder, or none.
    virtual std::optional<RunningGame> find(const std::filesystem::path& savedGame) = 0;
};

// The look at this computer's running processes.
RunningGameSource& thisComputersRunningGames();

// Asked before anything else an edit (or an undo) of savedGame does: true
// when it may go on, as the game is not running from the saved game's
// folder, or the player answered Yes to "Dugstone '97 is running" (No is the
// default). False after a No: nothing is to be written.
bool mayEditWhileTheGameRuns(Front& front, RunningGameSource& running, const std::filesystem::path& savedGame);

}  // namespace talvane::ui
