// An open form as the native front holds it: its window, its controls'
// windows and what it draws them with.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms.h"
#include "ui/win32/dpi.h"

namespace talvane::ui {
class FormFlow;
}

namespace talvane::ui::win32 {

class Win32Front;

inline constexpr wchar_t kFormClass[] = L"TalvaneForm";
// The window property that holds a form's or a control's name (see
// win32_front.h).
inline constexpr wchar_t kNameProperty[] = L"TalvaneName";
inline constexpr UINT kFirstControlId = 100;
inline constexpr UINT kFirstMenuId = 1000;
// A tooltip breaks a long text over lines of at most this width, in twips.
inline constexpr int kToolTipWidth = 9000;

// One control of an open form.
struct Item {
    const Control* spec = nullptr;
    std::wstring name;  // the window property's text
    HWND hwnd = nullptr;
    UINT id = 0;
    // Its rectangle in the form's client area, in pixels at the form's
    // resolution.
    RECT at{};
    std::optional<Colour> background;
    std::optional<Colour> foreground;
    HBRUSH brush = nullptr;     // background, when it has one of its own
    HBITMAP picture = nullptr;  // pictures
    // Whether the picture has been read: an embedded one is read when the
    // form's background is first composed.
    bool pictureRead = false;
    HWND toolTip = nullptr;
};

struct OpenForm {
    Win32Front* front = nullptr;
    HINSTANCE instance = nullptr;  // where its embedded pictures are
    FormFlow* flow = nullptr;
    const Form* spec = nullptr;
    std::string_view name;
    std::wstring wideName;  // the window property's text
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    // The resolution it is laid out at: its monitor's.
    int dpi = kDefaultDpi;
    std::vector<Item> items;
    // Menu commands by their identifier.
    std::vector<std::string_view> menuItems;
    // Each drop-down menu and the name of its menu.
    struct Popup {
        HMENU popup = nullptr;
        std::string_view name;
    };
    std::vector<Popup> popups;
    // Each list of items that the flows make, where it stands in its menu,
    // and how many items it shows now.
    struct MenuList {
        const MenuItem* spec = nullptr;
        HMENU popup = nullptr;
        UINT position = 0;
        UINT firstId = 0;
        UINT shown = 0;
        // Each item's tip (its full path, say), shown beside it while it is
        // selected.
        std::vector<std::wstring> tips;
    };
    std::vector<MenuList> menuLists;
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    // The same without the shortcuts that a text box keeps for itself
    // (MenuItem::textBoxFirst), for while one has the keyboard.
    HACCEL textAccelerators = nullptr;
    // The tooltip that shows a menu item's tip, made when first needed.
    HWND menuTip = nullptr;
    // The control that had the keyboard when the form was last deactivated:
    // it has it again when the form is activated (after a dialog or a message
    // box over it closed).
    HWND focus = nullptr;
    std::optional<Colour> colour;
    // The form's background and pictures, as one picture of the client area;
    // transparent labels paint from it. Made when it is first painted, and
    // again after a change of colour or picture (see paint.h).
    HBITMAP background = nullptr;
    HBRUSH backgroundBrush = nullptr;
    bool closing = false;
    bool modal = false;
    // Changing a list's items is not the user's typing.
    bool quiet = false;
    int handlers = 0;  // handlers of this form running

    // A form is open from its creation until it is destroyed.
    [[nodiscard]] bool present() const { return true; }
    // The control of this name, or none.
    [[nodiscard]] Item* item(std::string_view control);
    // The control whose window (or, for a combo box, a part of it) this is.
    [[nodiscard]] Item* itemOf(HWND window);
};

// The shortcut ("Ctrl+O") as an accelerator's key and flags; no key for one
// it does not know.
UINT virtualKey(std::string_view shortcut, BYTE& flags);

}  // namespace talvane::ui::win32
