// Turns arbitrary bytes into a saved game laid out around an edit's windows,
// runs the edit on a real file, and checks what it did: the file keeps its
// length, only the bytes the outcome lists change, Patched only where the
// whole pattern stands, and the walk agrees with the plain one of
// walk_oracle.h. Shared by the fuzz targets and the agreement test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "oracle/saved_game_image.h"

namespace talvane::fuzzing {

enum class Edit { ManagerRatings, UnlimitedCash, SuperTeam };

// Runs one edit on the file. userSaysYes answers the cash edit's reminder.
using EditRunner =
    std::function<Result<EditOutcome>(Edit edit, const std::filesystem::path& path, const ClubEntry& club,
                                      bool userSaysYes, ProgressSink& progress, const EditOptions& options)>;

// The program's own edits.
Result<EditOutcome> runRealEdit(Edit edit, const std::filesystem::path& path, const ClubEntry& club, bool userSaysYes,
                                ProgressSink& progress, const EditOptions& options);

// How an input describes a saved game:
//   byte 0     the club: ClubCatalogue::all()[byte % 92] (cash and team edits)
//   byte 1     flags, below
//   bytes 2-3  cut, little-endian: where a short file ends
//   byte 4     filler: the value the windows are filled with under kFill
//   bytes 5-6  plant, little-endian: where kPlant puts the edit's pattern
//   the rest   one equal share per anchor of the edit (the last share takes
//              what is left over); a share's first byte b puts its other
//              bytes from anchor - (b % 64) on.
// Anchors: the manager edit's window start and end; the cash edit's money
// window start and end; the team edit's squad window start and end, then the
// ownership window start and end. Everything else in the file is 0.
namespace flags {
inline constexpr std::uint8_t kShortFile = 0x01;    // the file ends with the last byte of the last share
inline constexpr std::uint8_t kCutFile = 0x02;      // it ends at anchor[(cut >> 12) % n] + (cut & 0xFFF) - 64
inline constexpr std::uint8_t kDryRunFirst = 0x04;  // a dry run before the real one
inline constexpr std::uint8_t kPlant = 0x08;        // the whole pattern stands somewhere near the window
inline constexpr std::uint8_t kDecline = 0x10;      // the user answers No to the cash reminder
inline constexpr std::uint8_t kFill = 0x20;         // windows filled with the filler byte before the shares
inline constexpr std::uint8_t kTinyFile = 0x40;     // the file is only cut % 4096 bytes long
inline constexpr std::uint8_t kEditTwice = 0x80;    // the edited file is edited once more
}  // namespace flags

inline constexpr std::size_t kHeaderLength = 7;

// The saved game an input stands for.
struct Scenario {
    Edit edit = Edit::ManagerRatings;
    ClubEntry club;
    bool userSaysYes = true;
    bool dryRunFirst = false;
    bool editTwice = false;
    // The whole file.
    SavedGameImage image;
};

Scenario decode(Edit edit, std::span<const std::uint8_t> input);

// The positions an edit's shares are laid around, in file order.
std::vector<FilePosition> anchorsOf(Edit edit, const ClubEntry& club);

// Builds an input in the layout above (for seed files and tests).
struct InputBuilder {
    std::uint8_t clubIndex = 0;
    std::uint8_t flagBits = 0;
    std::uint16_t cut = 0;
    std::uint8_t filler = 0;
    std::uint16_t plant = 0;
    // One entry per anchor: how far before the anchor the bytes start (0 to
    // 63), and the bytes.
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> shares;

    // Shares are padded with zeros to one length, so that the equal split
    // gives each anchor its own bytes back.
    [[nodiscard]] std::vector<std::uint8_t> bytes() const;
};

struct Verdict {
    // Empty when every check held; else what went wrong.
    std::string problem;
    // What the edit gave; nothing when it failed or did not run.
    std::optional<EditOutcome::Kind> kind;
    std::uint32_t patchedRecords = 0;
};

// Writes the image to a file at path, made anew; empty when it could be
// written, else why not.
std::string writeImage(const std::filesystem::path& path, const SavedGameImage& image);

class Harness {
public:
    // Makes a temporary folder of its own; removed again by the destructor.
    Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    ~Harness();

    // Empty when the folder could be made; else why not.
    [[nodiscard]] const std::string& setupProblem() const { return setupProblem_; }

    // Writes the scenario's file, runs the edit (twice or with a dry run
    // first, as the scenario says) and checks every run.
    Verdict check(const Scenario& scenario, const EditRunner& run = runRealEdit);

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    std::string writeFile(const SavedGameImage& image);
    // Empty when the file holds exactly the image's bytes; else the first
    // position that differs, described against before.
    std::string compareFile(const SavedGameImage& image, const SavedGameImage& before);
    std::string checkRun(const Scenario& scenario, const SavedGameImage& before, AccessMode mode, const EditRunner& run,
                         Verdict& verdict, SavedGameImage& after);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::string setupProblem_;
    // Buffers for comparing the file, kept from run to run.
    std::vector<std::uint8_t> fileChunk_;
    std::vector<std::uint8_t> imageChunk_;
};

}  // namespace talvane::fuzzing
