// How the command line reports what stopped it: a CliResult holds either a
// value or the CliFailure that prevented it, as the core's Result does for a
// file. Parsing, looking a name up and every command's handler answer this
// way; only run() says the failure and turns it into the exit status.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "common/exit_status.h"

namespace talvane::cli {

struct CommandSpec;

// What stopped a command line, and the exit status it ends with.
struct CliFailure {
    common::ExitStatus status = common::kExitFileError;
    // Said on standard error, each line after "talvane-cli: "; empty when
    // the command has said it already.
    std::string message;
    // A command line that cannot be run as typed is followed by the help
    // that tells more: the command's usage line and help, or with no
    // command the program's. Any other failure (a saved game that cannot
    // be read, a listing refused) is said alone.
    bool mistyped = false;
    const CommandSpec* command = nullptr;
};

// A command line typed wrongly: exit status 2, followed by the usage line of
// command (or the pointer to the program's help, for none).
CliFailure usageFailure(std::string message, const CommandSpec* command = nullptr);
// Anything else that stopped a command, with its exit status.
CliFailure failure(common::ExitStatus status, std::string message);

// A value of T, or the CliFailure that prevented it. Built implicitly from
// either, so that a function returns whichever it has. Asking a failed one
// for its value (or a good one for its failure) is a fault of the caller;
// it throws std::bad_variant_access.
template <typename T>
class [[nodiscard]] CliResult {
public:
    CliResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}               // NOLINT: implicit by design
    CliResult(CliFailure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

    [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    [[nodiscard]] T& value() & { return std::get<0>(state_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    [[nodiscard]] const CliFailure& failure() const& { return std::get<1>(state_); }
    [[nodiscard]] CliFailure&& failure() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, CliFailure> state_;
};

}  // namespace talvane::cli
