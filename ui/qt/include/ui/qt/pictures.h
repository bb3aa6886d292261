// The program's embedded pictures and its icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include "ui/forms.h"

class QLabel;

namespace talvane::ui {

// The picture at the given size in logical pixels, from the raster drawn for
// that size (scaled when it was drawn for another), sharp on screens of the
// given pixel ratio.
QPixmap renderPicture(PictureId picture, QSize size, qreal devicePixelRatio = 1.0);

// Shows the picture in a label that is exactly the label's current size.
void showPicture(QLabel& label, PictureId picture);
// The same from the label's first paint on: the picture is read when the
// label is first drawn, so that a window shows sooner.
void showPictureWhenPainted(QLabel& label, PictureId picture);

// The application icon in the sizes a window system asks for.
QIcon appIcon();

}  // namespace talvane::ui
