#include "ui/qt/pictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <iterator>

// The resources live in this static library; they are registered once, before
// the first picture is drawn.
static void registerAssets() {
    Q_INIT_RESOURCE(talvane);
}

namespace talvane::ui {
namespace {

// The sizes of the application icon's rasters.
constexpr int kIconSides[] = {16, 24, 32, 48, 64, 128, 256};

QString iconResource(int side) {
    return QStringLiteral(":/talvane/pictures/talvane-%1.png").arg(side);
}

// Each picture is a raster drawn from its SVG by scripts/make-pictures, the
// same pixels as the native window's bitmap, and one drawn at twice the size
// for screens of a higher pixel ratio; the icon is drawn in several sizes.
QString resourceOf(PictureId picture, QSize pixels, qreal devicePixelRatio) {
    const QString suffix = devicePixelRatio > 1.0 ? QStringLiteral("@2x.png") : QStringLiteral(".png");
    switch (picture) {
        case PictureId::Logo: return QStringLiteral(":/talvane/pictures/logo") + suffix;
        case PictureId::Title: return QStringLiteral(":/talvane/pictures/title") + suffix;
        case PictureId::Small: return QStringLiteral(":/talvane/pictures/small") + suffix;
        case PictureId::About: return QStringLiteral(":/talvane/pictures/about") + suffix;
        case PictureId::AppIcon: {
            const int side = std::max(pixels.width(), pixels.height());
            const auto* fits = std::find_if(std::begin(kIconSides), std::end(kIconSides) - 1,
                                            [side](int drawn) { return drawn >= side; });
            return iconResource(*fits);
        }
        case PictureId::None:
        case PictureId::Background: break;
    }
    return {};
}

void registerOnce() {
    static const bool registered = (registerAssets(), true);
    (void)registered;
}

}  // namespace

QPixmap renderPicture(PictureId picture, QSize size, qreal devicePixelRatio) {
    registerOnce();
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    QPixmap pixmap(resourceOf(picture, pixels, devicePixelRatio));
    if (pixmap.isNull()) {
        pixmap = QPixmap(pixels);
        pixmap.fill(Qt::transparent);
    } else if (pixmap.size() != pixels) {
        // Another size or pixel ratio than the rasters were drawn for.
        pixmap = pixmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

void showPicture(QLabel& label, PictureId picture) {
    label.setPixmap(renderPicture(picture, label.size(), label.devicePixelRatioF()));
    label.setScaledContents(false);
}

namespace {

// Gives a label its picture just before it is first painted.
class PictureOnFirstPaint final : public QObject {
public:
    PictureOnFirstPaint(QLabel& label, PictureId picture) : QObject(&label), label_(label), picture_(picture) {
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &label_ && event->type() == QEvent::Paint) {
            label_.removeEventFilter(this);
            showPicture(label_, picture_);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel& label_;
    PictureId picture_;
};

}  // namespace

void showPictureWhenPainted(QLabel& label, PictureId picture) {
    new PictureOnFirstPaint(label, picture);  // owned by the label
}

QIcon appIcon() {
    // Adding a raster to an icon reads it, which is a good part of the
    // window's start: the icon is made once, for the application and every
    // window that shows it, and let go of with the application.
    static QIcon* made = nullptr;
    if (made == nullptr) {
        registerOnce();
        made = new QIcon;
        for (const int side : kIconSides) {
            made->addFile(iconResource(side), QSize(side, side));
        }
        qAddPostRoutine([] {
            delete made;
            made = nullptr;
        });
    }
    return *made;
}

}  // namespace talvane::ui
