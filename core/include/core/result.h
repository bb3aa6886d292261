// How the core reports what went wrong with a file: every operation that can
// fail hands back a Result, which holds either its value or a FileFailure,
// never both.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace talvane {

struct EditListing;  // core/edit_listing.h

// Why a file could not be opened, read, written, flushed or closed.
struct FileFailure {
    std::filesystem::path path;
    std::string reason;
    // True when bytes may already have reached the file before the failure,
    // so the saved game may be partly edited.
    bool partlyWritten = false;
    // For an edit that failed after its first write: what it set out to
    // write, to which file, so that it can still be undone (a listing
    // without a checksum: what the file holds now is not known). Nothing
    // otherwise.
    std::shared_ptr<const EditListing> partialEdit = nullptr;
};

// One-line description that names the file and the reason.
std::string describe(const FileFailure& failure);

// A value of T, or the failure that prevented it: a FileFailure unless
// another type is named (the command line's CliFailure, say). Built
// implicitly from either, so that a function returns whichever it has:
//
//     Result<SavedGameFile> opened = SavedGameFile::open(path);
//     if (!opened) {
//         report(opened.failure());
//     }
//     SavedGameFile& file = *opened;
//
// Asking a failed Result for its value (or a good one for its failure) is a
// fault of the caller; it throws std::bad_variant_access.
template <typename T, typename Failure = FileFailure>
class [[nodiscard]] Result {
public:
    using ValueType = T;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}            // NOLINT: implicit by design
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

    [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    [[nodiscard]] T& value() & { return std::get<0>(state_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    [[nodiscard]] const Failure& failure() const& { return std::get<1>(state_); }
    [[nodiscard]] Failure&& failure() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Failure> state_;
};

// Success with nothing to hand back, or a failure. A default-made one is a
// success, so `return {};` reports success.
template <typename Failure>
class [[nodiscard]] Result<void, Failure> {
public:
    using ValueType = void;

    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: implicit by design

    [[nodiscard]] bool ok() const noexcept { return !failure_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    [[nodiscard]] const Failure& failure() const& { return failure_.value(); }
    [[nodiscard]] Failure&& failure() && { return std::move(failure_).value(); }

private:
    std::optional<Failure> failure_;
};

}  // namespace talvane
