// Standard output for the programs that print: writes that fail are reported
// with the system's reason, not ended by a signal.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace talvane::common {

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

// Makes the standard streams safe for a program that prints: a write to a
// closed pipe becomes an error to report, not the end of the program.
void prepareStandardStreams();

// Flushes out; on failure, the reason.
std::optional<std::string> flushFailure(std::ostream& out);

}  // namespace talvane::common
