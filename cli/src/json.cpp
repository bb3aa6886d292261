/*
 * Builds runs of JSON members as strings without enclosing braces, so that a caller can set them
 * among members of its own; text values are quoted by common::jsonString.
 */
#include "json.h"

#include "common/text.h"

namespace talvane::cli {

std::string jsonFileName(std::string_view name, std::string_view bytesMember, std::string_view separator) {
    std::string json = common::jsonString(name);
    if (!common::isUtf8(name)) {
        json += std::string(separator) + '"' + std::string(bytesMember) + "\": \"" + common::hexBytes(name) + '"';
    }
    return json;
}

std::string jsonClubMembers(const ClubEntry& club) {
    return "\"name\": " + common::jsonString(club.name) +
           ", \"division\": " + common::jsonString(divisionName(club.division)) +
           ", \"teamNumber\": " + std::to_string(unsigned{club.teamNumber});
}

}  // namespace talvane::cli
