// Every window and dialog centres itself on the screen when it is first shown.
#pragma once

class QWidget;

namespace talvane::ui {

// Moves the window so that its outer rectangle (frame, caption and menu bar
// included) lies in the middle of its screen: left = (screen width - window
// width) / 2, top = (screen height - window height) / 2.
void centreOnScreen(QWidget& window);

}  // namespace talvane::ui
