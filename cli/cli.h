// The command-line front: the window's three edits, the club list, a look
// into a saved game, undo and a sample saved game, over the same core calls
// the window makes.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

namespace talvane::cli {

// Exit statuses.
enum ExitStatus : int {
    kExitPatched = 0,
    kExitFileError = 1,
    kExitUsage = 2,
    kExitNotFound = 3,
    kExitNotManager = 4,
    kExitDeclined = 5,
    kExitEndOfFile = 6,
    kExitMismatch = 7,
};

// Runs the command line given by args (without the program name; UTF-8
// text), reading answers from in. inputIsTerminal tells whether someone may
// be typing them. Returns the exit status.
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal = false);

// The window's program's own arguments: --help and --version. Returns the
// exit status when the program should end without opening its window.
std::optional<int> runWindowArguments(std::span<const std::string> args, std::ostream& out, std::ostream& err);
// The same for main's arguments, printing to the standard streams.
std::optional<int> windowArguments(int argc, char** argv);

// Standard output as a stream buffer that keeps the system's reason when a
// write fails (a full disk, a reader that went away), for the message.
class StandardOutputBuffer final : public std::streambuf {
public:
    StandardOutputBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    StandardOutputBuffer(const StandardOutputBuffer&) = delete;
    StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;
    ~StandardOutputBuffer() override { sync(); }
    // The errno of the first write that failed, or 0.
    [[nodiscard]] int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    std::array<char, 4096> buffer_{};
    int error_ = 0;
};

// Runs a program's main body and hands back its exit status. An exception
// that escapes the body (none should; running out of memory is the likely
// one) would end the program without a word: instead tell gets one line
// saying what stopped it, and the status is kExitFileError.
int withLastResort(const std::function<int()>& body, const std::function<void(std::string_view)>& tell);

// Makes the standard streams safe for a command-line program: a write to a
// closed pipe becomes an error to report, not the end of the program.
void prepareStandardStreams();

}  // namespace talvane::cli
