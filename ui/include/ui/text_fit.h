// Fitting a text into a label of a few lines: a saved game's path can be far
// longer than the main window is wide.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace talvane::ui {

// The width in pixels of one line of text.
using MeasureText = std::function<int(std::string_view text)>;

struct FittedText {
    // The lines, joined by a line feed.
    std::string text;
    // Whether part of the text was left out (and an ellipsis put in its
    // place).
    bool elided = false;
};

// Breaks the UTF-8 text into at most maxLines lines of at most width pixels,
// after a path separator or a space where the line has one, else where the
// line is full. A text that needs more lines is shortened in the middle,
// keeping its beginning and (a little more of) its end around "…".
FittedText fitToLines(std::string_view text, int width, int maxLines, const MeasureText& measure);

// How many lines a box of boxHeight pixels holds whole, heightOf giving the
// height of so many lines; at least one, so that a text is never left out
// altogether.
int linesThatFit(int boxHeight, const std::function<int(int lines)>& heightOf);

// The path as the user reads it: UTF-8 with the system's separators; on
// Windows, a name that is not valid UTF-16 has U+FFFD in place of what cannot
// be shown.
std::string pathText(const std::filesystem::path& path);

}  // namespace talvane::ui
