// Helpers shared by the fault tests: scratch folders and whole-file reads
// and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/club_catalogue.h"
#include "fuzz/edit_harness.h"

namespace talvane {

// How test failures show a written byte: (position: old -> new).
inline void PrintTo(const ByteWrite& w, std::ostream* out) {
    *out << "(" << w.position << ": " << unsigned{w.oldValue} << " -> " << unsigned{w.newValue} << ")";
}

}  // namespace talvane

namespace talvane::faults {

using fuzzing::Edit;

inline constexpr Edit kEdits[] = {Edit::ManagerRatings, Edit::UnlimitedCash, Edit::SuperTeam};

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> readAll(const std::filesystem::path& path);
// True when the whole file could be written.
bool writeAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

ClubEntry club(std::string_view name);

std::string editName(Edit edit);

}  // namespace talvane::faults
