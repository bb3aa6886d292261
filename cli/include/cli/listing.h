// The listing of an edit (--list): the lines 'write POSITION VALUE (was OLD)'
// of every byte it writes, closed by 'Writes listed: N' (in version 2 with
// the checksum of the listing's own lines), and the strict reading of such a
// listing that 'revert' undoes.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string_view>

#include "cli/failure.h"
#include "core/edit_listing.h"

namespace talvane::cli {

// The line that closes a listing, before its number of writes.
inline constexpr std::string_view kListingEnd = "Writes listed: ";
// The longest line a listing may hold.
inline constexpr std::size_t kMaxListingLine = 200;

// The line that marks a listing of the second version: one that names the
// state the edit left the saved game in, with the state line below.
inline constexpr std::string_view kListingVersion2 = "Talvane undo listing, version 2";
// The state line: "After the edit: LENGTH bytes, CRC-32 XXXXXXXX, "NAME"".
// NAME is the saved game's file name as the edit was given it, without its
// folder.
inline constexpr std::string_view kListingState = "After the edit: ";
// What follows the number on a version 2 closing line, before the CRC-32 (8
// lower-case hexadecimal digits) of the version line, the state line and the
// write lines, each with its line end '\n', in their order: "Writes listed:
// N, CRC-32 XXXXXXXX".
inline constexpr std::string_view kListingChecksum = ", CRC-32 ";
// The line that follows the closing line of a listing whose edit was refused
// after the listing was written, and so wrote nothing: revert refuses it.
inline constexpr std::string_view kListingVoid =
    "Void: the edit was refused and wrote nothing; there is nothing to revert";

// Writes one line per write of the listing, then the closing line; when the
// listing names the state the edit left the saved game in (its length and
// checksum: a version 2 listing), led by the version line and the state line
// (with the listing's name), and with the checksum of its lines on the
// closing line. The listing's identity is not written.
void writeListing(std::ostream& out, const EditListing& listing);

// Reads a listing strictly: its write lines, its closing line, whose number
// must be that of the write lines before it, the edit's own lines and blank
// lines. A listing that does not end its writes with the closing line (cut
// short), holds a write after it, lists a position twice, lists no writes or
// holds any other line is refused, with the reason (naming the line, shown as
// it is safe on a terminal) and exit status 2. name names the listing in that
// reason. Reads each byte once: the time is linear in the listing's length.
// The lines it takes are fixed for each version, whatever today's edits
// print: a listing saved by an earlier Talvane stays readable. A UTF-8
// byte-order mark at the start (as some editors save text) is passed over. A
// version 2 listing gives the saved game's name, length and checksum as its
// state line names them, one without a version line none of them. In a
// version 2 listing, the lines after the closing line other than writes and
// closing lines are not looked at (they are the edit's messages), but for the
// void line, which refuses it. A version 2 listing whose lines do not give
// the checksum on its closing line (a line changed, added or taken out since
// it was made, the number of writes mended to match) is refused.
CliResult<EditListing> readListingOf(std::istream& in, std::string_view name);

}  // namespace talvane::cli
