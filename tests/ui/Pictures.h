#pragma once

// Pictures for the artwork tests: the drawings' sources, rsvg-convert as the peer that draws them
// independently, and how far two pictures differ.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace pictures {

inline QString sourceFolder()
{
    return qEnvironmentVariable("MURMUR_SOURCE_DIR") + QStringLiteral("/resources/images/src");
}

// Every drawing of the artwork by its picture name ("needle.png").
inline QStringList allNames()
{
    QStringList names;
    for (const QString& file :
        QDir(sourceFolder()).entryList({ QStringLiteral("*.svg") }, QDir::Files, QDir::Name))
        names << file.chopped(4) + QStringLiteral(".png");
    return names;
}

// The drawing of `name` as rsvg-convert draws it at `zoom`; null when it cannot.
inline QImage drawnByRsvg(const QString& name, double zoom)
{
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
        { QStringLiteral("--format=png"), QStringLiteral("--zoom=%1").arg(zoom),
            QDir(sourceFolder()).filePath(name.chopped(4) + QStringLiteral(".svg")) });
    if (!rsvg.waitForFinished(30000) || rsvg.exitCode() != 0)
        return {};
    return QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
}

// The picture's pixels as seen over `background`.
inline QImage over(QImage picture, const QColor& background)
{
    picture.setDevicePixelRatio(1);
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

// The mean over all pixels of the largest difference of a colour channel, 0..255, as seen over a
// mid grey, so that differences of transparency count as they show; 255 when the sizes differ.
inline double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = over(a, QColor(128, 128, 128));
    const QImage y = over(b, QColor(128, 128, 128));
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::max({ std::abs(qRed(p[col]) - qRed(q[col])),
                std::abs(qGreen(p[col]) - qGreen(q[col])), std::abs(qBlue(p[col]) - qBlue(q[col])) });
        }
    }
    return sum / (double(x.width()) * x.height());
}

} // namespace pictures
