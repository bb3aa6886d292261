// What a form is made of, as data that every front draws the same way: its
// caption, client size and border, its controls and menus. Measures are in
// twips (1/1440 inch), relative to the form's client area; a front on a 96
// dots-per-inch screen draws 15 twips as one pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace talvane::ui {

// Every measure of the forms is a whole number of pixels at 96 dots per inch;
// a measure that is not fails to compile.
consteval int checkedTwips(int value) {
    if (value % 15 != 0) {
        throw "a measure that is not a whole number of pixels";
    }
    return value;
}

inline constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips) {
    return twips / kTwipsPerPixel;
}

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle in twips from left, top, width and height.
consteval Rect twipsRect(int left, int top, int width, int height) {
    return {checkedTwips(left), checkedTwips(top), checkedTwips(width), checkedTwips(height)};
}

// The same rectangle in pixels at 96 dots per inch.
constexpr Rect pixels(const Rect& twips) {
    return {pixels(twips.left), pixels(twips.top), pixels(twips.width), pixels(twips.height)};
}

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kLavender{192, 192, 255};
inline constexpr Colour kDeepBlue{0, 0, 192};
inline constexpr Colour kRed{255, 0, 0};
// Behind the main window's controls when its background picture is missing.
inline constexpr Colour kNightBlue{12, 16, 40};

// Every text of the forms is in "Arial"; fronts may stand in a face of the
// same letter widths where Arial is not installed.
inline constexpr std::string_view kFontFace = "Arial";

enum class FontSize {
    Small,   // 8.25 points: 11 pixels at 96 dots per inch
    Medium,  // 9 points: 12 pixels
};

struct Font {
    FontSize size = FontSize::Small;
    bool bold = false;
    friend constexpr bool operator==(const Font&, const Font&) = default;
};

inline constexpr Font kBold{FontSize::Small, true};
inline constexpr Font kRegular{FontSize::Small, false};
inline constexpr Font kMediumBold{FontSize::Medium, true};

// The font's size in tenths of a point, and in pixels at 96 dots per inch.
constexpr int decipoints(FontSize size) {
    return size == FontSize::Small ? 83 : 90;
}
constexpr int fontPixels(FontSize size) {
    return size == FontSize::Small ? 11 : 12;
}

enum class ControlKind {
    Button,
    OptionButton,
    ComboBox,  // drop-down, typing allowed, not sorted
    Label,
    Picture,
    ProgressBar,
    FileOpenDialog,  // not drawn; its rectangle is empty
};

// How a label takes its size.
enum class LabelFit {
    Rectangle,  // the form's rectangle; lines break only where the text breaks them
    WordWrap,   // the form's rectangle, words wrapped within it
    ToText,     // the size of its text, the rectangle's top-left corner kept
};

// The pictures of the program. Background is read from a file when the main
// window loads; the others are the program's own.
enum class PictureId {
    None,
    Background,
    Logo,
    Title,
    Small,  // the icon-sized picture of the result dialogs
    About,
    AppIcon,  // the application icon
};

// Whether the picture is one of the program's own.
constexpr bool isOwnPicture(PictureId picture) {
    return picture != PictureId::None && picture != PictureId::Background;
}

struct Control {
    ControlKind kind = ControlKind::Label;
    std::string_view name{};
    Rect rect{};  // twips
    // UTF-8; a label's lines are broken by a line feed.
    std::string_view text{};
    Font font = kBold;
    // Unset: the front's own colour (or, for a transparent label, the form
    // behind it).
    std::optional<Colour> background{};
    std::optional<Colour> foreground{};
    bool visible = true;
    bool transparent = false;             // labels only
    LabelFit fit = LabelFit::Rectangle;   // labels only
    PictureId picture = PictureId::None;  // pictures only
    // What a screen reader calls the control; empty: its text.
    std::string_view accessibleName{};
    // The named group the control belongs to (a screen reader hears the
    // group's name before the control's); empty: none. A group's controls
    // follow one another in the form's list.
    std::string_view group{};
};

enum class Border {
    FixedSingle,  // a top-level window
    FixedDialog,  // a dialog
};

struct MenuItem {
    std::string_view name{};
    // "&" marks the access key; "-" is a separator.
    std::string_view text{};
    // "Ctrl+O", or empty.
    std::string_view shortcut{};
    // Whether it can be chosen when the window opens.
    bool enabled = true;
    // While a text box has the keyboard, the shortcut is the text box's own
    // (Ctrl+Z undoes the typing there); elsewhere it chooses the item.
    bool textBoxFirst = false;
    // Set for a list of items that the flows make when they please (see
    // Front::setMenuList): the names its items are chosen by, in order, and
    // so at most as many items. Such a list has no text of its own.
    std::span<const std::string_view> list{};

    [[nodiscard]] constexpr bool separator() const { return text == "-"; }
    [[nodiscard]] constexpr bool isList() const { return !list.empty(); }
};

struct Menu {
    std::string_view name{};
    std::string_view text{};
    std::span<const MenuItem> items{};
};

struct Form {
    std::string_view name{};
    std::string_view caption{};
    Size clientSize{};  // twips, below the menu bar
    Border border = Border::FixedDialog;
    bool minimizeButton = false;
    bool maximizeButton = false;
    bool inTaskbar = false;
    PictureId icon = PictureId::None;
    // Whether files dropped on the form are handed to its flow.
    bool acceptsFiles = false;
    std::span<const Control> controls{};
    std::span<const Menu> menus{};

    // The control of this name, or none.
    [[nodiscard]] constexpr const Control* control(std::string_view controlName) const {
        for (const Control& c : controls) {
            if (c.name == controlName) {
                return &c;
            }
        }
        return nullptr;
    }
};

// A control of a form, as the flows name it to a front.
struct ControlRef {
    std::string_view form{};
    std::string_view control{};
    friend constexpr bool operator==(const ControlRef&, const ControlRef&) = default;
};

}  // namespace talvane::ui
