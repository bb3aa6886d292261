/*
 * Decides whether an edit may go ahead while the game might be running. If the source finds no
 * running game for the saved game, the edit goes ahead without a message; otherwise the answer to
 * a caution box decides.
 */
#include "ui/running_game_check.h"

#include "ui/window_texts.h"

namespace talvane::ui {
namespace {

class ThisComputersRunningGames final : public RunningGameSource {
public:
    std::optional<RunningGame> find(const std::filesystem::path& savedGame) override {
        return RunningGameLook::forSavedGame(savedGame);
    }
};

}  // namespace

// One object, made at the first call and shared by later callers.
RunningGameSource& thisComputersRunningGames() {
    static ThisComputersRunningGames source;
    return source;
}

bool mayEditWhileTheGameRuns(Front& front, RunningGameSource& running, const std::filesystem::path& savedGame) {
    if (!running.find(savedGame)) {
        return true;
    }
    return front.showMessage(Message::caution(window_texts::kGameRunningTitle, window_texts::kGameRunningText));
}

}  // namespace talvane::ui
