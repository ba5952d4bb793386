#include "ui/Image.h"

#include "platform/Log.h"

#include <QCache>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

// The artwork lives in its own static library; this pulls its resource initialiser into every
// program that shows a picture.
static void initArtwork()
{
    Q_INIT_RESOURCE(murmur_images);
}

namespace ui {

namespace {

void ensureArtwork()
{
    static const bool done = (initArtwork(), true);
    Q_UNUSED(done);
}

// Beyond this a picture is stretched instead: a background drawn for it takes 38 MB already.
constexpr qreal kLargestScale = 8.0;
constexpr int kCacheKilobytes = 160 * 1024;

QString drawingPath(const QString& name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    return QStringLiteral(":/images/") + base + QStringLiteral(".svg");
}

// Each drawing is read once; a window being resized draws it at many scales.
QSvgRenderer* drawing(const QString& name)
{
    static std::unordered_map<QString, std::unique_ptr<QSvgRenderer>> drawings;
    auto& slot = drawings[name];
    if (!slot)
        slot = std::make_unique<QSvgRenderer>(drawingPath(name));
    return slot->isValid() ? slot.get() : nullptr;
}

QPixmap draw(const QString& name, qreal scale)
{
    QSvgRenderer* svg = drawing(name);
    if (!svg)
        return {};
    const QSize size = svg->defaultSize();
    const QSize pixels(std::max(1, qRound(size.width() * scale)), std::max(1, qRound(size.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg->render(&painter, QRectF(QPointF(), QSizeF(pixels)));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

QPixmap Image::named(const QString& name)
{
    return named(name, 1.0);
}

QPixmap Image::named(const QString& name, qreal scale)
{
    ensureArtwork();
    static QCache<QString, QPixmap> cache(kCacheKilobytes);
    static QSet<QString> missing;
    if (name.isEmpty() || missing.contains(name))
        return {};
    // Whole hundredths, so that a window being resized does not draw every picture anew for each
    // fraction it passes through.
    const qreal step = std::clamp(std::round(scale * 100.0), 1.0, kLargestScale * 100.0) / 100.0;
    const QString key = name + QLatin1Char('@') + QString::number(step);
    if (const QPixmap* cached = cache.object(key))
        return *cached;
    QPixmap pixmap = draw(name, step);
    if (pixmap.isNull()) {
        Log::write("No picture named %@", name);
        missing.insert(name);
        return {};
    }
    const qsizetype kilobytes = std::max<qsizetype>(1, pixmap.width() * pixmap.height() * 4 / 1024);
    cache.insert(key, new QPixmap(pixmap), kilobytes);
    return pixmap;
}

qreal Image::scaleOf(const QPainter& painter)
{
    if (!painter.isActive())
        return 1.0;
    // The device transform holds the display's pixel ratio as well as the painter's own scaling.
    const qreal scale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    return scale > 0 ? scale : 1.0;
}

bool Image::exists(const QString& name)
{
    ensureArtwork();
    return !name.isEmpty() && QFile::exists(drawingPath(name));
}

} // namespace ui
