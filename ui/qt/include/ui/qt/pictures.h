// The program's embedded pictures and its icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QLabel;

namespace talvane::ui {

enum class Picture {
    Logo,     // the main window's logo
    Title,    // the main window's title
    Small,    // the icon-sized picture of the result dialogs
    About,    // the About box's picture
    AppIcon,  // the application icon
};

// The picture at the given size in logical pixels, from the raster drawn for
// that size (scaled when it was drawn for another), sharp on screens of the
// given pixel ratio.
QPixmap renderPicture(Picture picture, QSize size, qreal devicePixelRatio = 1.0);

// Shows the picture in a label that is exactly the label's current size.
void showPicture(QLabel& label, Picture picture);

// The application icon in the sizes a window system asks for.
QIcon appIcon();

}  // namespace talvane::ui
