// The suggestions for a mistyped name: "did you mean ...?"
#include <algorithm>
#include <numeric>
#include <utility>

#include "cli/commands.h"
#include "common/text.h"

namespace talvane::cli {

using common::lowered;

namespace {

// Letters inserted, removed, changed or swapped with their neighbour to
// turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b. The extra row
    // and column stand for an empty prefix, so either text may be empty.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    std::iota(d[0].begin(), d[0].end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // A swap of neighbours costs one step from the prefixes before both letters: "ab" to
            // "ba" gets d[0][0] + 1 = 1, where the line above gives 2. The tests of i and j come
            // first so that the indices can't wrap below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

// The views returned are the candidates' own, so the text behind them must outlive the result.
std::vector<std::string_view> nearest(std::string_view text, std::span<const std::string_view> candidates) {
    const std::string wanted = lowered(text);
    // Letters that may differ: one in a short name, two from six letters on.
    const std::size_t allowed = wanted.size() < 6 ? 1 : 2;
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // score, index
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string candidate = lowered(candidates[i]);
        const std::size_t distance = editDistance(wanted, candidate);
        if (distance <= allowed) {
            ranked.emplace_back(distance, i);
        } else if (wanted.size() >= 3 && candidate.find(wanted) != std::string::npos) {
            // A name that merely contains the text ranks after the near misses: "div" is five
            // letters from "division", over its limit of 1, so it scores 2.
            ranked.emplace_back(allowed + 1, i);
        }
    }
    // Pairs compare by score, then by index, so equal scores keep the candidates' order.
    std::ranges::stable_sort(ranked);
    std::vector<std::string_view> result;
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) {
        result.push_back(candidates[ranked[i].second]);
    }
    return result;
}

std::string didYouMean(const std::vector<std::string_view>& suggestions, char quote) {
    if (suggestions.empty()) {
        return {};
    }
    std::string text = "did you mean ";
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        if (i > 0) {
            text += i + 1 == suggestions.size() ? " or " : ", ";
        }
        text += quote;
        text += suggestions[i];
        text += quote;
    }
    return text + "?";
}

}  // namespace talvane::cli
