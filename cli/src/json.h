// The pieces of the command line's JSON that more than one command writes.
#pragma once

#include <string>
#include <string_view>

#include "core/club_catalogue.h"

namespace talvane::cli {

// A file name's value: the name, with any byte that is not UTF-8 replaced by
// U+FFFD; then, for such a name only, separator and the member bytesMember:
// the name's bytes in hexadecimal, from which it can be had back exactly.
std::string jsonFileName(std::string_view name, std::string_view bytesMember, std::string_view separator);

// A club's members: "name", "division" and "teamNumber", without braces.
std::string jsonClubMembers(const ClubEntry& club);

}  // namespace talvane::cli
