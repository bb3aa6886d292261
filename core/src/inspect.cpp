#include "core/inspect.h"

#include <bitset>
#include <optional>
#include <span>

#include "core/manager_ratings_edit.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "walks_p.h"

namespace talvane {
namespace {

using detail::ClubPrefix;
using detail::OwnershipCheck;

// The positions that the ownership check of every club can read.
constexpr FilePosition kFirst = OwnershipCheck::kWindowStart;
constexpr FilePosition kLast = OwnershipCheck::kLastRead;

// The file layer's walk over the window's bytes held in memory: the same
// positions, the same end of file, nothing for a read past it.
class MemoryWalk {
public:
    MemoryWalk(std::span<const std::uint8_t> bytes, std::uint64_t length) : bytes_(bytes), length_(length) {}

    [[nodiscard]] std::uint64_t position() const { return next_; }
    void seek(std::uint64_t p) { next_ = p; }
    [[nodiscard]] bool atEnd() const { return next_ > length_; }
    std::optional<std::uint8_t> readByte() {
        const auto byte = at(next_);
        ++next_;
        return byte;
    }
    // As SavedGameFile's: passes over bytes other than value before
    // position before, as far as the bytes held go.
    void skipBytesOtherThan(std::uint8_t value, std::uint64_t before) {
        while (next_ < before) {
            const auto byte = at(next_);
            if (!byte || *byte == value) {
                return;
            }
            ++next_;
        }
    }

private:
    [[nodiscard]] std::optional<std::uint8_t> at(std::uint64_t p) const {
        if (p > length_ || p < kFirst || p - kFirst >= bytes_.size()) {
            return std::nullopt;
        }
        return bytes_[static_cast<std::size_t>(p - kFirst)];
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t length_;
    std::uint64_t next_ = 1;
};

// The clubs whose manager block the ownership check finds, walking each
// club's check over bytes held in memory. bytes are the file's bytes from
// kFirst on, as far as kLast or the end of a file of fileLength bytes.
std::vector<ClubEntry> managedClubs(std::span<const std::uint8_t> bytes, std::uint64_t fileLength) {
    // The walk can find a club's manager block only where the club prefix
    // starts before the window's end: a club whose prefix stands nowhere
    // there is passed over without a walk of its own.
    std::bitset<256> prefixed;
    for (std::size_t i = 0; i < OwnershipCheck::kWindowEnd - kFirst && i + 2 < bytes.size(); ++i) {
        if (bytes[i + 1] == ClubPrefix::kSecond && ClubPrefix::acceptsThird(bytes[i + 2])) {
            prefixed.set(bytes[i]);
        }
    }
    std::vector<ClubEntry> managed;
    for (const ClubEntry& club : ClubCatalogue::all()) {
        if (!prefixed.test(club.teamNumber)) {
            continue;
        }
        MemoryWalk walk(bytes, fileLength);
        if (OwnershipCheck::passes(walk, club.teamNumber)) {
            managed.push_back(club);
        }
    }
    return managed;
}

EditPreview previewOf(const EditOutcome& outcome) {
    if (outcome.changesNothing()) {
        return {outcome.kind, true, 0, 0};
    }
    return {outcome.kind, false, outcome.patchedRecords, outcome.writes.size()};
}

}  // namespace

Result<Inspect::Ownership> Inspect::ownership(const std::filesystem::path& path, const EditOptions& options) {
    Result<SavedGameFile> opened = SavedGameFile::open(path, AccessMode::DryRun, options.opener, options.readChunk);
    if (!opened) {
        return std::move(opened).failure();
    }
    SavedGameFile& file = *opened;
    Ownership ownership;
    ownership.length = file.length();
    std::vector<std::uint8_t> window;
    file.seek(kFirst);
    detail::ReadAhead::to(file, kLast);
    while (file.position() <= kLast && !file.atEnd()) {
        const auto byte = file.readByte();
        if (!byte) {
            break;
        }
        window.push_back(*byte);
    }
    if (file.failure()) {
        return *file.failure();
    }
    if (Result<void> closed = file.close(); !closed) {
        return std::move(closed).failure();
    }
    ownership.managed = managedClubs(window, ownership.length);
    return ownership;
}

Result<Inspection> Inspect::run(const std::filesystem::path& path, const EditOptions& options) {
    EditOptions dryRun = options;
    dryRun.mode = AccessMode::DryRun;
    dryRun.beforeCommit = nullptr;

    Result<Ownership> owned = ownership(path, dryRun);
    if (!owned) {
        return std::move(owned).failure();
    }
    Inspection inspection;
    inspection.length = owned->length;
    for (const ClubEntry& club : owned->managed) {
        inspection.managed.push_back({club, {}, {}});
    }

    NoProgress progress;
    const Result<EditOutcome> manager = ManagerRatingsEdit::run(path, progress, dryRun);
    if (!manager) {
        return manager.failure();
    }
    inspection.manager = previewOf(*manager);
    // The figures' low and high bytes, as the edit would overwrite them.
    if (manager->patched() && manager->writes.size() == 6) {
        const auto figure = [&](std::size_t i) {
            return static_cast<std::uint16_t>(manager->writes[i].oldValue + 256 * manager->writes[i + 1].oldValue);
        };
        inspection.figures = ManagerFigures{figure(0), figure(2), figure(4)};
    }

    for (ManagedClub& managed : inspection.managed) {
        const Result<EditOutcome> cash = UnlimitedCashEdit::run(
            path, managed.club, [] { return true; }, dryRun);
        if (!cash) {
            return cash.failure();
        }
        const Result<EditOutcome> team = SuperTeamEdit::run(path, managed.club, progress, dryRun);
        if (!team) {
            return team.failure();
        }
        managed.cash = previewOf(*cash);
        managed.team = previewOf(*team);
    }
    return inspection;
}

}  // namespace talvane
