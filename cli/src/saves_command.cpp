#include "cli/saves_command.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "cli/cli.h"
#include "common/text.h"
#include "core/saved_game_file.h"
#include "handlers.h"
#include "json.h"

namespace talvane::cli {
namespace {

using common::jsonString;
using common::shown;

// "2026-12-14 04:25:07" (UTC), with a T between and a Z after for JSON.
std::string timeText(std::chrono::sys_seconds time, bool iso) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, iso ? "%04d-%02u-%02uT%02d:%02d:%02dZ" : "%04d-%02u-%02u %02d:%02d:%02d UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

void printText(const SavedGameSearch& search, std::ostream& out) {
    for (const FoundSavedGame& game : search.games) {
        out << shown(pathToUtf8(game.path)) << "\n  " << game.size << " bytes, changed "
            << timeText(game.modified, false) << '\n';
        if (game.unreadable) {
            out << "  cannot be read: " << shown(*game.unreadable) << '\n';
        } else if (game.managed.empty()) {
            out << "  no manager block found; is this a saved game?\n";
        }
        for (const FoundClub& managed : game.managed) {
            out << "  manager of " << managed.club.name << "; Unlimited Cash "
                << (managed.moneyFound ? "finds the money (a first-time saved game)" : "would not find the money")
                << '\n';
        }
    }
}

void printJson(const SavedGameSearch& search, std::ostream& out) {
    out << '[';
    for (std::size_t i = 0; i < search.games.size(); ++i) {
        const FoundSavedGame& game = search.games[i];
        const std::string path = pathToUtf8(game.path);
        // A path that is not UTF-8 is also given exactly, as with inspect.
        out << (i == 0 ? "\n" : ",\n") << "  {\"path\": " << jsonFileName(path, "pathBytes", ", ");
        out << ", \"size\": " << game.size << ", \"modified\": " << jsonString(timeText(game.modified, true))
            << ",\n   \"managedClubs\": [";
        for (std::size_t c = 0; c < game.managed.size(); ++c) {
            const FoundClub& managed = game.managed[c];
            out << (c == 0 ? "" : ", ") << '{' << jsonClubMembers(managed.club)
                << ", \"cashFindsMoney\": " << (managed.moneyFound ? "true" : "false") << '}';
        }
        out << ']';
        if (game.unreadable) {
            out << ", \"error\": " << jsonString(*game.unreadable);
        }
        out << '}';
    }
    out << (search.games.empty() ? "]\n" : "\n]\n");
}

}  // namespace

ExitStatus listSavedGames(const FinderEnvironment& environment, std::span<const std::string> dirs, bool json,
                          std::ostream& out, std::ostream& err) {
    std::vector<std::filesystem::path> folders;
    for (const std::string& dir : dirs) {
        folders.push_back(pathFromUtf8(dir));
    }
    const SavedGameSearch search = SavedGameFinder::find(environment, folders);
    for (const FileFailure& problem : search.problems) {
        err << "talvane-cli: " << shown(describe(problem)) << '\n';
    }
    if (json) {
        printJson(search, out);
    } else {
        printText(search, out);
    }
    if (search.games.empty()) {
        err << "talvane-cli: no saved games found";
        const std::vector<SearchFolder> looked = SavedGameFinder::tacticsFolders(environment);
        err << (looked.empty() ? " (no Tactics folder of the game was found)" : " in:") << '\n';
        for (const SearchFolder& folder : looked) {
            err << "  " << shown(pathToUtf8(folder.folder)) << '\n';
        }
    }
    return search.problems.empty() ? kExitSuccess : kExitFileError;
}

Handled runSaves(const Invocation& args, Context& context) {
    return listSavedGames(FinderEnvironment::ofThisProcess(), args.positional, args.has(option::kSavesJson),
                          context.out, context.err);
}

}  // namespace talvane::cli
