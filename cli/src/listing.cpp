/*
 * Writes the list of byte changes an edit makes and reads it back strictly. writeListing picks the
 * form: with a known file state it writes version 2, which names the saved game and ends in a
 * checksum, and otherwise the plain version 1. readListingOf takes both, one line at a time, and
 * keeps track of the version, the state line, the closing line and a running checksum; the first
 * line that breaks the order ends it with a refusal. The two sides share writeLine's format and
 * the checksum over the version, state and write lines, so a change to one needs the same change
 * in the other.
 */
#include "cli/listing.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>

#include "common/text.h"

namespace talvane::cli {
namespace {

using common::shown;

// A listing refused as it is written (not mistyped: no usage line follows).
CliFailure refused(std::string reason) {
    return failure(common::kExitUsage, std::move(reason));
}

// A decimal number with nothing around it, no sign and no leading zero.
std::optional<std::uint64_t> decimal(std::string_view text) {
    // Ten digits at most keep the value far below the limit of 64 bits, so the sum below cannot
    // overflow. A lone 0 passes, while 007 and an empty text do not.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Eight lower-case hexadecimal digits.
std::string hex8(std::uint32_t value) {
    std::string digits(8, '0');
    for (int i = 0; i < 8; ++i) {
        // Takes four bits at a time from the top: the shift runs from 28 down to 0, so 26 gives
        // 0000001a.
        digits[static_cast<std::size_t>(i)] = "0123456789abcdef"[(value >> (28 - 4 * i)) & 0xF];
    }
    return digits;
}

// Eight lower-case hexadecimal digits and nothing else.
std::optional<std::uint32_t> fromHex8(std::string_view text) {
    // Exactly eight digits fill 32 bits, so nothing is lost below. Capital letters are refused, as
    // hex8 never writes them.
    if (text.size() != 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'a' && c <= 'f';
        if (!digit && !letter) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit ? c - '0' : c - 'a' + 10);
    }
    return value;
}

// Carries on from crc, with 0 as the start. writeListing sums its text in one go and the reader
// line by line, and both must come to the same value.
std::uint32_t checksumOf(std::uint32_t crc, std::string_view text) {
    return crc32(crc, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A line of a version 2 listing, carried on into the checksum of its lines.
std::uint32_t checksumOfLine(std::uint32_t crc, std::string_view line) {
    // The reader has taken the line break off, and a carriage return before it, so a plain line
    // break is put back to match what writeListing summed.
    return checksumOf(checksumOf(crc, line), "\n");
}

std::string writeLine(const ByteWrite& write) {
    return "write " + std::to_string(write.position) + ' ' + std::to_string(unsigned{write.newValue}) + " (was " +
           std::to_string(unsigned{write.oldValue}) + ")\n";
}

// One "write POSITION VALUE (was OLD)" line, exactly as the edits print it.
std::optional<ByteWrite> listedWrite(std::string_view line) {
    constexpr std::string_view head = "write ";
    constexpr std::string_view was = " (was ";
    if (!line.starts_with(head) || !line.ends_with(')')) {
        return std::nullopt;
    }
    // Cuts off the head and the closing bracket. "write 120 7 (was 3)" leaves "120 7 (was 3", with
    // the first space at 3 and the was part at 5, which gives position 120, value 7 and old value
    // 3.
    line = line.substr(head.size(), line.size() - head.size() - 1);
    const auto firstSpace = line.find(' ');
    const auto wasAt = line.find(was);
    // When both are found at the same place, as in "120 (was 3", the new value is missing.
    if (firstSpace == std::string_view::npos || wasAt == std::string_view::npos || wasAt <= firstSpace) {
        return std::nullopt;
    }
    const auto position = decimal(line.substr(0, firstSpace));
    const auto value = decimal(line.substr(firstSpace + 1, wasAt - firstSpace - 1));
    const auto old = decimal(line.substr(wasAt + was.size()));
    // Positions start at 1, and both values must fit a byte; the narrowing casts below rely on
    // these checks.
    if (!position || !value || !old || *position == 0 || *position > kMaxSavedGameLength || *value > 255 ||
        *old > 255) {
        return std::nullopt;
    }
    return ByteWrite{static_cast<FilePosition>(*position), static_cast<std::uint8_t>(*old),
                     static_cast<std::uint8_t>(*value)};
}

// The lines of an edit's output other than its writes, as every version of
// listing holds them: fixed here once and for all, whatever the edits print
// today.
constexpr std::string_view kFrozenSuccess = "File edit is successful.";
constexpr std::string_view kFrozenEnjoy = "Enjoy the game !!";

bool isOutcomeLine(std::string_view line) {
    if (line.empty() || line == kFrozenSuccess || line == kFrozenEnjoy || line == "Patched") {
        return true;
    }
    // Takes the outcome with its count, such as "Patched 16", but no other words after it.
    return line.starts_with("Patched ") && decimal(line.substr(8)).has_value();
}

// What a state line names.
struct StateLine {
    // The text between the quotes just as the line holds it, which is the form shown() gave it on
    // writing.
    std::string name;
    FileState state;
};

// "After the edit: LENGTH bytes, CRC-32 XXXXXXXX, "NAME"".
std::optional<StateLine> stateLine(std::string_view line) {
    constexpr std::string_view bytes = " bytes, CRC-32 ";
    if (!line.starts_with(kListingState)) {
        return std::nullopt;
    }
    line.remove_prefix(kListingState.size());
    const auto bytesAt = line.find(bytes);
    if (bytesAt == std::string_view::npos) {
        return std::nullopt;
    }
    const auto length = decimal(line.substr(0, bytesAt));
    line.remove_prefix(bytesAt + bytes.size());
    // The rest must hold eight digits, a comma, a space and two quotes, 12 characters in all, so
    // that one quote cannot serve as both opening and closing. In 0a1b2c3d, "GAME" the size is 16,
    // and the name is the 4 characters from index 11.
    if (!length || line.size() < 12 || line.substr(8, 3) != ", \"" || !line.ends_with('"')) {
        return std::nullopt;
    }
    const auto checksum = fromHex8(line.substr(0, 8));
    if (!checksum) {
        return std::nullopt;
    }
    return StateLine{std::string(line.substr(11, line.size() - 12)), FileState{*length, *checksum}};
}

}  // namespace

void writeListing(std::ostream& out, const EditListing& listing) {
    const std::vector<ByteWrite>& writes = listing.writes;
    const std::optional<FileState> state = listing.state();
    // Without a state there is nothing to name or to check against, so the listing has no version
    // line and no checksum.
    if (!state) {
        for (const ByteWrite& write : writes) {
            out << writeLine(write);
        }
        out << kListingEnd << writes.size() << '\n';
        return;
    }
    // The lines are gathered in one string before any output, so that the checksum covers exactly
    // what is written. The closing line carries the checksum and is not part of it.
    std::string lines = std::string(kListingVersion2) + '\n';
    lines += kListingState;
    lines += std::to_string(state->length) + " bytes, CRC-32 " + hex8(state->checksum) + ", \"" + shown(listing.name) +
             "\"\n";
    for (const ByteWrite& write : writes) {
        lines += writeLine(write);
    }
    out << lines << kListingEnd << writes.size() << kListingChecksum << hex8(checksumOf(0, lines)) << '\n';
}

// Nothing is handed back until the whole input has been read and found complete. On a refusal the
// writes gathered so far are dropped with the local listing.
CliResult<EditListing> readListingOf(std::istream& in, std::string_view name) {
    EditListing listing;
    std::vector<ByteWrite>& writes = listing.writes;
    // 1 for a listing without a version line (made before listings named
    // their saved game), 2 for one with it.
    int version = 1;
    // Whether a version 2 listing's state line has been read.
    bool named = false;
    std::unordered_set<FilePosition> positions;
    bool closed = false;
    // The checksum of a version 2 listing's lines so far.
    std::uint32_t checksum = 0;
    std::string line;
    for (std::size_t number = 1;; ++number) {
        line.clear();
        // Reads by character so that an overlong line is refused as soon as it passes the limit,
        // before it can fill the memory. A last line without a line break is still handled, with
        // ended set.
        bool ended = false;
        for (;;) {
            const auto c = in.get();
            if (c == std::istream::traits_type::eof()) {
                ended = true;
                break;
            }
            if (c == '\n') {
                break;
            }
            if (line.size() == kMaxListingLine) {
                return refused(std::string(name) + ", line " + std::to_string(number) + ": too long for a listing");
            }
            line += static_cast<char>(c);
        }
        if (ended && line.empty()) {
            break;
        }
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        // Some editors put a UTF-8 byte order mark at the start of a file; left in, it would keep
        // the first line from matching.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        const auto bad = [&](std::string_view why) {
            return refused(std::string(name) + ", line " + std::to_string(number) + ": " + std::string(why) + ": \"" +
                           shown(line) + "\"");
        };
        // The order of these branches matters: exact writes come first, so that what is left
        // starting with "write" is a damaged one, refused even after the closing line.
        if (const auto write = listedWrite(line)) {
            if (closed) {
                return bad("a write after the listing's closing line");
            }
            if (!positions.insert(write->position).second) {
                return bad("the position is listed twice");
            }
            writes.push_back(*write);
            checksum = checksumOfLine(checksum, line);
        } else if (line.starts_with("write")) {
            return bad("not a 'write POSITION VALUE (was OLD)' line");
        } else if (line.starts_with(kListingEnd)) {
            std::string_view rest = std::string_view(line).substr(kListingEnd.size());
            std::optional<std::uint32_t> listedChecksum;
            // Only version 2 has its checksum cut off here. In version 1 the rest stays whole, so
            // decimal refuses a closing line that carries one.
            if (const auto at = rest.find(kListingChecksum); version == 2 && at != std::string_view::npos) {
                listedChecksum = fromHex8(rest.substr(at + kListingChecksum.size()));
                rest = rest.substr(0, at);
            }
            const auto count = decimal(rest);
            if (!count || (version == 2 && !listedChecksum)) {
                return bad(version == 2 ? "not a closing line 'Writes listed: N, CRC-32 XXXXXXXX'"
                                        : "not a closing line 'Writes listed: N'");
            }
            if (closed) {
                return bad("a second closing line");
            }
            // Counts the writes read so far, so a line lost from the middle is noticed even in
            // version 1, which has no checksum.
            if (*count != writes.size()) {
                return bad("the listing says it holds " + std::to_string(*count) + " writes, but " +
                           std::to_string(writes.size()) + " stand before this line; it is not whole");
            }
            if (version == 2 && !named) {
                return refused(std::string(name) + " has no line '" + std::string(kListingState) +
                               "...' after its version line");
            }
            // The sum at this point covers the version, state and write lines. The closing line is
            // not added, just as in writeListing.
            if (listedChecksum && *listedChecksum != checksum) {
                return bad("the listing's lines do not match the checksum on its closing line (theirs is " +
                           hex8(checksum) + "): it was changed after the edit wrote it");
            }
            closed = true;
        } else if (line == "Dry run: nothing was written.") {
            // Past the closing line, version 2 allows free text except for the line that voids the
            // listing. Version 1 falls through to the stricter tests below.
            return bad("the listing of a dry run, which wrote nothing");
        } else if (closed && version == 2) {
            if (line == kListingVoid) {
                return bad("the listing of an edit that was refused before it wrote");
            }
            // Otherwise the edit's messages, in whatever words.
        } else if (line == kListingVersion2) {
            // The version line must come before any write or closing line, so the checksum, still
            // 0 here, starts with it. Outcome lines before it are passed over and not summed.
            if (version != 1 || !writes.empty() || closed) {
                return bad("a version line that does not lead the listing");
            }
            version = 2;
            checksum = checksumOfLine(checksum, line);
        } else if (line.starts_with(kListingState)) {
            auto state = stateLine(line);
            // The state line must follow the version line, come once and stand before the first
            // write.
            if (version != 2 || named || !writes.empty() || !state) {
                return bad("not the state line of a listing");
            }
            listing.name = std::move(state->name);
            listing.length = state->state.length;
            listing.checksum = state->state.checksum;
            named = true;
            checksum = checksumOfLine(checksum, line);
        } else if (!isOutcomeLine(line)) {
            return bad("not a line of an edit's listing");
        }
        if (ended) {
            break;
        }
    }
    // Input that ran out before the closing line gets one of two messages, for no writes at all or
    // for a listing cut off.
    if (!closed) {
        if (writes.empty()) {
            return refused(std::string(name) + " lists no writes");
        }
        return refused(std::string(name) + " is cut short: its " + std::to_string(writes.size()) +
                       " writes are not followed by the closing line 'Writes listed: N', so it may not be whole");
    }
    // A closing line that says 0 agrees with an empty list and passes the count above, so it is
    // refused here.
    if (writes.empty()) {
        return refused(std::string(name) + " lists no writes");
    }
    if (version == 2 && !named) {
        return refused(std::string(name) + " has no line '" + std::string(kListingState) +
                       "...' after its version line");
    }
    return listing;
}

}  // namespace talvane::cli
