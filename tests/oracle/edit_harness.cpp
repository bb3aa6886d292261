/*
 * Builds saved games from raw input bytes, runs an edit on them as a real file, and reports the
 * first thing that went wrong. The path is decode, which lays bytes around the edit's windows in
 * an in-memory image, then Harness::check, which writes that image to the harness's file and calls
 * checkRun for each wanted run. checkRun tests one outcome in three ways: its listed writes
 * against the file, its writes against the pattern in the image before the run, and its whole
 * result against the plain walk. Positions are 1-based throughout, while file offsets start at 0.
 * A Harness reuses one file and one pair of buffers, so it can serve only one check at a time.
 */
#include "oracle/edit_harness.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

#include "core/manager_ratings_edit.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "oracle/walk_oracle.h"

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace talvane::fuzzing {
namespace {

// The manager figures' window, and the window in which the manager block of
// the club must start.
constexpr FilePosition kManagerStart = 2351000;
constexpr FilePosition kManagerEnd = 2352300;
constexpr FilePosition kOwnershipStart = 2351000;
constexpr FilePosition kOwnershipEnd = 2352200;

// decode plants this sample, and its length sets how far ratingBlockStandsAt looks. The figures in
// a file need not equal these; they only have to lie in the ranges tested there.
constexpr std::array<std::uint8_t, 11> kRatingBlock{150, 2, 0, 0, 120, 1, 0, 0, 200, 3, 0};
// The last value, 99, lands on the byte that must lie from 70 to 99 in a player record, so a
// patched record still counts as one when the file is edited again.
constexpr std::array<std::uint8_t, 13> kStats{200, 255, 100, 200, 100, 100, 100, 100, 100, 100, 255, 255, 99};

// Keeps the reports in the order they came, so that checkRun can compare the whole sequence with
// the plain walk's and not just the final value.
class RecordingProgress final : public ProgressSink {
public:
    void report(std::uint32_t value) override { values.push_back(value); }
    std::vector<std::uint32_t> values;
};

// Whether end itself belongs to the window depends on the edit: patternProblem accepts a manager
// block or a money record that starts at end, but a player record or a club's manager block must
// start before it.
struct Window {
    std::uint64_t start;
    std::uint64_t end;
};

// The order matters: decode takes window w to own anchors 2w and 2w + 1, and plants the player
// record in window 0 and the manager block in window 1. An edit added here needs at least one
// window, because decode divides by the number of anchors.
std::vector<Window> windowsOf(Edit edit, const ClubEntry& club) {
    switch (edit) {
        case Edit::ManagerRatings: return {{kManagerStart, kManagerEnd}};
        case Edit::UnlimitedCash: return {{club.moneyStart, club.moneyEnd}};
        case Edit::SuperTeam: return {{club.squad.start, club.squad.end}, {kOwnershipStart, kOwnershipEnd}};
    }
    return {};
}

std::string num(std::uint64_t value) {
    return std::to_string(value);
}

std::string kindName(EditOutcome::Kind kind) {
    return std::string(outcomeName(kind));
}

std::string describeWrite(const ByteWrite& w) {
    return "(" + num(w.position) + ": " + num(w.oldValue) + " -> " + num(w.newValue) + ")";
}

// Takes a mutable image, so a caller that still needs the bytes as they were must pass a copy.
oracle::Result runOracle(const Scenario& s, SavedGameImage& bytes) {
    switch (s.edit) {
        case Edit::ManagerRatings: return oracle::managerRatings(bytes);
        case Edit::UnlimitedCash: return oracle::unlimitedCash(bytes, s.club, s.userSaysYes);
        case Edit::SuperTeam: return oracle::superTeam(bytes, s.club);
    }
    return {};
}

bool ratingBlockStandsAt(const SavedGameImage& bytes, std::uint64_t q) {
    for (std::uint64_t k = 0; k < kRatingBlock.size(); ++k) {
        const int b = bytes.at(q + k);
        // Bytes come in groups of four: the first at least 100, the second 1 to 3, the other two
        // 0. So 150, 2, 0, 0 fits and 99, 2, 0, 0 does not. Beyond the file at() gives -1, which
        // fails all three tests, so a block cut off by the end of the file never stands.
        const bool fits = k % 4 == 0 ? b >= 100 : k % 4 == 1 ? (b >= 1 && b <= 3) : b == 0;
        if (!fits) {
            return false;
        }
    }
    return true;
}

// Both 0 and 2 are accepted as the third byte, though decode plants only 0. Positions past the end
// read -1 and match nothing.
bool clubPrefixStandsAt(const SavedGameImage& bytes, std::uint64_t t, std::uint8_t team) {
    const int third = bytes.at(t + 2);
    return bytes.at(t) == team && bytes.at(t + 1) == 1 && (third == 0 || third == 2);
}

// Checks that writes are exactly the given (position, value) list.
std::string expectWrites(const std::vector<ByteWrite>& writes,
                         const std::vector<std::pair<std::uint64_t, std::uint8_t>>& expected) {
    // Comparing the sizes first keeps the indexing below within both lists. Order counts too: the
    // same writes in another sequence are a problem. Old values are left to checkRun.
    if (writes.size() != expected.size()) {
        return "Patched with " + num(writes.size()) + " writes, not " + num(expected.size());
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].position != expected[i].first || writes[i].newValue != expected[i].second) {
            return "write " + num(i + 1) + " is " + describeWrite(writes[i]) + ", expected " + num(expected[i].second) +
                   " at " + num(expected[i].first);
        }
    }
    return {};
}

// Patched only when the whole pattern stands in the file as it was before the
// run, inside its window; and no writes for any other outcome.
std::string patternProblem(const Scenario& s, const SavedGameImage& before, const EditOutcome& outcome) {
    if (outcome.kind != EditOutcome::Kind::Patched) {
        if (!outcome.writes.empty()) {
            return kindName(outcome.kind) + " but " + num(outcome.writes.size()) + " bytes were written";
        }
        if (outcome.patchedRecords != 0) {
            return kindName(outcome.kind) + " with " + num(outcome.patchedRecords) + " records";
        }
        return {};
    }
    const auto& w = outcome.writes;
    switch (s.edit) {
        case Edit::ManagerRatings: {
            if (w.empty()) {
                return "Patched without a write";
            }
            // The first write names the block's start, and the five others are then required at
            // fixed distances from it. The new values 232 and 3 still fit the ranges of
            // ratingBlockStandsAt, so a patched block can be found again by a second edit.
            const std::uint64_t q = w.front().position;
            if (auto p = expectWrites(w, {{q, 232}, {q + 1, 3}, {q + 4, 232}, {q + 5, 3}, {q + 8, 232}, {q + 9, 3}});
                !p.empty()) {
                return p;
            }
            if (q < kManagerStart || q > kManagerEnd) {
                return "Patched a block at " + num(q) + ", outside the window";
            }
            if (!ratingBlockStandsAt(before, q)) {
                return "Patched at " + num(q) + ", where no whole manager block stands";
            }
            return {};
        }
        case Edit::UnlimitedCash: {
            // The count is checked before back() is used, which needs a list that is not empty.
            if (w.size() != 5) {
                return "Patched with " + num(w.size()) + " writes, not 5";
            }
            // The record's first byte is written last, after the four at m + 3 to m + 6, so its
            // position comes from the end of the list.
            const std::uint64_t m = w.back().position;
            if (auto p = expectWrites(w, {{m + 3, 94}, {m + 4, 208}, {m + 5, 178}, {m + 6, 87}, {m, 49}}); !p.empty()) {
                return p;
            }
            if (m < s.club.moneyStart || m > s.club.moneyEnd) {
                return "Patched a money record at " + num(m) + ", outside the window";
            }
            for (std::size_t k = 0; k < s.club.moneySignature.size(); ++k) {
                if (before.at(m + k) != s.club.moneySignature[k]) {
                    return "Patched at " + num(m) + ", where the club's money record does not stand";
                }
            }
            return {};
        }
        case Edit::SuperTeam: {
            bool managerBlock = false;
            // One manager block is enough for the whole edit, so the search stops at the first.
            // The ratings start 12 positions after the club prefix; a prefix at 2351100 needs its
            // ratings at 2351112.
            for (std::uint64_t t = kOwnershipStart; t < kOwnershipEnd && !managerBlock; ++t) {
                managerBlock = clubPrefixStandsAt(before, t, s.club.teamNumber) && ratingBlockStandsAt(before, t + 12);
            }
            if (!managerBlock) {
                return "Patched although no manager block of the club stands in the ownership window";
            }
            // Each record takes 13 writes, so 3 records need 39. This equality also keeps the
            // indexing and the slices below inside the list.
            if (w.size() != kStats.size() * outcome.patchedRecords) {
                return "Patched " + num(outcome.patchedRecords) + " records with " + num(w.size()) + " writes";
            }
            for (std::size_t r = 0; r < outcome.patchedRecords; ++r) {
                // The first write of a group is the fourth byte of the record, so the club prefix
                // lies at p - 3 and the byte tested for 70 to 99 at p + 12.
                const std::uint64_t p = w[r * kStats.size()].position;
                std::vector<std::pair<std::uint64_t, std::uint8_t>> expected;
                for (std::size_t i = 0; i < kStats.size(); ++i) {
                    expected.emplace_back(p + i, kStats[i]);
                }
                const std::vector<ByteWrite> group(w.begin() + static_cast<std::ptrdiff_t>(r * kStats.size()),
                                                   w.begin() + static_cast<std::ptrdiff_t>((r + 1) * kStats.size()));
                if (auto problem = expectWrites(group, expected); !problem.empty()) {
                    return "record " + num(r + 1) + ": " + problem;
                }
                const int last = before.at(p + 12);
                // The test p < 4 comes first because p - 3 is unsigned: it would be 0 for p = 3,
                // which is no position, and would wrap to a huge number below that.
                if (p < 4 || p - 3 < s.club.squad.start || p - 3 >= s.club.squad.end ||
                    !clubPrefixStandsAt(before, p - 3, s.club.teamNumber) || last < 70 || last > 99) {
                    return "record " + num(r + 1) + " patched at " + num(p) + ", where no player record stands";
                }
            }
            return {};
        }
    }
    return {};
}

// Meant for lists already known to differ: when one is merely the start of the other no entry
// differs, and the two lengths are the answer.
template <typename T>
std::string firstDifference(const std::vector<T>& got, const std::vector<T>& want) {
    const std::size_t n = std::min(got.size(), want.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(got[i] == want[i])) {
            return "entry " + num(i + 1);
        }
    }
    return "length " + num(got.size()) + " against " + num(want.size());
}

}  // namespace

Result<EditOutcome> runRealEdit(Edit edit, const std::filesystem::path& path, const ClubEntry& club, bool userSaysYes,
                                ProgressSink& progress, const EditOptions& options) {
    switch (edit) {
        case Edit::ManagerRatings: return ManagerRatingsEdit::run(path, progress, options);
        // This edit gets no progress sink, so its recorded reports stay empty and the plain walk
        // must list none either.
        case Edit::UnlimitedCash:
            return UnlimitedCashEdit::run(
                path, club, [userSaysYes] { return userSaysYes; }, options);
        case Edit::SuperTeam: return SuperTeamEdit::run(path, club, progress, options);
    }
    return FileFailure{path, "no such edit", false};
}

std::vector<FilePosition> anchorsOf(Edit edit, const ClubEntry& club) {
    std::vector<FilePosition> anchors;
    for (const Window& w : windowsOf(edit, club)) {
        anchors.push_back(static_cast<FilePosition>(w.start));
        anchors.push_back(static_cast<FilePosition>(w.end));
    }
    return anchors;
}

Scenario decode(Edit edit, std::span<const std::uint8_t> input) {
    // Missing header bytes read as 0, so an input of any length decodes. An empty one gives the
    // first club, no flags and no shares, with a user who says yes.
    auto header = [&input](std::size_t i) -> std::uint8_t { return i < input.size() ? input[i] : 0; };
    const auto clubs = ClubCatalogue::all();

    Scenario s;
    s.edit = edit;
    s.club = clubs[header(0) % clubs.size()];
    const std::uint8_t flagBits = header(1);
    const auto cut = static_cast<std::uint16_t>(header(2) | header(3) << 8);
    const std::uint8_t filler = header(4);
    const auto plant = static_cast<std::uint16_t>(header(5) | header(6) << 8);
    s.userSaysYes = (flagBits & flags::kDecline) == 0;
    s.dryRunFirst = (flagBits & flags::kDryRunFirst) != 0;
    s.editTwice = (flagBits & flags::kEditTwice) != 0;

    const std::vector<FilePosition> anchors = anchorsOf(edit, s.club);
    const std::vector<Window> windows = windowsOf(edit, s.club);

    // The shares: anchors 2w and 2w + 1 belong to window w.
    struct Piece {
        std::uint64_t at;
        std::span<const std::uint8_t> data;
    };
    // The min keeps subspan within the input when it is shorter than the header, since an offset
    // past the end is undefined.
    const auto rest = input.subspan(std::min(input.size(), kHeaderLength));
    const std::size_t share = rest.size() / anchors.size();
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const std::size_t begin = i * share;
        // With 10 bytes and 4 anchors a share is 2, and the lengths are 2, 2, 2 and 4. With fewer
        // bytes than anchors all of them go to the last anchor.
        const std::size_t length = i + 1 == anchors.size() ? rest.size() - begin : share;
        Piece piece{anchors[i], {}};
        if (length > 0) {
            // A first byte of 70 gives 70 % 64 = 6, so the data starts 6 positions before the
            // anchor. A share of one byte has no data but still moves the piece, which shifts the
            // end of the file under kShortFile.
            piece.at = anchors[i] - rest[begin] % 64U;
            piece.data = rest.subspan(begin + 1, length - 1);
        }
        pieces.push_back(piece);
    }

    // One stretch per window holds everything laid around it: the filler,
    // the planted pattern and the window's two shares.
    std::uint64_t fullLength = 0;
    s.image.reset(0);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stretches;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        // The 80 positions on either side leave room for what is laid beyond the window: shares
        // reach back up to 63, filler 16 and a plant 8. After the end, a manager block planted at
        // end + 16 has its last rating byte at end + 38. Widening any of these distances means
        // checking this margin as well.
        const std::uint64_t first = windows[w].start - 80;
        std::uint64_t last = windows[w].end + 80;
        for (std::size_t i = 2 * w; i < 2 * w + 2; ++i) {
            // A long share can run past the margin, so the stretch grows with it.
            last = std::max<std::uint64_t>(last, pieces[i].at + pieces[i].data.size());
        }
        stretches.emplace_back(first, last);
        fullLength = std::max(fullLength, last + 48);
    }
    s.image.resize(fullLength);
    for (const auto& [first, last] : stretches) {
        s.image.addStretch(first, last - first + 1);
    }

    // Filler, plant and shares go in this order, and the later overwrites the earlier. A share can
    // therefore spoil a planted pattern byte by byte, which gives near misses.
    if (flagBits & flags::kFill) {
        for (const Window& w : windows) {
            // Covers start - 16 to end + 16, both included, hence the 33.
            s.image.fill(w.start - 16, w.end - w.start + 33, filler);
        }
    }
    if (flagBits & flags::kPlant) {
        // Somewhere from 8 positions before the window's start to 16 after its end.
        auto near = [plant](const Window& w, std::uint64_t spread) {
            return w.start - 8 + (plant * spread) % (w.end - w.start + 25);
        };
        switch (edit) {
            case Edit::ManagerRatings: s.image.put(near(windows[0], 1), kRatingBlock); break;
            case Edit::UnlimitedCash: s.image.put(near(windows[0], 1), s.club.moneySignature); break;
            case Edit::SuperTeam: {
                const std::array<std::uint8_t, 3> prefix{s.club.teamNumber, 1, 0};
                const std::uint64_t record = near(windows[0], 7);
                s.image.put(record, prefix);
                // The edit's first write goes to record + 3, so record + 15 is the byte
                // patternProblem reads as p + 12. It must lie from 70 to 99 for the record to
                // count.
                s.image.set(record + 15, 85);
                const std::uint64_t block = near(windows[1], 1);
                s.image.put(block, prefix);
                s.image.put(block + 12, kRatingBlock);
                break;
            }
        }
    }
    for (const Piece& piece : pieces) {
        s.image.put(piece.at, piece.data);
    }

    std::uint64_t length = fullLength;
    // Only one length flag takes effect: kTinyFile wins over kCutFile, and that over kShortFile. A
    // cut of 5000 makes a tiny file of 904 bytes.
    if (flagBits & flags::kTinyFile) {
        length = cut % 4096U;
    } else if (flagBits & flags::kCutFile) {
        // The top 4 bits of cut choose the anchor and the low 12 the distance. For the manager
        // edit 0x1040 picks the window's end and adds 64 - 64, so the file ends exactly at
        // 2352300. The result may also be longer than fullLength; the added part reads 0.
        length = anchors[(cut >> 12U) % anchors.size()] + (cut & 0xFFFU) - 64U;
    } else if (flagBits & flags::kShortFile) {
        length = pieces.back().at + pieces.back().data.size() - 1;
    }
    // Cutting comes last because put and fill need their positions to be within the length.
    s.image.resize(length);
    return s;
}

std::vector<std::uint8_t> InputBuilder::bytes() const {
    // These seven bytes must keep the order decode reads them in and the count in kHeaderLength.
    std::vector<std::uint8_t> out{clubIndex,
                                  flagBits,
                                  static_cast<std::uint8_t>(cut & 0xFFU),
                                  static_cast<std::uint8_t>(cut >> 8U),
                                  filler,
                                  static_cast<std::uint8_t>(plant & 0xFFU),
                                  static_cast<std::uint8_t>(plant >> 8U)};
    std::size_t longest = 0;
    for (const auto& share : shares) {
        longest = std::max(longest, share.second.size());
    }
    for (const auto& [back, data] : shares) {
        out.push_back(back);
        out.insert(out.end(), data.begin(), data.end());
        // With shares of 3 and 5 bytes both become 6 with their leading byte, and decode splits
        // the 12 evenly again. The padding is laid down as data, so its zeros cover filler and
        // plant, and under kShortFile the file ends after the padding. For the split to come out
        // right there must be one share for each anchor.
        out.insert(out.end(), longest - data.size(), 0);
    }
    return out;
}

Harness::Harness() {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        setupProblem_ = "no temporary folder: " + ec.message();
        return;
    }
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        const auto candidate = base / ("talvane-fuzz-" + std::to_string(entropy()) + std::to_string(entropy()));
        // The result is true only when this call made the folder; a name already taken gives false
        // and another is tried. That way the destructor removes no folder that was there before.
        if (std::filesystem::create_directory(candidate, ec)) {
            folder_ = candidate;
        }
    }
    if (folder_.empty()) {
        setupProblem_ = "cannot make a folder in " + base.string() + ": " + ec.message();
        return;
    }
    file_ = folder_ / "SAVED.001";
}

Harness::~Harness() {
    if (!folder_.empty()) {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder_, ec);
    }
}

std::string writeImage(const std::filesystem::path& path, const SavedGameImage& image) {
    {
        std::ofstream create(path, std::ios::binary | std::ios::trunc);
        if (!create) {
            return "harness: cannot create " + path.string();
        }
    }
    std::error_code ec;
    // Growing the empty file gives zeros without writing them, and where the file system allows it
    // leaves holes, which compareFile can then skip.
    std::filesystem::resize_file(path, image.length(), ec);
    if (ec) {
        return "harness: cannot size " + path.string() + ": " + ec.message();
    }
    // Opening for both reading and writing keeps the length just set; an output stream alone would
    // truncate the file again.
    std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
    for (const auto& stretch : image.stretches()) {
        io.seekp(static_cast<std::streamoff>(stretch.first - 1));
        io.write(reinterpret_cast<const char*>(stretch.bytes.data()),
                 static_cast<std::streamsize>(stretch.bytes.size()));
    }
    io.close();
    // Tested once, after close, because buffered bytes may fail only when flushed. The stream's
    // failure state lasts, so this also catches a failed open, seek or write.
    if (!io) {
        return "harness: cannot write " + path.string();
    }
    return {};
}

std::string Harness::writeFile(const SavedGameImage& image) {
    return writeImage(file_, image);
}

std::string Harness::compareFile(const SavedGameImage& image, const SavedGameImage& before) {
    auto differs = [&](std::uint64_t p, int fileByte) {
        return "the byte at " + num(p) + " is " + num(static_cast<unsigned>(fileByte)) + " after the edit, was " +
               num(static_cast<unsigned>(before.at(p))) + " before, and should be " +
               num(static_cast<unsigned>(image.at(p)));
    };
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file_, ec);
    if (ec) {
        return "the file cannot be measured after the edit: " + ec.message();
    }
    // Equal lengths are needed by all that follows, since copyOut may only be asked for positions
    // inside the image.
    if (size != image.length()) {
        return "the file's length changed from " + num(before.length()) + " to " + num(size);
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return "the file cannot be read back after the edit";
    }
    // Positions first .. last of the file hold the image's bytes.
    auto sameStretch = [&](std::uint64_t first, std::uint64_t last) -> std::string {
        constexpr std::size_t kChunk = 64 * 1024;
        fileChunk_.resize(kChunk);
        imageChunk_.resize(kChunk);
        in.seekg(static_cast<std::streamoff>(first - 1));
        // Positions 1 to 70000 are read as 65536 bytes and then 4464. The seek is done once, as
        // each read carries on where the last one ended.
        for (std::uint64_t p = first; p <= last; p += kChunk) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, last - p + 1));
            in.read(reinterpret_cast<char*>(fileChunk_.data()), static_cast<std::streamsize>(n));
            if (!in) {
                return "the file cannot be read back after the edit";
            }
            image.copyOut(p, std::span(imageChunk_.data(), n));
            if (std::memcmp(fileChunk_.data(), imageChunk_.data(), n) != 0) {
                const auto diff = std::mismatch(fileChunk_.begin(), fileChunk_.begin() + static_cast<std::ptrdiff_t>(n),
                                                imageChunk_.begin());
                return differs(p + static_cast<std::uint64_t>(diff.first - fileChunk_.begin()), *diff.first);
            }
        }
        return {};
    };
    if (size == 0) {
        return {};
    }
#if defined(__linux__) && defined(SEEK_DATA)
    // Where the file system can tell, read only the parts of the file that
    // hold data: its holes read 0, so there the image must hold 0 too. A file
    // system that cannot tell reports the whole file as data.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "the file cannot be opened after the edit";
    }
    std::string problem;
    off_t offset = 0;
    // Each round handles one hole and the data after it. Problems leave the loop through problem
    // or break, not by returning, so that the descriptor is closed below.
    while (problem.empty() && std::cmp_less(offset, size)) {
        off_t data = ::lseek(fd, offset, SEEK_DATA);
        if (data < 0) {
            data = static_cast<off_t>(size);  // ENXIO: a hole up to the end
        }
        if (data > offset) {
            // Offsets from offset up to data - 1 are positions offset + 1 to data: a hole at
            // offsets 0 to 4095 is positions 1 to 4096. As no position is 0, that result can mean
            // that nothing was found.
            if (const std::uint64_t p =
                    image.firstNonZero(static_cast<std::uint64_t>(offset) + 1, static_cast<std::uint64_t>(data));
                p != 0) {
                problem = differs(p, 0);
                break;
            }
        }
        if (std::cmp_greater_equal(data, size)) {
            break;
        }
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0 || std::cmp_greater(hole, size)) {
            hole = static_cast<off_t>(size);
        }
        problem = sameStretch(static_cast<std::uint64_t>(data) + 1, static_cast<std::uint64_t>(hole));
        offset = hole;
    }
    ::close(fd);
    return problem;
#else
    return sameStretch(1, size);
#endif
}

std::string Harness::checkRun(const Scenario& s, const SavedGameImage& before, AccessMode mode, const EditRunner& run,
                              Verdict& verdict, SavedGameImage& after) {
    const std::string label = mode == AccessMode::DryRun ? "dry run: " : "";
    // A copy, because before must stay as it was for the old values and the pattern check further
    // down.
    SavedGameImage expected = before;
    const oracle::Result want = runOracle(s, expected);

    RecordingProgress progress;
    EditOptions options;
    options.mode = mode;
    const Result<EditOutcome> result = run(s.edit, file_, s.club, s.userSaysYes, progress, options);
    if (!result) {
        // The verdict may still hold the kind of a dry run that went well, and must not show it
        // for a failed run.
        verdict.kind.reset();
        return label + "the edit failed: " + describe(result.failure());
    }
    const EditOutcome& got = *result;
    verdict.kind = got.kind;
    verdict.patchedRecords = got.patchedRecords;

    // The file keeps its length, and differs from before exactly by the
    // outcome's writes (none at all in a dry run).
    after = before;
    // Replays the listed writes on a copy of the earlier image. In a real run each old value is
    // compared with the byte as the writes before it left it. In a dry run nothing is applied, yet
    // the list must still name the writes a real run would make.
    for (const ByteWrite& w : got.writes) {
        if (w.position < 1 || w.position > before.length()) {
            return label + "a write lies outside the file: " + describeWrite(w);
        }
        if (after.at(w.position) != w.oldValue) {
            return label + "the write " + describeWrite(w) + " names the wrong old value; the byte was " +
                   num(static_cast<unsigned>(after.at(w.position)));
        }
        if (mode == AccessMode::ReadWrite) {
            after.set(w.position, w.newValue);
        }
    }
    // A byte changed but not listed shows up here, as does one listed but not changed, since after
    // holds exactly the listed writes.
    if (auto problem = compareFile(after, before); !problem.empty()) {
        return label + problem;
    }

    if (auto problem = patternProblem(s, before, got); !problem.empty()) {
        return label + problem;
    }

    // The same walk as the plain one.
    if (got.kind != want.kind) {
        return label + "the edit says " + kindName(got.kind) + ", the plain walk " + kindName(want.kind);
    }
    if (got.patchedRecords != want.patchedRecords) {
        return label + "the edit patched " + num(got.patchedRecords) + " records, the plain walk " +
               num(want.patchedRecords);
    }
    if (got.writes != want.writes) {
        return label + "the writes differ from the plain walk's at " + firstDifference(got.writes, want.writes);
    }
    if (progress.values != want.progress) {
        return label + "the progress reports differ from the plain walk's at " +
               firstDifference(progress.values, want.progress);
    }
    return {};
}

// The file is written only once. Each run that passes has shown that the file equals its expected
// image, so the next run can start from that image without writing it again.
Verdict Harness::check(const Scenario& scenario, const EditRunner& run) {
    Verdict verdict;
    if (!setupProblem_.empty()) {
        verdict.problem = "harness: " + setupProblem_;
        return verdict;
    }
    if (auto problem = writeFile(scenario.image); !problem.empty()) {
        verdict.problem = problem;
        return verdict;
    }
    SavedGameImage after;
    if (scenario.dryRunFirst) {
        verdict.problem = checkRun(scenario, scenario.image, AccessMode::DryRun, run, verdict, after);
        if (!verdict.problem.empty()) {
            return verdict;
        }
    }
    verdict.problem = checkRun(scenario, scenario.image, AccessMode::ReadWrite, run, verdict, after);
    if (verdict.problem.empty() && scenario.editTwice) {
        // checkRun assigns to after while it still reads before, so the second run needs its own
        // copy as the starting image.
        const SavedGameImage edited = after;
        // A separate verdict keeps the kind and record count of the first edit in the one
        // returned; only a problem is carried over.
        Verdict second;
        if (auto problem = checkRun(scenario, edited, AccessMode::ReadWrite, run, second, after); !problem.empty()) {
            verdict.problem = "second edit: " + problem;
        }
    }
    return verdict;
}

}  // namespace talvane::fuzzing
