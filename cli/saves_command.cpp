/*
 * Searches for saved games and reports them, as indented text or as one JSON array. listSavedGames
 * converts the folder names, runs the search and passes its result to one of two printers, which
 * keep the order the search gave. The report goes to out, while problems and the notice of an
 * empty search go to err, so a JSON reader gets nothing but the array. Names and messages put into
 * the JSON go through jsonText, which relies on utf8Length to tell valid sequences from stray
 * bytes.
 */
#include "cli/saves_command.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "cli/cli.h"
#include "core/saved_game_file.h"

namespace talvane::cli {
namespace {

// The length of the UTF-8 sequence at text[at], or 0 when the bytes there
// are none (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    // Unsigned, because plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;  // the second byte's range
    unsigned high = 0xBF;
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are left out since they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong (under U+0800); after 0xED one
        // above 0x9F would begin a surrogate (ED A0 80 is U+D800).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: F0 90 80 80 is U+10000, the first that needs them, and F4 8F BF
        // BF is U+10FFFF, the last there is.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test must come first, as it keeps the byte reads inside text: E2 82 at the very
    // end needs three bytes and gives 0.
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Text for a JSON string, quotes included, in valid UTF-8 whatever the
// bytes: a byte that is no part of UTF-8 (a file name's own bytes on a
// POSIX system) becomes the escape \udcXX, as Python's surrogateescape
// spells it, so that a reader can tell the original bytes.
std::string jsonText(std::string_view text) {
    constexpr std::string_view hex = "0123456789abcdef";
    std::string result = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            result += "\\udc";
            result += hex[byte >> 4];
            result += hex[byte & 0xF];
            ++at;
        } else if (byte == '"' || byte == '\\') {
            result += '\\';
            result += text[at++];
        } else if (byte < 0x20 || byte == 0x7F) {
            result += "\\u00";
            result += hex[byte >> 4];
            result += hex[byte & 0xF];
            ++at;
        } else {
            result += text.substr(at, length);
            at += length;
        }
    }
    return result + "\"";
}

// "2026-12-14 04:25:07" (UTC), with a T between and a Z after for JSON.
std::string timeText(std::chrono::sys_seconds time, bool iso) {
    // floor rounds towards the past, which keeps the time of day from going negative before 1970:
    // one second before the epoch is 1969-12-31 23:59:59.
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
        out << pathToUtf8(game.path) << "\n  " << game.size << " bytes, changed " << timeText(game.modified, false)
            << '\n';
        // Tested first, so that a file that could not be read is not also said to lack a manager
        // block.
        if (game.unreadable) {
            out << "  cannot be read: " << *game.unreadable << '\n';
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
        // The separator goes before each entry, which leaves no comma after the last one.
        out << (i == 0 ? "\n" : ",\n") << "  {\"path\": " << jsonText(pathToUtf8(game.path))
            << ", \"size\": " << game.size << ", \"modified\": " << jsonText(timeText(game.modified, true))
            << ",\n   \"managedClubs\": [";
        for (std::size_t c = 0; c < game.managed.size(); ++c) {
            const FoundClub& managed = game.managed[c];
            out << (c == 0 ? "" : ", ") << "{\"name\": " << jsonText(managed.club.name)
                << ", \"division\": " << jsonText(divisionName(managed.club.division))
                << ", \"teamNumber\": " << unsigned{managed.club.teamNumber}
                << ", \"cashFindsMoney\": " << (managed.moneyFound ? "true" : "false") << '}';
        }
        out << ']';
        // The key is present only on failure, so a reader tests for it rather than for an empty
        // value.
        if (game.unreadable) {
            out << ", \"error\": " << jsonText(*game.unreadable);
        }
        out << '}';
    }
    out << (search.games.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int listSavedGames(const FinderEnvironment& environment, std::span<const std::string> dirs, bool json,
                   std::ostream& out, std::ostream& err) {
    std::vector<std::filesystem::path> folders;
    for (const std::string& dir : dirs) {
        folders.push_back(pathFromUtf8(dir));
    }
    const SavedGameSearch search = SavedGameFinder::find(environment, folders);
    for (const FileFailure& problem : search.problems) {
        err << "talvane-cli: " << describe(problem) << '\n';
    }
    if (json) {
        printJson(search, out);
    } else {
        printText(search, out);
    }
    // Also reached with json, where out already holds the empty array.
    if (search.games.empty()) {
        err << "talvane-cli: no saved games found";
        const std::vector<SearchFolder> looked = SavedGameFinder::tacticsFolders(environment);
        err << (looked.empty() ? " (no Tactics folder of the game was found)" : " in:") << '\n';
        for (const SearchFolder& folder : looked) {
            err << "  " << pathToUtf8(folder.folder) << '\n';
        }
    }
    // Finding nothing is no failure by itself, but one problem makes the status kExitFileError
    // even when games were listed.
    return search.problems.empty() ? kExitPatched : kExitFileError;
}

}  // namespace talvane::cli
