// Making an edit's writes: the step before them, and undoing an edit from its
// listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "core/backup.h"
#include "core/manager_ratings_edit.h"
#include "core/revert_edit.h"
#include "core/sample_save.h"
#include "core/super_team_edit.h"
#include "core/unlimited_cash_edit.h"
#include "tests/test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvane {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const ClubEntry kArsenal = *ClubCatalogue::findClub("Arsenal");

// A sample saved game in a folder of its own.
class Sample : public ::testing::Test {
protected:
    void SetUp() override { writeFile(path, original); }

    TempDir dir;
    const std::filesystem::path path = dir / "GAME.001";
    const Bytes original = SampleSave::build(kArsenal);
};

TEST_F(Sample, TheStepBeforeTheWritesSeesTheFileAsOpenedAndCanStopThem) {
    int calls = 0;
    Bytes seen;
    EditOptions options;
    options.beforeCommit = [&](const SavedGameFile& file) -> Result<void> {
        ++calls;
        EXPECT_EQ(file.path(), path);
        auto content = file.readAll();
        if (!content) {
            return content.failure();
        }
        seen = *content;
        return FileFailure{dir / "GAME.BAK", "cannot be made: disk full", false};
    };
    NoProgress progress;
    const auto stopped = SuperTeamEdit::run(path, kArsenal, progress, options);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.failure().path, dir / "GAME.BAK");
    EXPECT_FALSE(stopped.failure().partlyWritten);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen == original);
    EXPECT_TRUE(readFile(path) == original);

    // Not asked when there is nothing to write, nor in a dry run.
    writeFile(path, Bytes(100, 0));
    EXPECT_EQ(ManagerRatingsEdit::run(path, progress, options)->kind, EditOutcome::Kind::EndOfFile);
    writeFile(path, original);
    EXPECT_EQ(UnlimitedCashEdit::run(
                  path, kArsenal, [] { return false; }, options)
                  ->kind,
              EditOutcome::Kind::Declined);
    options.mode = AccessMode::DryRun;
    EXPECT_EQ(ManagerRatingsEdit::run(path, progress, options)->kind, EditOutcome::Kind::Patched);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(readFile(path) == original);
}

TEST_F(Sample, RevertPutsBackWhatEachEditWrote) {
    NoProgress progress;
    for (int edit = 0; edit < 3; ++edit) {
        SCOPED_TRACE(edit);
        const Result<EditOutcome> done = edit == 0   ? ManagerRatingsEdit::run(path, progress)
                                         : edit == 1 ? UnlimitedCashEdit::run(path, kArsenal, [] { return true; })
                                                     : SuperTeamEdit::run(path, kArsenal, progress);
        ASSERT_TRUE(done);
        ASSERT_FALSE(readFile(path) == original);

        EditOptions dry;
        dry.mode = AccessMode::DryRun;
        const auto listed = RevertEdit::run(path, EditListing{.writes = done->writes}, dry);
        ASSERT_TRUE(listed);
        EXPECT_TRUE(listed->reverted());
        EXPECT_FALSE(readFile(path) == original);

        const auto reverted = RevertEdit::run(path, EditListing{.writes = done->writes});
        ASSERT_TRUE(reverted);
        EXPECT_TRUE(reverted->reverted());
        EXPECT_TRUE(readFile(path) == original);
        // Each byte the edit changed back, in the order of the file; those
        // it wrote over with the same value are left as they are.
        std::vector<ByteWrite> back;
        for (const ByteWrite& w : done->writes) {
            if (w.newValue != w.oldValue) {
                back.push_back({w.position, w.newValue, w.oldValue});
            }
        }
        std::ranges::sort(back, {}, &ByteWrite::position);
        EXPECT_EQ(reverted->writes, back);
        EXPECT_EQ(reverted->alreadyHeld, 0U);
        EXPECT_EQ(listed->writes, reverted->writes);
    }
}

TEST_F(Sample, RevertWritesNothingUnlessEveryListedByteIsAsTheEditLeftIt) {
    const auto length = static_cast<FilePosition>(original.size());
    // Position 1 holds 'T', the first letter of the sample's tag.
    struct Case {
        const char* name;
        std::vector<ByteWrite> listing;
        RevertOutcome::Mismatch mismatch;
    };
    const Case cases[] = {
        {"the first byte differs", {{1, 0, 'X'}, {2, 0, 'A'}}, {1, 'T', 'X'}},
        {"a later byte differs", {{1, 0, 'T'}, {2, 0, 'X'}}, {2, 'A', 'X'}},
        {"a position past the end", {{1, 0, 'T'}, {length + 1, 0, 5}}, {length + 1, std::nullopt, 5}},
        {"position 0", {{0, 0, 5}}, {0, std::nullopt, 5}},
        {"a byte listed twice, last value not there", {{1, 0, 'T'}, {1, 'T', 'Y'}}, {1, 'T', 'Y'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RevertEdit::run(path, EditListing{.writes = c.listing});
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->reverted());
        ASSERT_TRUE(result->mismatch);
        EXPECT_EQ(*result->mismatch, c.mismatch);
        EXPECT_TRUE(result->writes.empty());
        EXPECT_TRUE(readFile(path) == original);
    }

    // A byte that holds its value from before the edit already (one an edit
    // cut short did not reach) is left as it is; the others get theirs back.
    const auto partly = RevertEdit::run(path, EditListing{.writes = {{1, 'T', 'X'}, {2, 'a', 'A'}, {3, 'l', 'L'}}});
    ASSERT_TRUE(partly);
    EXPECT_TRUE(partly->reverted());
    EXPECT_EQ(partly->alreadyHeld, 1U);
    EXPECT_EQ(partly->writes, (std::vector<ByteWrite>{{2, 'A', 'a'}, {3, 'L', 'l'}}));
    const Bytes now = readFile(path);
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 3), (Bytes{'T', 'a', 'l'}));
    writeFile(path, original);

    // A byte written twice by the listing gets the value it had first.
    const auto twice = RevertEdit::run(path, EditListing{.writes = {{1, 'a', 'b'}, {1, 'b', 'T'}}});
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->reverted());
    EXPECT_EQ(readFile(path).front(), 'a');

    EXPECT_FALSE(RevertEdit::run(dir / "missing.001", EditListing{.writes = {{1, 0, 1}}}));
}

// Another program that changes the saved game's length while the edit writes
// (here just before its writes) is found out: the edit is a file failure
// that says so, not "Patched", whether the file was cut short (the writes
// then grow it back with zeros) or lengthened.
TEST_F(Sample, ALengthChangedDuringTheEditIsAFailure) {
    const std::uintmax_t lengths[] = {original.size() / 2, original.size() + 10};
    for (const std::uintmax_t changed : lengths) {
        SCOPED_TRACE(changed);
        writeFile(path, original);
        EditOptions options;
        options.beforeCommit = [&](const SavedGameFile&) -> Result<void> {
            std::error_code error;
            std::filesystem::resize_file(path, changed, error);
            if (error) {
                // Windows refuses it while the edit holds the file locked.
                return FileFailure{path, "cannot be resized: " + error.message(), false};
            }
            return {};
        };
        NoProgress progress;
        const auto done = SuperTeamEdit::run(path, kArsenal, progress, options);
        ASSERT_FALSE(done);
        if (done.failure().reason.rfind("cannot be resized", 0) == 0) {
            continue;
        }
        EXPECT_TRUE(done.failure().partlyWritten);
        EXPECT_NE(done.failure().reason.find("another program changed the saved game"), std::string::npos)
            << done.failure().reason;
    }
}

// Two edits of one saved game never run at once: while one holds it open for
// writing, another is refused at once and writes nothing; a dry run still
// reads it.
TEST_F(Sample, ASecondEditOfTheSameSavedGameIsRefused) {
    NoProgress progress;
    {
        Result<SavedGameFile> first = SavedGameFile::open(path);
        ASSERT_TRUE(first);
        const auto second = ManagerRatingsEdit::run(path, progress);
        ASSERT_FALSE(second);
        EXPECT_FALSE(second.failure().partlyWritten);
        EXPECT_NE(second.failure().reason.find("another run of Talvane"), std::string::npos) << second.failure().reason;
        EXPECT_TRUE(readFile(path) == original);
        const auto dry = ManagerRatingsEdit::run(path, progress, testing::dryRunOptions());
        ASSERT_TRUE(dry);
        EXPECT_EQ(dry->kind, EditOutcome::Kind::Patched);
    }
    // Once the first is closed, the file is free again.
    const auto later = ManagerRatingsEdit::run(path, progress);
    ASSERT_TRUE(later) << describe(later.failure());
    EXPECT_FALSE(readFile(path) == original);
}

// The real file, counting the bytes read from it.
class CountingBackend final : public FileBackend {
public:
    CountingBackend(std::unique_ptr<FileBackend> real, std::shared_ptr<std::uint64_t> read)
        : real_(std::move(real)), read_(std::move(read)) {}
    [[nodiscard]] std::uint64_t length() const override { return real_->length(); }
    [[nodiscard]] FileIdentity identity() const override { return real_->identity(); }
    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        *read_ += into.size();
        return real_->read(offset, into);
    }
    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        return real_->write(offset, bytes);
    }
    Result<void> flush() override { return real_->flush(); }
    Result<void> close() override { return real_->close(); }

private:
    std::unique_ptr<FileBackend> real_;
    std::shared_ptr<std::uint64_t> read_;
};

// A long listing costs the same whatever the order of its lines: the file is
// read once over, not once for each scattered position.
TEST_F(Sample, RevertReadsAsMuchForAListingInAnyOrder) {
    // 100,000 positions spread over the whole file, in random order.
    std::vector<FilePosition> positions;
    for (FilePosition p = 1; positions.size() < 100000 && p <= original.size(); p += 24) {
        positions.push_back(p);
    }
    ASSERT_EQ(positions.size(), 100000U);
    std::mt19937 rng(100000);
    std::ranges::shuffle(positions, rng);
    std::vector<ByteWrite> listing;
    for (const FilePosition p : positions) {
        listing.push_back({p, static_cast<std::uint8_t>(original[p - 1] ^ 1), original[p - 1]});
    }
    const auto bytesRead = [&](const std::vector<ByteWrite>& writes) {
        auto read = std::make_shared<std::uint64_t>(0);
        EditOptions dry;
        dry.mode = AccessMode::DryRun;
        dry.opener = [read](const std::filesystem::path& p, AccessMode mode) -> Result<std::unique_ptr<FileBackend>> {
            Result<std::unique_ptr<FileBackend>> real = openSystemFile(p, mode);
            if (!real) {
                return real;
            }
            return std::unique_ptr<FileBackend>(std::make_unique<CountingBackend>(std::move(real).value(), read));
        };
        const auto result = RevertEdit::run(path, EditListing{.writes = writes}, dry);
        EXPECT_TRUE(result && result->reverted());
        EXPECT_EQ(result->writes.size(), writes.size());
        return *read;
    };
    const std::uint64_t shuffled = bytesRead(listing);
    std::ranges::sort(listing, {}, &ByteWrite::position);
    EXPECT_EQ(shuffled, bytesRead(listing));
    EXPECT_LE(shuffled, 2 * original.size());
}

// A listing that names what its edit left (the file, its length, its
// checksum) is applied to a file as it was left only, whatever its bytes at
// the listed positions: otherwise nothing is written, and the outcome says
// what the file is. What the listing does not name is not looked at.
TEST_F(Sample, RevertTakesOnlyAFileAsTheListingsEditLeftIt) {
    // The saved game after the edit, before the revert.
    using Change = void (*)(const std::filesystem::path& save, Bytes& bytes);
    const Change asLeft = [](const std::filesystem::path&, Bytes&) {};
    const Change replaced = [](const std::filesystem::path& save, Bytes& bytes) {
        const std::filesystem::path fresh = std::filesystem::path(save).replace_extension(".new");
        writeFile(fresh, bytes);
        std::filesystem::rename(fresh, save);
    };
    const Change longer = [](const std::filesystem::path& save, Bytes& bytes) {
        bytes.push_back(0);
        writeFile(save, bytes);
    };
    // The game saved over it: the same length, a byte the edit left alone
    // (the sample's last) changed.
    const Change savedOver = [](const std::filesystem::path& save, Bytes& bytes) {
        bytes.back() ^= 1;
        writeFile(save, bytes);
    };
    // What of the edit's state the listing names: all of it (the window's
    // record), all but the checksum (of an edit that failed partway), none
    // (a listing of its writes alone).
    enum class Names { All, NoChecksum, None };
    struct Case {
        const char* name;
        Change change;
        Names names;
        bool otherFile;
        bool otherState;
    };
    const Case cases[] = {
        {"as left", asLeft, Names::All, false, false},
        {"identity differs", replaced, Names::All, true, false},
        {"length differs", longer, Names::All, false, true},
        {"checksum differs", savedOver, Names::All, false, true},
        {"length differs, no checksum named", longer, Names::NoChecksum, false, true},
        {"checksum differs, none named", savedOver, Names::NoChecksum, false, false},
        {"identity differs, none named", replaced, Names::None, false, false},
        {"length differs, none named", longer, Names::None, false, false},
    };
    NoProgress progress;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, original);
        EditOptions noting;
        noting.noteState = true;
        const Result<EditOutcome> done = SuperTeamEdit::run(path, kArsenal, progress, noting);
        ASSERT_TRUE(done);
        Bytes bytes = readFile(path);
        ASSERT_TRUE(std::ranges::none_of(done->writes, [&](const ByteWrite& w) { return w.position == bytes.size(); }));
        EditListing listing{.writes = done->writes};
        if (c.names != Names::None) {
            listing.identity = done->identity;
            listing.length = done->state->length;
        }
        if (c.names == Names::All) {
            listing.checksum = done->state->checksum;
        }
        c.change(path, bytes);

        const auto result = RevertEdit::run(path, listing);
        ASSERT_TRUE(result) << describe(result.failure());
        EXPECT_EQ(result->otherFile, c.otherFile);
        EXPECT_EQ(result->otherState.has_value(), c.otherState);
        if (c.otherState) {
            EXPECT_EQ(*result->otherState, (FileState{bytes.size(), crc32(0, bytes)}));
        }
        // What the revert would have found without the listing's state.
        EXPECT_FALSE(result->mismatch);
        EXPECT_FALSE(result->changesNothing);
        if (c.otherFile || c.otherState) {
            EXPECT_FALSE(result->reverted());
            EXPECT_TRUE(result->writes.empty());
            EXPECT_TRUE(readFile(path) == bytes);
        } else {
            EXPECT_TRUE(result->reverted());
            for (const ByteWrite& w : done->writes) {
                bytes[w.position - 1] = w.oldValue;
            }
            EXPECT_TRUE(readFile(path) == bytes);
        }
    }
}

// An edit's outcome names what it opened and, when asked, the state it left
// the file in, or in a dry run would have: what an undo checks.
TEST_F(Sample, AnEditNamesTheFileItWroteToAndTheStateItLeft) {
    NoProgress progress;
    EditOptions noting = testing::dryRunOptions();
    noting.noteState = true;
    const Result<EditOutcome> dry = ManagerRatingsEdit::run(path, progress, noting);
    noting.mode = AccessMode::ReadWrite;
    const Result<EditOutcome> done = ManagerRatingsEdit::run(path, progress, noting);
    ASSERT_TRUE(dry && done);
    const Bytes edited = readFile(path);
    ASSERT_FALSE(edited == original);
    const FileState left{edited.size(), crc32(0, edited)};
    EXPECT_EQ(dry->state, left);
    EXPECT_EQ(done->state, left);
    const Result<std::optional<FileIdentity>> at = fileIdentityAt(path);
    ASSERT_TRUE(at && at->has_value());
    EXPECT_EQ(done->identity, **at);
    EXPECT_EQ(dry->identity, **at);
    // Not asked: the whole file is not read for it.
    EXPECT_FALSE(ManagerRatingsEdit::run(path, progress)->state.has_value());
}

// The real file, whose first write reaches the disk and then fails.
class FailingWriteBackend final : public FileBackend {
public:
    explicit FailingWriteBackend(std::unique_ptr<FileBackend> real) : real_(std::move(real)) {}
    [[nodiscard]] std::uint64_t length() const override { return real_->length(); }
    [[nodiscard]] FileIdentity identity() const override { return real_->identity(); }
    Result<void> read(std::uint64_t offset, std::span<std::uint8_t> into) override { return real_->read(offset, into); }
    Result<void> write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (Result<void> written = real_->write(offset, bytes); !written) {
            return written;
        }
        return FileFailure{{}, "cannot be written: an input/output error", true};
    }
    Result<void> flush() override { return real_->flush(); }
    Result<void> close() override { return real_->close(); }

private:
    std::unique_ptr<FileBackend> real_;
};

// An edit that fails once a byte may have reached the file says what it set
// out to write, and to which file, so that it can still be undone; one that
// fails before its first write says nothing of the kind.
TEST_F(Sample, AnEditThatFailsAfterItsFirstWriteCarriesWhatItSetOutToWrite) {
    NoProgress progress;
    EditOptions options;
    options.noteState = true;
    options.opener = [](const std::filesystem::path& p, AccessMode mode) -> Result<std::unique_ptr<FileBackend>> {
        Result<std::unique_ptr<FileBackend>> real = openSystemFile(p, mode);
        if (!real) {
            return real;
        }
        return std::unique_ptr<FileBackend>(std::make_unique<FailingWriteBackend>(std::move(real).value()));
    };
    const Result<EditOutcome> planned = SuperTeamEdit::run(path, kArsenal, progress, testing::dryRunOptions());
    ASSERT_TRUE(planned);
    const Result<EditOutcome> failed = SuperTeamEdit::run(path, kArsenal, progress, options);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.failure().partlyWritten);
    ASSERT_FALSE(readFile(path) == original);
    const std::shared_ptr<const EditListing> partial = failed.failure().partialEdit;
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->name, "GAME.001");
    EXPECT_EQ(partial->identity, fileIdentityAt(path)->value());
    EXPECT_EQ(partial->length, original.size());
    EXPECT_FALSE(partial->checksum.has_value());
    EXPECT_EQ(partial->writes, planned->writes);
    const auto reverted = RevertEdit::run(path, *partial);
    ASSERT_TRUE(reverted);
    EXPECT_TRUE(reverted->reverted());
    EXPECT_TRUE(readFile(path) == original);

    options.beforeCommit = [](const SavedGameFile&) -> Result<void> {
        return FileFailure{{}, "cannot be edited without a backup copy", false};
    };
    const Result<EditOutcome> refused = SuperTeamEdit::run(path, kArsenal, progress, options);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.failure().partlyWritten);
    EXPECT_EQ(refused.failure().partialEdit, nullptr);
}

// The same edit made twice: the second finds every byte holding its value,
// says so, and writes nothing, not even a backup copy; reverting a listing
// that changed nothing changes nothing either.
TEST_F(Sample, AnEditOrRevertThatWouldChangeNothingSaysSoAndWritesNothing) {
    NoProgress progress;
    const Result<EditOutcome> first = SuperTeamEdit::run(path, kArsenal, progress);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->changesNothing());
    const Bytes edited = readFile(path);

    int asked = 0;
    EditOptions options;
    options.beforeCommit = [&asked](const SavedGameFile&) {
        ++asked;
        return Result<void>();
    };
    const Result<EditOutcome> second = SuperTeamEdit::run(path, kArsenal, progress, options);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->patched());
    EXPECT_TRUE(second->changesNothing());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(readFile(path) == edited);

    const auto reverted = RevertEdit::run(path, EditListing{.writes = second->writes});
    ASSERT_TRUE(reverted);
    EXPECT_TRUE(reverted->changesNothing);
    EXPECT_TRUE(reverted->writes.empty());
    EXPECT_TRUE(readFile(path) == edited);
}

// A listing written beside others never replaces one: the first free name
// of FILE, FILE.1, FILE.2 ..., a link that leads nowhere counting as taken.
TEST(NumberedFile, NeverReplacesAFileOrALink) {
    TempDir dir;
    const std::filesystem::path undo = dir / "undo.txt";
    writeFile(undo, {'o', 'l', 'd'});
    std::error_code error;
    std::filesystem::create_symlink(dir / "nowhere", dir / "undo.txt.1", error);
    const bool linked = !error;
    const Bytes text{'n', 'e', 'w'};
    const Result<std::filesystem::path> written = writeNewNumberedFile(undo, text);
    ASSERT_TRUE(written) << describe(written.failure());
    EXPECT_EQ(*written, dir / (linked ? "undo.txt.2" : "undo.txt.1"));
    EXPECT_TRUE(readFile(*written) == text);
    EXPECT_TRUE(readFile(undo) == (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

#ifndef _WIN32
// Made by the administrator, the backup copy of another user's saved game
// belongs to that user, as the saved game does; a set-user-ID bit is not
// copied.
TEST_F(Sample, ABackupMadeByTheAdministratorBelongsToTheSavedGamesOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the administrator can make a file of another user's";
    }
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 04640), 0);
    std::filesystem::path made;
    EditOptions options;
    options.beforeCommit = BackupCopy::beforeCommit([&made](const std::filesystem::path& copy) { made = copy; });
    NoProgress progress;
    ASSERT_TRUE(ManagerRatingsEdit::run(path, progress, options));
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321U);
    EXPECT_EQ(info.st_gid, 4322U);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
}
#endif

}  // namespace
}  // namespace talvane
