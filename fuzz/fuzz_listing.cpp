// The listing that revert reads: any bytes. A listing that is taken must hold
// exactly one write per 'write' line, each position once, and read back the
// same when printed again (in its own version, naming the same saved game);
// cut short, with its closing line gone or, in version 2, with a write's old
// value changed, it must be refused. A refusal's reason must be safe to show
// on a terminal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/listing.h"

namespace {

[[noreturn]] void fail(const char* problem) {
    std::fprintf(stderr, "talvane: %s\n", problem);
    std::abort();
}

talvane::cli::CliResult<talvane::EditListing> readText(const std::string& text) {
    std::istringstream in(text);
    return talvane::cli::readListingOf(in, "listing");
}

bool sameWrites(const std::vector<talvane::ByteWrite>& a, const std::vector<talvane::ByteWrite>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].oldValue != b[i].oldValue || a[i].newValue != b[i].newValue) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto read = readText(text);
    if (!read) {
        const std::string* refused = &read.failure().message;
        if (refused->empty()) {
            fail("a refusal without a reason");
        }
        for (const char c : *refused) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                fail("a refusal's reason holds a control character");
            }
        }
        return 0;
    }
    const talvane::EditListing& listing = *read;
    const std::vector<talvane::ByteWrite>& writes = listing.writes;
    if (writes.empty()) {
        fail("a listing of no writes was taken");
    }
    if (listing.length.has_value() != listing.checksum.has_value() || listing.identity ||
        (!listing.state() && !listing.name.empty())) {
        fail("a listing names part of a saved game's state, or a file");
    }
    // One write per line that starts with "write".
    std::size_t writeLines = 0;
    // A byte-order mark may open the first line.
    std::istringstream lines(text);
    bool first = true;
    for (std::string line; std::getline(lines, line); first = false) {
        std::string_view shown = line;
        if (first && shown.starts_with("\xEF\xBB\xBF")) {
            shown.remove_prefix(3);
        }
        writeLines += shown.starts_with("write") ? 1 : 0;
    }
    if (writeLines != writes.size()) {
        fail("the writes taken are not those of the listing's write lines");
    }
    std::set<talvane::FilePosition> positions;
    for (const talvane::ByteWrite& write : writes) {
        if (write.position == 0 || write.position > talvane::kMaxSavedGameLength ||
            !positions.insert(write.position).second) {
            fail("a position outside the file, or listed twice, was taken");
        }
    }
    // Printed again, it reads back the same; without its closing line, or
    // without its last write, it is refused.
    std::ostringstream printed;
    talvane::cli::writeListing(printed, listing);
    const std::string whole = "Patched\n" + printed.str();
    const auto again = readText(whole);
    const talvane::EditListing* read2 = again ? &*again : nullptr;
    if (read2 == nullptr || !sameWrites(read2->writes, writes) || read2->state() != listing.state() ||
        read2->name != listing.name) {
        fail("the listing printed again does not read back the same");
    }
    const std::size_t closing = whole.rfind(talvane::cli::kListingEnd);
    if (readText(whole.substr(0, closing))) {
        fail("a listing without its closing line was taken");
    }
    const std::size_t lastWrite = whole.rfind("write ");
    if (readText(whole.substr(0, lastWrite) + whole.substr(closing))) {
        fail("a listing without its last write was taken");
    }
    if (listing.state()) {
        // The last write's old value changed by one: the checksum no longer
        // matches.
        const std::size_t was = whole.rfind(" (was ") + 6;
        const std::size_t end = whole.find(')', was);
        const unsigned old = static_cast<unsigned>(std::stoul(whole.substr(was, end - was)));
        const std::string forged = whole.substr(0, was) + std::to_string((old + 1) % 256) + whole.substr(end);
        if (readText(forged)) {
            fail("a version 2 listing with a write's old value changed was taken");
        }
    }
    return 0;
}
