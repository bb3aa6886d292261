// The listing of an edit (--list): the lines 'write POSITION VALUE (was OLD)'
// of every byte it writes, closed by 'Writes listed: N', and the strict
// reading of such a listing that 'revert' undoes.
#pragma once

#include <istream>
#include <optional>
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

// The line that marks a listing of the second version: one that names the
// state the edit left the saved game in, with the state line below.
inline constexpr std::string_view kListingVersion2 = "Talvane undo listing, version 2";
// The state line: "After the edit: LENGTH bytes, CRC-32 XXXXXXXX, "NAME"".
inline constexpr std::string_view kListingState = "After the edit: ";

// What an edit's listing names: the saved game (by its name, as shown) and
// the state the edit leaves it in.
struct ListedSavedGame {
    std::string name;
    FileState state;
};

// A listing as read.
struct Listing {
    std::vector<ByteWrite> writes;
    // 1 for a listing without a version line (made before listings named
    // their saved game), 2 for one with it.
    int version = 1;
    // What a version 2 listing names.
    std::optional<ListedSavedGame> savedGame;
};

// Writes one line per write, then the closing line.
void writeListing(std::ostream& out, std::span<const ByteWrite> writes);

// The same, led by the version line and the state line of savedGame.
void writeListing(std::ostream& out, std::span<const ByteWrite> writes, const ListedSavedGame& savedGame);

// Reads a listing strictly: its write lines, its closing line, whose number
// must be that of the write lines before it, the edit's own lines and blank
// lines. A listing that does not end its writes with the closing line (cut
// short), holds a write after it, lists a position twice, lists no writes or
// holds any other line is refused, with the reason (naming the line, shown as
// it is safe on a terminal). name names the listing in that reason. Reads
// each byte once: the time is linear in the listing's length.
std::variant<std::vector<ByteWrite>, std::string> readListing(std::istream& in, std::string_view name);

// The same, with the listing's version and what it names. The lines it
// takes are fixed for each version, whatever today's edits print: a listing
// saved by an earlier Talvane stays readable. A UTF-8 byte-order mark at the
// start (as some editors save text) is passed over. In a version 2 listing,
// the lines after the closing line other than writes and closing lines are
// not looked at (they are the edit's messages).
std::variant<Listing, std::string> readListingOf(std::istream& in, std::string_view name);

}  // namespace talvane::cli
