/*
 * Searches for saved games and lists them, as text or as JSON, each with its clubs, where it was
 * found and whether the game is running from its folder. listSavedGames does one search, reports
 * its problems on the error stream, and then looks for running games. That look gives a list
 * parallel to the games found, which both printers read by the same index. When no game is found,
 * the places searched are explained on the error stream as well. Problems don't hold back the
 * list, but they make the command fail once it is printed.
 */
#include "cli/saves_command.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "common/text.h"
#include "core/running_game.h"
#include "core/saved_game_file.h"
#include "handlers.h"
#include "json.h"

namespace talvane::cli {
namespace {

using common::jsonString;
using common::shown;

// "2026-12-14 04:25:07" (UTC), with a T between and a Z after for JSON.
std::string timeText(std::chrono::sys_seconds time, bool iso) {
    // floor, not a cast, rounds towards the past, so the time of day is never negative: three
    // seconds before 1970 gives 1969-12-31 and 23:59:57, where a cast would give 1970-01-01 and
    // minus three seconds.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    char text[32];
    // Both formats take the same arguments in the same order. The longer, with " UTC", needs 23
    // characters and the closing null for a four-digit year, which fits in the 32.
    std::snprintf(text, sizeof text, iso ? "%04d-%02u-%02uT%02d:%02d:%02dZ" : "%04d-%02u-%02u %02d:%02d:%02d UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// The game running from each saved game's folder, when it is: one look for
// each game's folder.
using RunningGames = std::vector<std::optional<RunningGame>>;

// Gives exactly one entry for each game, in the order of search.games; the printers rely on this
// when they use running[i].
RunningGames runningGames(const SavedGameSearch& search) {
    std::map<std::filesystem::path, std::optional<RunningGame>> byFolder;
    RunningGames running;
    for (const FoundSavedGame& game : search.games) {
        const std::optional<std::filesystem::path> folder = RunningGameLook::gameFolderOf(game.path);
        if (!folder) {
            // An empty entry, not a skipped one, or each later game would be shown with its
            // neighbour's state.
            running.emplace_back();
            continue;
        }
        // The answer is kept by folder even when no game runs there, so ten saved games in one
        // folder cost a single look and all show the same answer.
        auto found = byFolder.find(*folder);
        if (found == byFolder.end()) {
            found = byFolder.emplace(*folder, RunningGameLook::inGameFolder(*folder)).first;
        }
        running.push_back(found->second);
    }
    return running;
}

void printText(const SavedGameSearch& search, const RunningGames& running, std::ostream& out) {
    for (std::size_t i = 0; i < search.games.size(); ++i) {
        const FoundSavedGame& game = search.games[i];
        out << shown(pathToUtf8(game.path)) << "\n  " << game.size << " bytes, changed "
            << timeText(game.modified, false) << '\n';
        // Tested first, so that a file that could not be read gets its reason and not the question
        // whether it is a saved game.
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
        // A prefix is the more exact place and wins over the launcher's name alone; a game with no
        // prefix whose launcher is "folder" gets no line about where it was found.
        if (!game.prefix.empty()) {
            out << "  found in the " << game.launcher << " prefix " << shown(pathToUtf8(game.prefix)) << '\n';
        } else if (game.launcher != "folder") {
            out << "  found in a " << game.launcher << " folder\n";
        }
        if (const std::optional<RunningGame>& runningGame = running[i]) {
            out << "  the game is running (process " << runningGame->process << ", " << shown(runningGame->program)
                << "): close it before editing\n";
        }
    }
}

// Writes one array with an object for each game. "prefix" and "gameRunning" are always present and
// null when there is nothing to tell, while "error" appears only for a game that could not be
// read.
void printJson(const SavedGameSearch& search, const RunningGames& running, std::ostream& out) {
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
        out << "],\n   \"launcher\": " << jsonString(game.launcher) << ", \"prefix\": ";
        if (game.prefix.empty()) {
            out << "null";
        } else {
            out << jsonFileName(pathToUtf8(game.prefix), "prefixBytes", ", ");
        }
        out << ", \"gameRunning\": ";
        if (const std::optional<RunningGame>& runningGame = running[i]) {
            out << "{\"process\": " << runningGame->process << ", \"program\": " << jsonString(runningGame->program)
                << '}';
        } else {
            out << "null";
        }
        if (game.unreadable) {
            out << ", \"error\": " << jsonString(*game.unreadable);
        }
        out << '}';
    }
    // With no games the opening bracket is still alone on its line, so the output is "[]";
    // otherwise the closing bracket gets a line of its own.
    out << (search.games.empty() ? "]\n" : "\n]\n");
}

// Where the search looked, one line for each prefix (with its drives) or
// folder, and how to name a folder of one's own.
void sayWhereItLooked(const SavedGameSearch& search, std::span<const std::filesystem::path> dirs, std::ostream& err) {
    // The DIRs that could not be read are named already.
    std::vector<std::filesystem::path> searched;
    for (const std::filesystem::path& dir : dirs) {
        // Only a problem with the very path of dir drops it; a problem with some other path, even
        // one below it, leaves dir among the places searched.
        if (std::ranges::none_of(search.problems, [&dir](const FileFailure& p) { return p.path == dir; })) {
            searched.push_back(dir);
        }
    }
    err << "talvane-cli: no saved games found";
    if (search.looked.empty() && searched.empty()) {
        err << "; no Wine prefix or game folder was found to look in\n";
    } else {
        err << "; looked for the game's Tactics folder in:\n";
    }
    for (std::size_t i = 0; i < search.looked.size(); ++i) {
        const SearchPlace& place = search.looked[i];
        if (place.prefix.empty()) {
            err << "  " << place.launcher << ": " << shown(pathToUtf8(place.folder)) << '\n';
            continue;
        }
        // The loop below has already printed the whole run of this prefix at its first entry. This
        // works only while the places of one prefix stand next to each other in search.looked.
        if (i > 0 && search.looked[i - 1].prefix == place.prefix) {
            continue;
        }
        // A prefix's drives on one line: those inside it by their names there.
        err << "  " << place.launcher << " prefix " << shown(pathToUtf8(place.prefix)) << " (drives";
        for (std::size_t d = i; d < search.looked.size() && search.looked[d].prefix == place.prefix; ++d) {
            // Compares the paths as text, without touching the disk. For the prefix /p/wine,
            // /p/wine/drive_c gives "drive_c" and is shown so; /mnt/d gives "../../mnt/d", which
            // leads outside, so the full path is shown. An empty result means that no relative
            // path exists, and also falls back to the full one.
            const std::filesystem::path relative = search.looked[d].folder.lexically_relative(place.prefix);
            const bool inside = !relative.empty() && *relative.begin() != "..";
            err << ' ' << shown(pathToUtf8(inside ? relative : search.looked[d].folder));
        }
        err << ")\n";
    }
    for (const std::filesystem::path& dir : searched) {
        err << "  " << shown(pathToUtf8(dir)) << '\n';
    }
    // Each launcher once, with every place it was looked for in.
    if (!search.consulted.empty()) {
        err << "talvane-cli: looked for Wine prefixes and game folders, by launcher, in:\n";
    }
    std::vector<std::string_view> launchers;
    for (const LauncherPlace& place : search.consulted) {
        // Keeps the launchers in the order of their first place. Unlike the prefixes above, the
        // places of one launcher need not be neighbours, since the loop below goes through them
        // all for each name.
        if (std::ranges::find(launchers, place.launcher) == launchers.end()) {
            launchers.push_back(place.launcher);
        }
    }
    for (const std::string_view launcher : launchers) {
        err << "  " << launcher << ":\n";
        for (const LauncherPlace& place : search.consulted) {
            if (place.launcher == launcher) {
                err << "    " << shown(pathToUtf8(place.path)) << '\n';
            }
        }
    }
    err << "To look in a folder of your own: talvane-cli saves DIR\n";
}

}  // namespace

// Prints the list to out and everything else to err, so that the JSON on out can be parsed even
// when there are problems or no games. Finding nothing is no failure by itself; a problem in the
// search is one, even if games were listed.
CliResult<void> listSavedGames(const FinderEnvironment& environment, std::span<const std::string> dirs, bool json,
                               std::ostream& out, std::ostream& err) {
    std::vector<std::filesystem::path> folders;
    for (const std::string& dir : dirs) {
        folders.push_back(pathFromUtf8(dir));
    }
    // The folders are also handed to sayWhereItLooked, which compares them with the paths of the
    // problems, so both must get the same list.
    const SavedGameSearch search = SavedGameFinder::find(environment, folders);
    for (const FileFailure& problem : search.problems) {
        err << "talvane-cli: " << shown(describe(problem)) << '\n';
    }
    const RunningGames running = runningGames(search);
    if (json) {
        printJson(search, running, out);
    } else {
        printText(search, running, out);
    }
    // Comes after the printers, which have by then written nothing as text, or an empty array as
    // JSON.
    if (search.games.empty()) {
        sayWhereItLooked(search, folders, err);
    }
    if (!search.problems.empty()) {
        // Each said already, before the list.
        return failure(kExitFileError, "");
    }
    return {};
}

// Binds the listing to this process's environment and the command's streams. The positional
// arguments are the folders to look in, and there may be none.
Handled runSaves(const Invocation& args, Context& context) {
    CliResult<void> listed = listSavedGames(FinderEnvironment::ofThisProcess(), args.positional,
                                            args.has(option::kSavesJson), context.out, context.err);
    if (!listed) {
        return std::move(listed).failure();
    }
    return kExitSuccess;
}

}  // namespace talvane::cli
