/*
 * Encodes a text with libqrencode and paints each dark module of the resulting symbol as a square
 * block of pixels on a white image.
 */
#include "ui/QrCodeImage.h"

#include <QPainter>

#include <memory>
#include <qrencode.h>

namespace ui {

namespace {

constexpr int kQuietZone = 4;

} // namespace

QImage QrCodeImage::fromText(const QString& text, int moduleSize)
{
    if (moduleSize <= 0)
        return {};
    const QByteArray bytes = text.toUtf8();
    // The custom deleter frees the symbol on both return paths below. Version 0 lets the library
    // choose the smallest symbol that holds the data.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(
            int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};

    const int width = code->width;
    // A 21-module symbol at moduleSize 4 gives (21 + 8) * 4 = 116 pixels a side.
    const int side = (width + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bit 0 of each byte is the module's colour; the others say what the module is for.
            if (code->data[y * width + x] & 1)
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize,
                    moduleSize, Qt::black);
        }
    }
    return image;
}

} // namespace ui
