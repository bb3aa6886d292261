// clubs: the clubs the program knows, of every division or of one.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

#include "common/text.h"
#include "core/club_catalogue.h"
#include "handlers.h"

namespace talvane::cli {
namespace {

using common::lowered;

// A number counts from 1 in the order of kDivisions, so "2" gives kDivisions[1]. It must match
// exactly ("02" gives nothing), while a name may be in any letter case.
std::optional<Division> divisionFromText(std::string_view text) {
    for (std::size_t i = 0; i < kDivisions.size(); ++i) {
        if (text == std::to_string(i + 1) || lowered(text) == lowered(divisionName(kDivisions[i]))) {
            return kDivisions[i];
        }
    }
    return std::nullopt;
}

}  // namespace

// Without DIVISION each name is indented under its division's heading. With one, each line is a
// bare club name and nothing else.
Handled listClubs(const Invocation& args, Context& context) {
    if (args.positional.empty()) {
        for (Division division : kDivisions) {
            context.out << divisionName(division) << '\n';
            for (std::string_view name : ClubCatalogue::clubsOf(division)) {
                context.out << "  " << name << '\n';
            }
        }
        return kExitSuccess;
    }
    const auto division = divisionFromText(args.positional.front());
    if (!division) {
        std::string message = "DIVISION is 1 to 4 or a division's name";
        std::vector<std::string_view> names;
        for (const Division known : kDivisions) {
            names.push_back(divisionName(known));
        }
        // Only the names are candidates, so a wrong number such as "7" gets no number suggested.
        // The hint goes on a line of its own, which say() prints with the program's name before
        // it.
        if (const std::string hint = didYouMean(nearest(args.positional.front(), names)); !hint.empty()) {
            message += "\n" + hint;
        }
        return usageFailure(message, args.command);
    }
    for (std::string_view name : ClubCatalogue::clubsOf(*division)) {
        context.out << name << '\n';
    }
    return kExitSuccess;
}

}  // namespace talvane::cli
