// inspect --json on any saved game under any file name: the output must be
// one JSON object (valid UTF-8 whatever the name's bytes), naming the file
// exactly (by "fileNameBytes" where the name is not UTF-8) and giving the
// same figures as the inspection itself; a file that cannot be opened gives
// an object with "error". Standard error must hold no control character
// but its line ends.
//
// Input: byte 0 the name's length (% 64), then the name's bytes (0 becomes 1;
// a "/" names a folder that is not there), then one byte whose low bit leaves
// the file unmade, then a saved game in the layout of edit_harness.h for the
// team edit.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/inspect.h"
#include "oracle/edit_harness.h"

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& problem) {
    std::fprintf(stderr, "talvane: %s\n", problem.c_str());
    std::abort();
}

void check(bool holds, const char* problem) {
    if (!holds) {
        fail(problem);
    }
}

std::string unhex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

bool isUtf8(const std::string& text) {
    try {
        (void)json(text).dump();  // throws on a string that is not UTF-8
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

json preview(const talvane::EditPreview& preview) {
    const std::string outcome =
        preview.alreadyEdited ? std::string("AlreadyEdited") : std::string(talvane::outcomeName(preview.kind));
    return {{"outcome", outcome}, {"bytes", preview.bytes}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static talvane::fuzzing::Harness harness;
    if (!harness.setupProblem().empty()) {
        fail(harness.setupProblem());
    }
    if (size < 2) {
        return 0;
    }
    const std::size_t nameLength = data[0] % 64;
    if (size < 2 + nameLength) {
        return 0;
    }
    std::string name = "f";
    for (std::size_t i = 0; i < nameLength; ++i) {
        name += static_cast<char>(data[1 + i] == 0 ? 1 : data[1 + i]);
    }
    const bool unmade = (data[1 + nameLength] & 1) != 0;
    const std::span<const std::uint8_t> game(data + 2 + nameLength, size - 2 - nameLength);
    const std::string path = harness.file().parent_path().string() + "/" + name;
    bool made = false;
    if (!unmade && name.find('/') == std::string::npos) {
        const auto scenario = talvane::fuzzing::decode(talvane::fuzzing::Edit::SuperTeam, game);
        made = talvane::fuzzing::writeImage(path, scenario.image).empty();
    }

    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{"inspect", "--json", path};
    const int status = talvane::cli::run(args, in, out, err);
    const auto inspected = made ? talvane::Inspect::run(path) : talvane::Result<talvane::Inspection>({path, "unmade"});
    if (made) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    for (const char c : err.str()) {
        check(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F),
              "standard error holds a control character");
    }
    json parsed;
    try {
        parsed = json::parse(out.str());
    } catch (const json::exception& error) {
        fail(std::string("the output is not JSON: ") + error.what());
    }
    check(parsed.is_object(), "the output is not one JSON object");
    if (isUtf8(path)) {
        check(parsed.value("file", "") == path && !parsed.contains("fileNameBytes"), "the file is not named as given");
    } else {
        check(parsed.contains("fileNameBytes") && unhex(parsed["fileNameBytes"].get<std::string>()) == path,
              "a name that is not UTF-8 cannot be had back from fileNameBytes");
        check(parsed["file"].is_string(), "no file member for a name that is not UTF-8");
    }
    if (!inspected) {
        check(status == 1, "a file that cannot be inspected does not give status 1");
        check(parsed.contains("error") && parsed["error"].is_string(), "a file that cannot be opened gives no error");
        check(!parsed.contains("length"), "a file that cannot be opened is given a length");
        return 0;
    }
    const talvane::Inspection& inspection = *inspected;
    check(status == (inspection.managed.empty() ? 3 : 0), "the status is not that of the inspection");
    check(parsed["length"] == inspection.length, "the length differs");
    check(parsed["manager"]["outcome"] == preview(inspection.manager)["outcome"] &&
              parsed["manager"]["bytes"] == inspection.manager.bytes,
          "the manager edit's preview differs");
    check(parsed["managedClubs"].size() == inspection.managed.size(), "the number of managed clubs differs");
    for (std::size_t i = 0; i < inspection.managed.size(); ++i) {
        const auto& club = inspection.managed[i];
        const json& listed = parsed["managedClubs"][i];
        check(listed["name"] == std::string(club.club.name) && listed["teamNumber"] == club.club.teamNumber,
              "a managed club differs");
        check(listed["cash"]["outcome"] == preview(club.cash)["outcome"] && listed["cash"]["bytes"] == club.cash.bytes,
              "a cash preview differs");
        check(listed["team"]["bytes"] == club.team.bytes && listed["team"]["playerRecords"] == club.team.patchedRecords,
              "a team preview differs");
    }
    if (inspection.figures) {
        const json& figures = parsed["figures"];
        check(figures["managersRating"]["value"] == inspection.figures->rating &&
                  figures["directorsConfidence"]["value"] == inspection.figures->directors &&
                  figures["supportersConfidence"]["value"] == inspection.figures->supporters,
              "the manager's figures differ");
    } else {
        check(parsed["figures"].is_null(), "figures given where none were found");
    }
    check(parsed.contains("error") == inspection.managed.empty(), "error given for a saved game, or not for none");
    return 0;
}
