// The system layer under the edits, with each of its calls made to fail as
// the system would: a failure ends the edit with the system's own reason and
// leaves the file as it was, or says that it may be partly edited from the
// first write on; where the layer has a fallback (a file's facts without
// statx, a file system without locks), the edit goes ahead as usual.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "core/sample_save.h"
#include "core/testing/failing_system_call.h"
#include "fault_support.h"

namespace talvane::faults {
namespace {

using Kind = EditOutcome::Kind;
using talvane::testing::FailingSystemCall;

struct Case {
    const char* what;
    SystemCall call;
    int error;
    // The words the failure must hold; none when the edit goes ahead.
    std::optional<std::string> reason;
    // Whether bytes may have reached the file before the failure.
    bool partlyWritten = false;
};

TEST(SystemCalls, EachFailureEndsTheEditWithTheSystemsReasonAndEachFallbackEdits) {
    const Case cases[] = {
        {"the file's facts not asked for (no statx)", SystemCall::Statx, ENOSYS, std::nullopt},
        {"the file's facts refused by a sandbox", SystemCall::Statx, EPERM, std::nullopt},
        {"the file's facts out of reach", SystemCall::Statx, EACCES, "cannot be examined: Permission denied"},
        {"the open refused", SystemCall::Open, EACCES, "cannot be opened for reading and writing: Permission denied"},
        {"a read that fails", SystemCall::Read, EIO, "cannot be read: Input/output error"},
        {"a file system without locks", SystemCall::Lock, ENOLCK, std::nullopt},
        {"a lock held by another edit", SystemCall::Lock, EAGAIN, "is being edited by another run of Talvane"},
        {"a full disk", SystemCall::Write, ENOSPC, "cannot be written: No space left on device", true},
        {"a flush that fails", SystemCall::Flush, EIO, "cannot be put on the disk: Input/output error", true},
    };
    TempDir folder;
    const ClubEntry arsenal = club("Arsenal");
    const std::filesystem::path path = folder.path() / "GAME1.001";
    const std::vector<std::uint8_t> original = SampleSave::build(arsenal);
    NoProgress progress;
    for (const Edit edit : kEdits) {
        for (const Case& c : cases) {
            SCOPED_TRACE(editName(edit) + ": " + c.what);
            writeFile(path, original);
            Result<EditOutcome> result = FileFailure{};
            {
                const FailingSystemCall failing(c.call, c.error);
                result = fuzzing::runRealEdit(edit, path, arsenal, true, progress, EditOptions{});
            }
            if (!c.reason) {
                ASSERT_TRUE(result) << describe(result.failure());
                EXPECT_EQ(result->kind, Kind::Patched);
                EXPECT_FALSE(readFile(path) == original);
                continue;
            }
            ASSERT_FALSE(result);
            const std::string text = describe(result.failure());
            EXPECT_NE(text.find(*c.reason), std::string::npos) << text;
            EXPECT_EQ(result.failure().partlyWritten, c.partlyWritten) << text;
            if (c.call != SystemCall::Flush) {
                // Nothing reached the file (the first write failed, or none
                // was made); after a failed flush the bytes may be there.
                EXPECT_TRUE(readFile(path) == original);
            }
        }
    }
}

}  // namespace
}  // namespace talvane::faults
