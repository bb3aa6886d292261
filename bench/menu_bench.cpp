// Times the File menu's saved games as the window makes them when the menu
// opens: the search of this computer's usual folders (HOME, WINEPREFIX ...
// as this process has them), then the menu's entries. Prints each round's
// time and the median, in milliseconds; scripts/saves-bench and
// scripts/saves-walk-bench run it on their made-up homes.
//   talvane-menu-bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/saved_game_menu.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: talvane-menu-bench [ROUNDS]\n");
        return 2;
    }
    std::vector<double> times;
    std::size_t shown = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        talvane::ui::SavedGameSource& source = talvane::ui::thisComputersSavedGames();
        const auto entries = talvane::ui::saved_game_menu::entries(source.find(), source);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        shown = entries.size();
        if (round == 0) {
            for (const auto& entry : entries) {
                std::printf("  %s\n", entry.text.c_str());
            }
        }
    }
    std::printf("menu entries: %zu; ms per round:", shown);
    for (const double t : times) {
        std::printf(" %.1f", t);
    }
    std::sort(times.begin(), times.end());
    std::printf("\nmenu: median %.1f ms, fastest %.1f ms\n", times[times.size() / 2], times.front());
    return 0;
}
