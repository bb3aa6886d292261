// The listing of an edit (--list): the lines 'write POSITION VALUE (was OLD)'
// of every byte it writes, closed by 'Writes listed: N', and the strict
// reading of such a listing that 'revert' undoes.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/saved_game_file.h"

namespace talvane::cli {

// The line that closes a listing, before its number of writes.
inline constexpr std::string_view kListingEnd = "Writes listed: ";
// The longest line a listing may hold.
inline constexpr std::size_t kMaxListingLine = 200;

// Writes one line per write, then the closing line.
void writeListing(std::ostream& out, std::span<const ByteWrite> writes);

// Reads a listing strictly: its write lines, its closing line, whose number
// must be that of the write lines before it, the edit's own lines and blank
// lines. A listing that does not end its writes with the closing line (cut
// short), holds a write after it, lists a position twice, lists no writes or
// holds any other line is refused, with the reason (naming the line, shown as
// it is safe on a terminal). name names the listing in that reason. Reads
// each byte once: the time is linear in the listing's length.
std::variant<std::vector<ByteWrite>, std::string> readListing(std::istream& in, std::string_view name);

}  // namespace talvane::cli
