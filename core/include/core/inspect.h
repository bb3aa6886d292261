// A look into a saved game that changes nothing: which club its manager
// runs, the manager's figures, and what each edit would do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/club_catalogue.h"
#include "core/edit_outcome.h"
#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

// What an edit would do, from its dry run.
struct EditPreview {
    EditOutcome::Kind kind = EditOutcome::Kind::NotFound;
    // Patched, but every byte it would write holds that value already (the
    // edit was made before: EditOutcome::changesNothing), so it would write
    // nothing and patch no record.
    bool alreadyEdited = false;
    std::uint32_t patchedRecords = 0;  // for Super Team
    std::size_t bytes = 0;             // bytes it would write
};

// The manager's three figures as the manager edit finds them: each its low
// byte plus 256 times its high byte. 1000 shows as 10 in the game.
struct ManagerFigures {
    std::uint16_t rating = 0;
    std::uint16_t directors = 0;
    std::uint16_t supporters = 0;
};

struct ManagedClub {
    ClubEntry club;
    EditPreview cash;
    EditPreview team;
};

struct Inspection {
    std::uint32_t length = 0;
    // Every club whose manager block stands in the ownership window, in
    // table order: normally one, none for a file that is no saved game.
    std::vector<ManagedClub> managed;
    EditPreview manager;
    // Set when the manager edit finds the figures.
    std::optional<ManagerFigures> figures;
};

struct Inspect {
    // The clubs the saved game's manager runs, found by reading the file's
    // ownership window once (as far as the ownership check of any club can
    // read) and walking each club's check over it, in table order. Nothing
    // is written. length is the file's length.
    struct Ownership {
        std::uint32_t length = 0;
        std::vector<ClubEntry> managed;
    };
    static Result<Ownership> ownership(const std::filesystem::path& path, const EditOptions& options = {});

    // Reads the window once for the ownership checks, then runs the dry runs
    // of the edits. Nothing is written.
    static Result<Inspection> run(const std::filesystem::path& path, const EditOptions& options = {});
};

}  // namespace talvane
