/*
 * Keeps a long file sparsely, as a length and a list of byte stretches, with positions counted
 * from 1. A position within the length that no stretch holds reads as zero. Writes go into a
 * stretch that already holds the whole range, or else byte by byte, adding one-byte stretches
 * where needed. The list stays in order of adding, not of position, so copying out and searching
 * go through all of it.
 */
#include "oracle/saved_game_image.h"

#include <algorithm>
#include <cstring>

namespace talvane::fuzzing {
namespace {

// An index into a stretch or a buffer; they hold a few megabytes at most.
std::size_t index(std::uint64_t value) {
    return static_cast<std::size_t>(value);
}

}  // namespace

// Gives -1 outside 1 to the length, even where a stretch holds a byte, so a caller can tell the
// end from a zero.
int SavedGameImage::at(std::uint64_t p) const {
    if (p < 1 || p > length_) {
        return -1;
    }
    // Walks read on from the last byte, mostly in the same stretch.
    if (lastHit_ < stretches_.size()) {
        // The remembered index can be stale after resize or reset, so its range is checked again.
        const Stretch& s = stretches_[lastHit_];
        if (p >= s.first && p - s.first < s.bytes.size()) {
            return s.bytes[index(p - s.first)];
        }
    }
    for (std::size_t i = 0; i < stretches_.size(); ++i) {
        const Stretch& s = stretches_[i];
        if (p >= s.first && p - s.first < s.bytes.size()) {
            lastHit_ = i;
            return s.bytes[index(p - s.first)];
        }
    }
    return 0;
}

// Neighbouring stretches are not combined: one at 100 with 10 bytes takes 5 bytes from 105 (5 + 5
// = 10), but not 6.
SavedGameImage::Stretch* SavedGameImage::holding(std::uint64_t first, std::uint64_t count) {
    for (Stretch& s : stretches_) {
        if (first >= s.first && first - s.first + count <= s.bytes.size()) {
            return &s;
        }
    }
    return nullptr;
}

void SavedGameImage::set(std::uint64_t p, std::uint8_t value) {
    if (Stretch* s = holding(p, 1)) {
        s->bytes[index(p - s->first)] = value;
        return;
    }
    stretches_.push_back(Stretch{p, {value}});
}

void SavedGameImage::addStretch(std::uint64_t first, std::uint64_t count) {
    stretches_.push_back(Stretch{first, std::vector<std::uint8_t>(index(count), 0)});
}

void SavedGameImage::put(std::uint64_t first, std::span<const std::uint8_t> bytes) {
    if (Stretch* s = holding(first, bytes.size())) {
        std::ranges::copy(bytes, s->bytes.begin() + static_cast<std::ptrdiff_t>(first - s->first));
        return;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        set(first + i, bytes[i]);
    }
}

void SavedGameImage::fill(std::uint64_t first, std::uint64_t count, std::uint8_t value) {
    if (Stretch* s = holding(first, count)) {
        const auto begin = s->bytes.begin() + static_cast<std::ptrdiff_t>(first - s->first);
        std::fill(begin, begin + static_cast<std::ptrdiff_t>(count), value);
        return;
    }
    // Each position not held yet becomes a stretch of its own, so a long range is best covered by
    // addStretch first.
    for (std::uint64_t i = 0; i < count; ++i) {
        set(first + i, value);
    }
}

void SavedGameImage::resize(std::uint64_t length) {
    length_ = length;
    // Must come before the trimming, where length - s.first would wrap. With length 104, a stretch
    // at 100 keeps 104 - 100 + 1 = 5 bytes.
    std::erase_if(stretches_, [length](const Stretch& s) { return s.first > length; });
    for (Stretch& s : stretches_) {
        s.bytes.resize(std::min(s.bytes.size(), index(length - s.first + 1)));
    }
}

void SavedGameImage::reset(std::uint64_t length) {
    length_ = length;
    stretches_.clear();
}

void SavedGameImage::copyOut(std::uint64_t first, std::span<std::uint8_t> out) const {
    std::memset(out.data(), 0, out.size());        // quick in unoptimised builds too
    const std::uint64_t end = first + out.size();  // one past the last position wanted
    for (const Stretch& s : stretches_) {
        const std::uint64_t from = std::max(first, s.first);
        const std::uint64_t to = std::min(end, s.first + s.bytes.size());
        for (std::uint64_t p = from; p < to; ++p) {
            out[index(p - first)] = s.bytes[index(p - s.first)];
        }
    }
}

// Includes last in the search. Returns 0 when nothing is found, which is free for this because
// positions start at 1.
std::uint64_t SavedGameImage::firstNonZero(std::uint64_t first, std::uint64_t last) const {
    std::uint64_t found = 0;
    for (const Stretch& s : stretches_) {
        const std::uint64_t from = std::max(first, s.first);
        const std::uint64_t to = std::min(last + 1, s.first + s.bytes.size());
        for (std::uint64_t p = from; p < to; ++p) {
            if (s.bytes[index(p - s.first)] != 0) {
                if (found == 0 || p < found) {
                    found = p;
                }
                break;
            }
        }
    }
    return found;
}

}  // namespace talvane::fuzzing
