#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "core/manager_ratings_edit.h"
#include "core/messages.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"

#ifndef TALVANE_VERSION
#define TALVANE_VERSION "unknown"
#endif

namespace talvane::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  talvane-cli clubs [DIVISION]\n"
    "  talvane-cli manager [--dry-run] SAVE\n"
    "  talvane-cli cash [--dry-run] [--yes] SAVE CLUB\n"
    "  talvane-cli team [--dry-run] SAVE CLUB\n"
    "  talvane-cli sample [--club CLUB] SAVE\n"
    "  talvane-cli --help | --version\n"
    "\n"
    "Edits a Dugstone '97 saved game in place for the club you manage.\n"
    "\n"
    "  clubs    list the clubs, all four divisions or one (1 to 4, or its name)\n"
    "  manager  set the manager's rating and the directors' and supporters'\n"
    "           confidence to the top\n"
    "  cash     give CLUB unlimited cash (asks first unless --yes is given)\n"
    "  team     turn every player of CLUB into a super player\n"
    "  sample   write a new synthetic saved game on which every edit works\n"
    "           for CLUB (default \"Arsenal\")\n"
    "\n"
    "  --dry-run  read only: list each byte the edit would write as\n"
    "             'write POSITION VALUE (was OLD)' and change nothing\n"
    "  --yes      answer Yes to the cash edit's reminder\n"
    "\n"
    "CLUB is the club's name exactly as 'talvane-cli clubs' lists it.\n"
    "Exit status: 0 patched, 1 file error, 2 usage error or unknown club,\n"
    "3 not found, 4 not the manager, 5 declined, 6 file ended early.\n";

struct UsageError {
    std::string message;
};

// The arguments after the command: options may stand anywhere, "--" ends them.
struct Arguments {
    bool dryRun = false;
    bool yes = false;
    std::optional<std::string> club;
    std::vector<std::string> positional;
};

std::optional<UsageError> parse(std::span<const std::string> args, bool allowEditOptions, bool allowYes, bool allowClub,
                                Arguments& parsed) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            parsed.positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--dry-run" && allowEditOptions) {
            parsed.dryRun = true;
        } else if (arg == "--yes" && allowYes) {
            parsed.yes = true;
        } else if (arg == "--club" && allowClub) {
            if (i + 1 == args.size()) {
                return UsageError{"--club needs a club name"};
            }
            parsed.club = args[++i];
        } else {
            return UsageError{"unknown option '" + arg + "'"};
        }
    }
    return std::nullopt;
}

// A message of the program's own: its lines are joined by carriage returns.
void printMessage(std::ostream& out, std::string_view text) {
    std::string lines(text);
    std::ranges::replace(lines, '\r', '\n');
    out << lines << '\n';
}

int exitStatusOf(EditOutcome::Kind kind) {
    switch (kind) {
        case EditOutcome::Kind::Patched: return kExitPatched;
        case EditOutcome::Kind::NotFound: return kExitNotFound;
        case EditOutcome::Kind::NotManager: return kExitNotManager;
        case EditOutcome::Kind::Declined: return kExitDeclined;
        case EditOutcome::Kind::EndOfFile: return kExitEndOfFile;
    }
    return kExitFileError;
}

// Prints the outcome as the contract of this command line gives it and
// returns the exit status.
int report(const Result<EditOutcome>& result, std::string_view notFoundText, bool dryRun, bool countRecords,
           std::ostream& out, std::ostream& err) {
    if (!result) {
        err << "talvane-cli: " << describe(result.failure()) << '\n';
        return kExitFileError;
    }
    const EditOutcome& outcome = *result;
    out << outcomeName(outcome.kind);
    if (countRecords && outcome.patched()) {
        out << ' ' << outcome.patchedRecords;
    }
    out << '\n';
    if (dryRun) {
        for (const ByteWrite& write : outcome.writes) {
            out << "write " << write.position << ' ' << unsigned{write.newValue} << " (was " << unsigned{write.oldValue}
                << ")\n";
        }
    }
    switch (outcome.kind) {
        case EditOutcome::Kind::Patched:
            if (dryRun) {
                out << "Dry run: nothing was written.\n";
            } else {
                printMessage(out, messages::kSuccess);
                printMessage(out, messages::kEnjoy);
            }
            break;
        case EditOutcome::Kind::NotFound: printMessage(out, notFoundText); break;
        case EditOutcome::Kind::NotManager: printMessage(out, messages::kNotManagerText); break;
        case EditOutcome::Kind::Declined: printMessage(out, messages::kCancelled); break;
        case EditOutcome::Kind::EndOfFile: printMessage(out, messages::kEndOfFileText); break;
    }
    return exitStatusOf(outcome.kind);
}

std::string lowered(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::optional<Division> divisionFromText(std::string_view text) {
    for (std::size_t i = 0; i < kDivisions.size(); ++i) {
        if (text == std::to_string(i + 1) || lowered(text) == lowered(divisionName(kDivisions[i]))) {
            return kDivisions[i];
        }
    }
    return std::nullopt;
}

// Looks the club text up as the window does; on failure says so.
std::optional<ClubEntry> clubFromText(std::string_view text, std::ostream& err) {
    auto club = ClubCatalogue::findClub(text);
    if (!club) {
        err << "talvane-cli: " << messages::kUnknownClubText << " \"" << text
            << "\" (names must match exactly; see 'talvane-cli clubs')\n";
    }
    return club;
}

bool askReminder(std::istream& in, std::ostream& err) {
    err << messages::kReminderTitle << '\n';
    printMessage(err, messages::kReminderText);
    err << "[y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) {
        err << '\n';
        return false;
    }
    const auto first = answer.find_first_not_of(" \t\r");
    const auto last = answer.find_last_not_of(" \t\r");
    answer = first == std::string::npos ? std::string() : lowered(answer.substr(first, last - first + 1));
    return answer == "y" || answer == "yes";
}

int listClubs(const Arguments& args, std::ostream& out) {
    if (args.positional.empty()) {
        for (Division division : kDivisions) {
            out << divisionName(division) << '\n';
            for (std::string_view name : ClubCatalogue::clubsOf(division)) {
                out << "  " << name << '\n';
            }
        }
        return kExitPatched;
    }
    const auto division = divisionFromText(args.positional.front());
    if (!division || args.positional.size() > 1) {
        throw UsageError{"DIVISION is 1 to 4 or a division's name"};
    }
    for (std::string_view name : ClubCatalogue::clubsOf(*division)) {
        out << name << '\n';
    }
    return kExitPatched;
}

void expectPositional(const Arguments& args, std::size_t count, std::string_view what) {
    if (args.positional.size() != count) {
        throw UsageError{std::string("expected ") + std::string(what)};
    }
}

int dispatch(std::string_view command, std::span<const std::string> rest, std::istream& in, std::ostream& out,
             std::ostream& err) {
    Arguments args;
    const bool isEdit = command == "manager" || command == "cash" || command == "team";
    if (auto error = parse(rest, isEdit, command == "cash", command == "sample", args)) {
        throw *error;
    }
    EditOptions options;
    options.mode = args.dryRun ? AccessMode::DryRun : AccessMode::ReadWrite;

    if (command == "clubs") {
        return listClubs(args, out);
    }
    if (command == "manager") {
        expectPositional(args, 1, "SAVE");
        NoProgress progress;
        const auto outcome = ManagerRatingsEdit::run(pathFromUtf8(args.positional[0]), progress, options);
        return report(outcome, messages::kManagerNotFoundText, args.dryRun, false, out, err);
    }
    if (command == "cash") {
        expectPositional(args, 2, "SAVE CLUB");
        const auto club = clubFromText(args.positional[1], err);
        if (!club) {
            return kExitUsage;
        }
        // A dry run asks nothing: it never writes.
        const bool skipReminder = args.yes || args.dryRun;
        const auto confirm = [&] { return skipReminder || askReminder(in, err); };
        const auto outcome = UnlimitedCashEdit::run(pathFromUtf8(args.positional[0]), *club, confirm, options);
        return report(outcome, messages::kMoneyNotFoundText, args.dryRun, false, out, err);
    }
    if (command == "team") {
        expectPositional(args, 2, "SAVE CLUB");
        const auto club = clubFromText(args.positional[1], err);
        if (!club) {
            return kExitUsage;
        }
        NoProgress progress;
        const auto outcome = SuperTeamEdit::run(pathFromUtf8(args.positional[0]), *club, progress, options);
        return report(outcome, {}, args.dryRun, true, out, err);
    }
    if (command == "sample") {
        expectPositional(args, 1, "SAVE");
        const auto club = clubFromText(args.club.value_or("Arsenal"), err);
        if (!club) {
            return kExitUsage;
        }
        if (auto written = SampleSave::write(pathFromUtf8(args.positional[0]), *club); !written) {
            err << "talvane-cli: " << describe(written.failure()) << '\n';
            return kExitFileError;
        }
        out << "Wrote a sample saved game for \"" << club->name << "\" to \"" << args.positional[0] << "\"\n";
        return kExitPatched;
    }
    throw UsageError{"unknown command '" + std::string(command) + "'"};
}

}  // namespace

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const std::string& command = args.front();
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return kExitPatched;
    }
    if (command == "--version") {
        out << "talvane-cli " << TALVANE_VERSION << '\n';
        return kExitPatched;
    }
    try {
        return dispatch(command, args.subspan(1), in, out, err);
    } catch (const UsageError& error) {
        err << "talvane-cli: " << error.message << "\n(see 'talvane-cli --help')\n";
        return kExitUsage;
    }
}

}  // namespace talvane::cli
