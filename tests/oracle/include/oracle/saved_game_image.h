// A saved game held in memory as a few stretches of bytes; every other byte
// up to its length is 0. The fuzz inputs only fill the few hundred or
// thousand bytes around an edit's windows of a file of megabytes, and this
// keeps each run from copying megabytes of zeros.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace talvane::fuzzing {

class SavedGameImage {
public:
    // A stretch of bytes from the 1-based position first on.
    struct Stretch {
        std::uint64_t first = 0;
        std::vector<std::uint8_t> bytes;
    };

    SavedGameImage() = default;
    explicit SavedGameImage(std::uint64_t length) : length_(length) {}

    [[nodiscard]] std::uint64_t length() const { return length_; }
    [[nodiscard]] const std::vector<Stretch>& stretches() const { return stretches_; }

    // The byte at 1-based position p; -1 beyond either end.
    [[nodiscard]] int at(std::uint64_t p) const;
    // Sets the byte at p (1 to length).
    void set(std::uint64_t p, std::uint8_t value);

    // Adds a stretch of zeros at positions first .. first + count - 1, which
    // must not overlap another.
    void addStretch(std::uint64_t first, std::uint64_t count);
    // Puts bytes from position first on, and fills count bytes from first on
    // with value; both within the file's length.
    void put(std::uint64_t first, std::span<const std::uint8_t> bytes);
    void fill(std::uint64_t first, std::uint64_t count, std::uint8_t value);
    // Gives the file a new length: bytes beyond it are dropped, and a longer
    // file reads 0 in its new part.
    void resize(std::uint64_t length);
    // Forgets every stretch and sets the length.
    void reset(std::uint64_t length);

    // The bytes at positions first .. first + out.size() - 1, all inside the file.
    void copyOut(std::uint64_t first, std::span<std::uint8_t> out) const;
    // The first position from first to last (inclusive) whose byte is not 0, or 0.
    [[nodiscard]] std::uint64_t firstNonZero(std::uint64_t first, std::uint64_t last) const;

private:
    // The stretch that holds all of first .. first + count - 1, or none.
    Stretch* holding(std::uint64_t first, std::uint64_t count);

    std::uint64_t length_ = 0;
    std::vector<Stretch> stretches_;
    mutable std::size_t lastHit_ = 0;  // the stretch that held the last byte asked for
};

}  // namespace talvane::fuzzing
