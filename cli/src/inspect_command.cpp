// inspect: what a saved game holds and what each edit would do, as text or
// as one JSON object.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "common/text.h"
#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "core/inspect.h"
#include "core/running_game.h"
#include "handlers.h"
#include "json.h"

namespace talvane::cli {
namespace {

using common::jsonString;
using common::shown;

// A figure on the game's scale, where 1000 shows as 10: "3.56", "10".
std::string outOfTen(unsigned figure) {
    // Whole-number arithmetic, so nothing is rounded, and a trailing zero is dropped: 350 gives
    // 3.5 and 305 gives 3.05. The result also goes unquoted into the JSON, so it must stay a valid
    // JSON number.
    std::string text = std::to_string(figure / 100);
    const unsigned hundredths = figure % 100;
    if (hundredths != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) {
            text += static_cast<char>('0' + hundredths % 10);
        }
    }
    return text;
}

// Used for both the JSON's error member and the message on standard error, so that the two agree.
constexpr std::string_view kNoManagerBlock = "no manager block found; is this a saved game?";

// What the edit's dry run would say first.
std::string saysFirst(const EditPreview& preview, bool records) {
    // Goes through outcomeLine, which the edits use too, so that a preview and the edit's own
    // first line cannot drift apart.
    return outcomeLine(preview.kind, preview.alreadyEdited, records, preview.patchedRecords);
}

// An edit that would change nothing is reported as AlreadyEdited, whatever its kind. The
// playerRecords member is there only when records is set, which the callers do for the team edit.
std::string previewJson(const EditPreview& preview, bool records) {
    std::string json =
        "{\"outcome\": " +
        jsonString(preview.alreadyEdited ? std::string_view("AlreadyEdited") : outcomeName(preview.kind)) +
        ", \"says\": " + jsonString(saysFirst(preview, records)) + ", \"bytes\": " + std::to_string(preview.bytes);
    if (records) {
        json += ", \"playerRecords\": " + std::to_string(preview.patchedRecords);
    }
    return json + "}";
}

std::string previewText(const EditPreview& preview, bool records) {
    std::string text = saysFirst(preview, records);
    // This test comes before the one on kind, as the first line already tells all there is when
    // every value is in place.
    if (preview.alreadyEdited) {
        return text;
    }
    if (preview.kind != EditOutcome::Kind::Patched) {
        return text + ": nothing would be written";
    }
    // A team edit of 16 records reads "Patched 16: 16 player records, N bytes"; the other edits go
    // straight from the colon to the byte count.
    if (records) {
        text += ": ";
        text += std::to_string(preview.patchedRecords);
        text += " player records,";
    } else {
        text += ":";
    }
    return text + " " + std::to_string(preview.bytes) + " bytes";
}

// The "file" member's value, followed by "fileNameBytes" for a name that is
// not UTF-8.
std::string fileMember(std::string_view file) {
    // May give two members, so a caller writes it right after the "file" key and then puts its own
    // comma before the next member.
    return jsonFileName(file, "fileNameBytes", ",\n  ");
}

// Writes one whole object, also when no managed club was found. A game that is not running and
// figures that were not found become null instead of being left out, so a reader can count on
// those keys.
void printInspectionJson(std::string_view file, const Inspection& inspection, const std::optional<RunningGame>& running,
                         std::ostream& out) {
    out << "{\n  \"file\": " << fileMember(file) << ",\n  \"length\": " << inspection.length
        << ",\n  \"gameRunning\": ";
    if (running) {
        out << "{\"process\": " << running->process << ", \"program\": " << jsonString(running->program) << '}';
    } else {
        out << "null";
    }
    out << ",\n  \"managedClubs\": [";
    for (std::size_t i = 0; i < inspection.managed.size(); ++i) {
        const ManagedClub& managed = inspection.managed[i];
        // The line break or comma goes before each club and not after it, so the last one has no
        // trailing comma, which JSON forbids. An empty list closes at once as [].
        out << (i == 0 ? "\n" : ",\n") << "    {" << jsonClubMembers(managed.club)
            << ",\n     \"cash\": " << previewJson(managed.cash, false)
            << ",\n     \"team\": " << previewJson(managed.team, true) << "}";
    }
    out << (inspection.managed.empty() ? "]" : "\n  ]")
        << ",\n  \"manager\": " << previewJson(inspection.manager, false) << ",\n  \"figures\": ";
    if (inspection.figures) {
        const auto figure = [](unsigned value) {
            return "{\"value\": " + std::to_string(value) + ", \"outOf10\": " + outOfTen(value) + "}";
        };
        out << "{\"managersRating\": " << figure(inspection.figures->rating)
            << ", \"directorsConfidence\": " << figure(inspection.figures->directors)
            << ", \"supportersConfidence\": " << figure(inspection.figures->supporters) << "}";
    } else {
        out << "null";
    }
    // The reason stands in the object as well, so a reader of the JSON alone can tell why
    // managedClubs is empty.
    if (inspection.managed.empty()) {
        out << ",\n  \"error\": " << jsonString(kNoManagerBlock);
    }
    out << "\n}\n";
}

// runInspect calls this only when a managed club was found, so there is no wording for an empty
// list.
void printInspectionText(std::string_view file, const Inspection& inspection, const std::optional<RunningGame>& running,
                         std::ostream& out) {
    out << "Saved game: " << shown(file) << " (" << inspection.length << " bytes)\n";
    if (running) {
        // A warning only: inspecting goes on and the exit status stays as it is.
        out << "Note: the game is running (process " << running->process << ", " << shown(running->program)
            << "): close it before editing, as it writes over an edit when it saves\n";
    }
    for (const ManagedClub& managed : inspection.managed) {
        out << "Managed club: " << managed.club.name << " (" << divisionName(managed.club.division) << ", team number "
            << unsigned{managed.club.teamNumber} << ")\n";
    }
    if (inspection.figures) {
        const auto figure = [&out](std::string_view name, unsigned value) {
            out << name << value << ", shown as " << outOfTen(value) << " of 10\n";
        };
        figure("Manager's rating:       ", inspection.figures->rating);
        figure("Directors' confidence:  ", inspection.figures->directors);
        figure("Supporters' confidence: ", inspection.figures->supporters);
    } else {
        out << "Manager's figures: not found\n";
    }
    out << "What each edit would do:\n";
    out << "  manager: " << previewText(inspection.manager, false) << '\n';
    for (const ManagedClub& managed : inspection.managed) {
        out << "  cash " << managed.club.name << ": " << previewText(managed.cash, false) << '\n';
        out << "  team " << managed.club.name << ": " << previewText(managed.team, true) << '\n';
    }
}

}  // namespace

// Reads the saved game, looks for a running game, then prints. The status is kExitFileError when
// the inspection fails, kExitNotFound when it finds no managed club, and kExitSuccess otherwise.
// The first positional argument must be present, as it is read without a check.
Handled runInspect(const Invocation& args, Context& context) {
    const std::string& file = args.positional[0];
    const bool json = args.has(option::kInspectJson);
    const Result<Inspection> inspected = Inspect::run(pathFromUtf8(file));
    if (!inspected) {
        const std::string reason = describe(inspected.failure());
        if (json) {
            // With JSON asked for, a failure still puts a complete object on standard output,
            // while the message goes to standard error in both modes.
            context.out << "{\n  \"file\": " << fileMember(file) << ",\n  \"error\": " << jsonString(reason) << "\n}\n";
        }
        context.err << "talvane-cli: " << shown(reason) << '\n';
        return kExitFileError;
    }
    const Inspection& inspection = *inspected;
    const std::optional<RunningGame> running = RunningGameLook::forSavedGame(pathFromUtf8(file));
    if (json) {
        // Printed before the test for managed clubs, so that a file without a manager block still
        // gives its JSON, error member included. The text form comes after that test and prints
        // nothing for such a file.
        printInspectionJson(file, inspection, running, context.out);
    }
    if (inspection.managed.empty()) {
        context.err << "talvane-cli: \"" << shown(file) << "\": " << kNoManagerBlock << '\n';
        return kExitNotFound;
    }
    if (!json) {
        printInspectionText(file, inspection, running, context.out);
    }
    return kExitSuccess;
}

}  // namespace talvane::cli
