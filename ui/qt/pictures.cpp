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

QString resourceOf(PictureId picture) {
    switch (picture) {
        case PictureId::Logo: return QStringLiteral(":/talvane/logo.svg");
        case PictureId::Title: return QStringLiteral(":/talvane/title.svg");
        case PictureId::Small: return QStringLiteral(":/talvane/small.svg");
        case PictureId::About: return QStringLiteral(":/talvane/about.svg");
        case PictureId::AppIcon: return QStringLiteral(":/talvane/talvane.svg");
        case PictureId::None:
        case PictureId::Background: break;
    }
    return {};
}

}  // namespace

QPixmap renderPicture(PictureId picture, QSize size, qreal devicePixelRatio) {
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

void showPicture(QLabel& label, PictureId picture) {
    label.setPixmap(renderPicture(picture, label.size(), label.devicePixelRatioF()));
    label.setScaledContents(false);
}

QIcon appIcon() {
    QIcon icon;
    for (const int side : {16, 32, 48, 64, 256}) {
        icon.addPixmap(renderPicture(PictureId::AppIcon, QSize(side, side)));
    }
    return icon;
}

}  // namespace talvane::ui
