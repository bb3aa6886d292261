// The pictures as the window shows them: each picture box, drawn at its
// form's size, shows the committed raster that the native Windows window
// embeds as well (assets/bitmaps/*.bmp), and on a screen of pixel ratio 2 the
// raster drawn at twice the size (assets/pictures/*@2x.png).
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QtEndian>
#include <functional>

#include "qt_test_support.h"
#include "ui/qt/form.h"
#include "ui/qt/qt_front.h"
#include "ui/result_dialogs.h"

using namespace talvane;
using namespace talvane::ui;
using namespace talvane::ui::test;

namespace {

// The largest difference in one channel allowed between a shown pixel and the
// reference: room for rounding when premultiplied colours are blended.
constexpr int kTolerance = 3;

QString assetPath(const QString& name) {
    return QStringLiteral(TALVANE_SOURCE_DIR "/assets/") + name;
}

// A 32-bit bitmap with its colours multiplied by alpha, as the native window
// draws it.
QImage readBitmap(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 54 || !bytes.startsWith("BM")) {
        return {};
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const auto offset = qFromLittleEndian<quint32>(data + 10);
    const auto width = qFromLittleEndian<qint32>(data + 18);
    const auto height = qFromLittleEndian<qint32>(data + 22);
    const auto bits = qFromLittleEndian<quint16>(data + 28);
    const qint64 rows = height < 0 ? -qint64{height} : height;
    if (bits != 32 || width <= 0 || offset + qint64{width} * rows * 4 > bytes.size()) {
        return {};
    }
    QImage image(width, static_cast<int>(rows), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const int stored = height < 0 ? y : image.height() - 1 - y;  // bottom-up unless height < 0
        const uchar* row = data + offset + qint64{stored} * width * 4;
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar* p = row + x * 4;  // blue, green, red, alpha
            target[x] = qRgba(p[2], p[1], p[0], p[3]);
        }
    }
    return image;
}

struct Difference {
    int largest = 0;  // in one channel, 0-255
    int pixels = 0;   // pixels beyond the tolerance
};

Difference compare(const QImage& shown, const QImage& expected) {
    Difference difference;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            difference.largest = std::max(difference.largest, d);
            difference.pixels += d > kTolerance ? 1 : 0;
        }
    }
    return difference;
}

// The picture box as the window draws it, and the same box drawn without its
// picture with the reference drawn over it.
void checkShows(QLabel& box, QSize formSize, const QString& name) {
    QCOMPARE(box.size(), formSize);
    const QPixmap shownPixmap = box.grab();
    const qreal ratio = shownPixmap.devicePixelRatio();
    const QImage shown = shownPixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QImage reference = ratio == 1.0 ? readBitmap(assetPath(QStringLiteral("bitmaps/%1.bmp").arg(name)))
                                    : QImage(assetPath(QStringLiteral("pictures/%1@2x.png").arg(name)));
    QVERIFY2(!reference.isNull(), qPrintable(name));
    QCOMPARE(reference.size(), formSize * ratio);
    QCOMPARE(shown.size(), formSize * ratio);

    const QPixmap picture = box.pixmap(Qt::ReturnByValue);
    box.clear();
    QImage expected = box.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    box.setPixmap(picture);
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), reference.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    const Difference difference = compare(shown, expected);
    qInfo("%s at pixel ratio %g: largest difference %d in one channel, %d of %d pixels beyond %d", qPrintable(name),
          ratio, difference.largest, difference.pixels, shown.width() * shown.height(), kTolerance);
    QCOMPARE(difference.pixels, 0);
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowShowsTheRasters();
    void dialogsShowTheRasters();
};

void PicturesTest::mainWindowShowsTheRasters() {
    MainWindowUnderTest ui(LegacyRoots{});
    checkShows(*ui.Image2, QSize(150, 80), QStringLiteral("logo"));
    checkShows(*ui.Image3, QSize(343, 22), QStringLiteral("title"));
}

void PicturesTest::dialogsShowTheRasters() {
    QWidget owner;
    QtFront front(LegacyRoots{});
    OkDialogFlow successFlow(front, success_frm::kForm);
    OkDialogFlow aboutFlow(front, about_editor::kForm);
    FormDialog success(&owner, success_frm::kForm, successFlow);
    FormDialog about(&owner, about_editor::kForm, aboutFlow);
    checkShows(*child<QLabel>(success, "Image1"), QSize(32, 32), QStringLiteral("small"));
    checkShows(*child<QLabel>(about, "Image1"), QSize(100, 100), QStringLiteral("about"));
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
