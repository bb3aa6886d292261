// Every window and dialog centres itself on the screen when it loads.
#pragma once

#include "ui/forms.h"

namespace talvane::ui {

// Where the window's outer rectangle (frame, caption and menu bar included)
// goes so that it lies in the middle of the screen: left = (screen width -
// window width) / 2, top = (screen height - window height) / 2, both from the
// screen's own top-left corner. Any unit, as long as both are in it.
constexpr Point centreOnScreen(const Rect& screen, Size outer) {
    return {screen.left + (screen.width - outer.width) / 2, screen.top + (screen.height - outer.height) / 2};
}

}  // namespace talvane::ui
