// The QR code of the browser address, read back by a real decoder (zbarimg) from a picture of the
// widget that shows it, as a phone's camera would read it from the screen.
#include "ui/QrCodeImage.h"

#include "QrDecoder.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(QrCodeImage, AScreenshotOfTheCodeDecodesToTheAddress)
{
    const QStringList addresses {
        QStringLiteral("http://192.168.1.20:8080/"),
        QStringLiteral("http://10.0.0.254:8080/"),
        QStringLiteral("http://172.16.100.200:49152/") + QString(200, QLatin1Char('x')),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const QImage code = ui::QrCodeImage::fromText(address);
        ASSERT_FALSE(code.isNull());
        EXPECT_EQ(code.width(), code.height());

        QLabel label;
        label.setStyleSheet(QStringLiteral("background: white"));
        label.setContentsMargins(10, 10, 10, 10);
        label.setPixmap(QPixmap::fromImage(code));
        label.adjustSize();
        EXPECT_EQ(decodeQrCode(label.grab().toImage()).toStdString(), address.toStdString());
    }
}

TEST(QrCodeImage, ModulesAreWholePixelsInsideAQuietZone)
{
    const QImage small = ui::QrCodeImage::fromText(QStringLiteral("http://192.168.1.20:8080/"), 1);
    const QImage large = ui::QrCodeImage::fromText(QStringLiteral("http://192.168.1.20:8080/"), 5);
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(large.width(), small.width() * 5);
    for (int i = 0; i < small.width(); ++i) {
        for (int edge : { 0, 3, small.width() - 4, small.width() - 1 }) {
            EXPECT_EQ(small.pixel(i, edge), qRgb(255, 255, 255));
            EXPECT_EQ(small.pixel(edge, i), qRgb(255, 255, 255));
        }
    }
    // The finder pattern's corner, just inside the quiet zone, is dark.
    EXPECT_EQ(small.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(large.pixel(20, 20), qRgb(0, 0, 0));
}

TEST(QrCodeImage, NoImageForWhatCannotBeDrawn)
{
    EXPECT_TRUE(ui::QrCodeImage::fromText(QString(8000, QLatin1Char('a'))).isNull());
    EXPECT_TRUE(ui::QrCodeImage::fromText(QStringLiteral("http://x/"), 0).isNull());
}

} // namespace
