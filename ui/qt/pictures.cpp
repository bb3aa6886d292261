#include "ui/qt/pictures.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

// The resources live in this static library; they are registered once, before
// the first picture is drawn.
static void registerAssets() {
    Q_INIT_RESOURCE(talvane);
}

namespace talvane::ui {
namespace {

QString resourceOf(Picture picture) {
    switch (picture) {
        case Picture::Logo: return QStringLiteral(":/talvane/logo.svg");
        case Picture::Title: return QStringLiteral(":/talvane/title.svg");
        case Picture::Small: return QStringLiteral(":/talvane/small.svg");
        case Picture::About: return QStringLiteral(":/talvane/about.svg");
        case Picture::AppIcon: return QStringLiteral(":/talvane/talvane.svg");
    }
    return {};
}

}  // namespace

QPixmap renderPicture(Picture picture, QSize size, qreal devicePixelRatio) {
    static const bool registered = (registerAssets(), true);
    (void)registered;

    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resourceOf(picture));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

void showPicture(QLabel& label, Picture picture) {
    label.setPixmap(renderPicture(picture, label.size(), label.devicePixelRatioF()));
    label.setScaledContents(false);
}

QIcon appIcon() {
    QIcon icon;
    for (const int side : {16, 32, 48, 64, 256}) {
        icon.addPixmap(renderPicture(Picture::AppIcon, QSize(side, side)));
    }
    return icon;
}

}  // namespace talvane::ui
