/*
 * Fits text into a label of limited width and height, measuring it only through the functions the
 * caller passes in. fitToLines() breaks the text into lines and, when there are too many, searches
 * for the longest shortened form that fits, with an ellipsis in place of the part left out. Cuts
 * are made at the starts of UTF-8 characters, so none is split.
 */
#include "ui/text_fit.h"

#include <vector>

#include "core/saved_game_file.h"

namespace talvane::ui {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Byte offsets where the UTF-8 text's characters begin, and its length last.
std::vector<std::size_t> characterStarts(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: a two-byte character alone
    // gives {0, 2}. Empty text gives {0}, so the callers' size() - 1 is 0 characters.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(text.size());
    return starts;
}

bool breaksAfter(char c) {
    return c == '/' || c == '\\' || c == ' ';
}

// The text broken into lines of at most width pixels; a line holds at least
// one character, however narrow the width.
std::vector<std::string_view> breakLines(std::string_view text, int width, const MeasureText& measure) {
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t characters = starts.size() - 1;
    std::vector<std::string_view> lines;
    std::size_t first = 0;  // index into starts
    while (first < characters) {
        auto piece = [&](std::size_t end) { return text.substr(starts[first], starts[end] - starts[first]); };
        if (measure(piece(characters)) <= width) {
            lines.push_back(piece(characters));
            break;
        }
        // The most characters that fit, at least one.
        std::size_t low = first + 1;
        // The whole rest was just found too wide, so one character fewer is the most to try. The
        // search relies on longer pieces not measuring narrower.
        std::size_t high = characters - 1;
        while (low < high) {
            // Rounded up, or low = middle would loop forever once high is low + 1.
            const std::size_t middle = (low + high + 1) / 2;
            if (measure(piece(middle)) <= width) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        std::size_t end = low;
        // Goes back to the last separator, which stays at the end of its line: with room for 12
        // characters, "C:/Games/Tactics" breaks into "C:/Games/" and "Tactics". Without a
        // separator the line is cut at the last character that fits.
        for (std::size_t at = low; at > first + 1; --at) {
            if (breaksAfter(text[starts[at - 1]])) {
                end = at;
                break;
            }
        }
        lines.push_back(piece(end));
        first = end;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string_view>& lines) {
    std::string joined;
    for (const std::string_view line : lines) {
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += line;
    }
    return joined;
}

}  // namespace

// A maxLines below 1 counts as 1. The flag returned tells whether the text was shortened.
FittedText fitToLines(std::string_view text, int width, int maxLines, const MeasureText& measure) {
    const auto maxCount = static_cast<std::size_t>(maxLines < 1 ? 1 : maxLines);
    std::vector<std::string_view> lines = breakLines(text, width, measure);
    if (lines.size() <= maxCount) {
        return {joinLines(lines), false};
    }
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t characters = starts.size() - 1;
    auto shortened = [&](std::size_t kept) {
        // More is kept of the end than of the beginning: 10 characters kept are 4 in front and 6
        // behind.
        const std::size_t head = kept * 2 / 5;
        const std::size_t tail = kept - head;
        std::string result(text.substr(0, starts[head]));
        result += kEllipsis;
        result += text.substr(starts[characters - tail]);
        return result;
    };
    // The most characters kept that still fit; none kept leaves the ellipsis.
    std::size_t low = 0;
    std::size_t high = characters - 1;
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        // Broken into lines afresh for each try, since the shortened text breaks at other places.
        if (breakLines(shortened(middle), width, measure).size() <= maxCount) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // Held in a variable because the lines are views into it until they are joined.
    const std::string best = shortened(low);
    return {joinLines(breakLines(best, width, measure)), true};
}

// Gives at least 1, even if a single line is too high for the box, and at most 100.
int linesThatFit(int boxHeight, const std::function<int(int lines)>& heightOf) {
    // A label holds a few lines: counted up one by one.
    constexpr int kMostLines = 100;
    int lines = 1;
    while (lines < kMostLines && heightOf(lines + 1) <= boxHeight) {
        ++lines;
    }
    return lines;
}

std::string pathText(const std::filesystem::path& path) {
    std::filesystem::path shown = path;
    // On Windows this turns "/" into "\"; on POSIX systems it changes nothing.
    shown.make_preferred();
    return pathToUtf8(shown);
}

}  // namespace talvane::ui
