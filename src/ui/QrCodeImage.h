#pragma once

#include <QImage>
#include <QString>

namespace ui {

// A text as a QR code a phone's camera can read: its UTF-8 bytes, error correction level M, dark
// modules on white with the four-module quiet zone that readers need around the code.
class QrCodeImage {
public:
    // Each module moduleSize pixels square; a null image when the text does not fit in a code or
    // moduleSize is not positive.
    static QImage fromText(const QString& text, int moduleSize = 4);
};

} // namespace ui
