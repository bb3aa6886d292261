// What an edit hands back, and how it reports its progress while it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/saved_game_file.h"

namespace talvane {

struct EditOutcome {
    enum class Kind {
        Patched,     // the edit wrote its bytes
        NotFound,    // the search window was passed without a match
        NotManager,  // the ownership check found no manager block of the club
        Declined,    // the user answered No to the reminder
        EndOfFile,   // the file ended before the search window did
    };

    Kind kind = Kind::NotFound;
    // Player records patched by the super team edit.
    std::uint32_t patchedRecords = 0;
    // Every byte written (in a dry run: that would have been written), in
    // order, with the value it had; empty unless kind is Patched.
    std::vector<ByteWrite> writes;
    // What the edit opened (see FileIdentity), found through the open file.
    FileIdentity identity{};
    // With EditOptions::noteState, for an outcome of Patched: the state the
    // edit left the file in (in a dry run: would have left it in), taken
    // from the file just before the first write. Nothing otherwise.
    std::optional<FileState> state = std::nullopt;

    [[nodiscard]] bool patched() const { return kind == Kind::Patched; }
    // A Patched edit of a saved game that holds its values already: every
    // byte it would write holds the value it would write, so nothing was
    // written (and no backup copy made).
    [[nodiscard]] bool changesNothing() const;
};

// The outcome's name as the program reports it: "Patched", "NotFound", ...
std::string_view outcomeName(EditOutcome::Kind kind);

// Receives a running figure from an edit: the value of the progress bar of the
// dialog that started it.
class ProgressSink {
public:
    ProgressSink() = default;
    ProgressSink(const ProgressSink&) = default;
    ProgressSink& operator=(const ProgressSink&) = default;
    virtual ~ProgressSink() = default;
    virtual void report(std::uint32_t value) = 0;
};

// A sink that ignores every report.
class NoProgress final : public ProgressSink {
public:
    void report(std::uint32_t /*value*/) override {}
};

// Settings shared by the three edits.
struct EditOptions {
    // DryRun walks the file exactly as the edit would, reading only, and
    // lists the writes it would make without making them.
    AccessMode mode = AccessMode::ReadWrite;
    // Where the raw file comes from; empty for the real file system.
    BackendOpener opener;
    // Bytes brought in by each read of the file. Only timings change it: 1
    // reads the file one byte per read, as the plainest walk would.
    std::size_t readChunk = kDefaultReadChunk;
    // Whether a Patched outcome names the state the edit leaves the file in
    // (EditOutcome::state), for an undo to check the file against: it costs
    // a read of the whole file. Reading it fails the edit with nothing
    // written.
    bool noteState = false;
    // Called when an edit has planned its writes and is about to make them:
    // only for an outcome of Patched with bytes to write, and never in a dry
    // run, nor when every byte to be written holds its value already. The
    // file is open and nothing has been written yet; readAll gives
    // its content as it was opened (for a backup copy, say). A failure here
    // ends the edit with that failure (naming the saved game when it names
    // no file), and nothing is written.
    std::function<Result<void>(const SavedGameFile&)> beforeCommit;
    // Called when beforeCommit allowed the writes but the edit then failed
    // with nothing written after all (the path led to another file once it
    // was done, say): what beforeCommit made for the writes that never came
    // (a listing of them) can be withdrawn. The edit's result is that failure.
    std::function<void()> afterWritingNothing;
};

}  // namespace talvane
