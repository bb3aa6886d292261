/*
 * Checks centreOnScreen while compiling, so a wrong result stops the build.
 */
#include "ui/centre_on_screen.h"

namespace talvane::ui {

// Half the spare width, (1024 - 421) / 2, is 301.5 and rounds down to 301.
static_assert(centreOnScreen({0, 0, 1024, 768}, {421, 300}) == Point{301, 234});
static_assert(centreOnScreen({1920, 0, 1280, 1024}, {1280, 1024}) == Point{1920, 0});

}  // namespace talvane::ui
