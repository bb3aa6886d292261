/*
 * Turns the saved games found on this computer into the entries of a menu. A SavedGameSource
 * supplies both the games and the conversion of their times to local time; entries() numbers the
 * games in the order given and has itemText() write each caption. The default source lives in a
 * function's static, while another source can bring its own games and clock.
 */
#include "ui/saved_game_menu.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/saved_game_file.h"

namespace talvane::ui {
namespace {

class ThisComputer final : public SavedGameSource {
public:
    std::vector<FoundSavedGame> find() override {
        // The usual folders only, newest first; only those the menu shows
        // are read.
        return SavedGameFinder::savedGamesNewestFirst(FinderEnvironment::ofThisProcess(), saved_game_menu::kMostShown);
    }
};

}  // namespace

// If the C library cannot convert the time, the system time is returned unconverted, so a caption
// still gets a date.
std::chrono::local_seconds SavedGameSource::localTime(std::chrono::sys_seconds time) const {
    const std::time_t t = static_cast<std::time_t>(time.time_since_epoch().count());
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0) {
        return std::chrono::local_seconds{time.time_since_epoch()};
    }
#else
    if (localtime_r(&t, &local) == nullptr) {
        return std::chrono::local_seconds{time.time_since_epoch()};
    }
#endif
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0: 126 and 11 mean December 2026.
    const local_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                         std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

SavedGameSource& thisComputersSavedGames() {
    static ThisComputer source;
    return source;
}

namespace saved_game_menu {

// Number 1, file GAME1.001 and one managed club named Arsenal give "&1 GAME1.001 - Arsenal - 14
// Dec 2026 19:42". The "&" in front makes the number's first digit the access key.
std::string itemText(std::size_t number, const FoundSavedGame& game, std::chrono::local_seconds changed) {
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Each piece appended on its own: GCC 12 takes a literal joined to a
    // temporary for an overlapping copy in an optimised build.
    std::string text = "&";
    text += std::to_string(number);
    text += ' ';
    // The name shown whole: an "&" in it is no access key.
    for (const char c : pathToUtf8(game.path.filename())) {
        text += c;
        if (c == '&') {
            text += '&';
        }
    }
    // With no managed club, or several, the caption names none.
    if (game.managed.size() == 1) {
        text += " - ";
        text += game.managed.front().club.name;
    }
    // floor() rounds down even before 1970, so the time of day left over is never negative.
    const auto day = std::chrono::floor<std::chrono::days>(changed);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{changed - day};
    char when[48];
    std::snprintf(when, sizeof when, " - %u %s %d %02d:%02d", static_cast<unsigned>(date.day()),
                  kMonths.at(static_cast<unsigned>(date.month()) - 1), static_cast<int>(date.year()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
    text += when;
    return text;
}

std::vector<MenuEntry> entries(const std::vector<FoundSavedGame>& games, const SavedGameSource& source) {
    std::vector<MenuEntry> shown;
    for (const FoundSavedGame& game : games) {
        // Unreadable games take up a place and a number as well.
        if (shown.size() == kMostShown) {
            break;
        }
        if (game.unreadable) {
            // Shown with its note, and not to be chosen.
            std::string text = itemText(shown.size() + 1, game, source.localTime(game.modified));
            text += kUnreadable;
            shown.push_back(MenuEntry{std::move(text), pathToUtf8(game.path) + ": " + *game.unreadable, false});
            continue;
        }
        shown.push_back(
            MenuEntry{itemText(shown.size() + 1, game, source.localTime(game.modified)), pathToUtf8(game.path), true});
    }
    // The menu is never empty: a single entry that cannot be chosen says that nothing was found.
    if (shown.empty()) {
        shown.push_back(MenuEntry{std::string(kNoneFound), {}, false});
    }
    return shown;
}

}  // namespace saved_game_menu

}  // namespace talvane::ui
