#include "ui/BarButtonItem.h"
#include "ui/Image.h"

#include "Pictures.h"
#include "QtPrinters.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using ui::BarButtonItem;
using ui::Image;

// Every picture the screens and the bars ask for by name is in the artwork, at a size that fits
// where it is shown.
TEST(Artwork, EveryNamedPictureIsThere)
{
    const struct {
        const char* name;
        QSize size; // empty: any size
    } pictures[] = {
        { "Brushed-Background.png", { 320, 460 } },
        { "library_background.png", { 320, 460 } },
        { "sync_passcode.png", { 320, 416 } },
        { "GradientBG.png", { 320, 50 } },
        { "Record-Button.png", { 72, 72 } },
        { "Record-Pause-Button.png", { 72, 72 } },
        { "Stop-Button.png", { 72, 72 } },
        { "Play-Button.png", { 72, 72 } },
        { "Play-Pause-Button.png", { 72, 72 } },
        { "disabled_button.png", { 72, 72 } },
        { "needle.png", {} },
        { "blue_folder32.png", { 32, 32 } },
        { "purple_geo_folder.png", { 32, 32 } },
        { "purple_text_folder.png", { 32, 32 } },
        { "sync.png", {} },
        { "add-folder.png", {} },
        { "Icon.png", {} },
    };
    for (const auto& p : pictures) {
        const QPixmap pixmap = Image::named(p.name);
        ASSERT_FALSE(pixmap.isNull()) << p.name;
        if (!p.size.isEmpty()) {
            EXPECT_EQ(pixmap.size(), p.size) << p.name;
        }
    }
    // Bar glyphs fit a 44-point bar.
    for (int i = 0; i <= static_cast<int>(BarButtonItem::SystemItem::FastForward); ++i) {
        BarButtonItem item(static_cast<BarButtonItem::SystemItem>(i), {});
        if (item.imageName().isEmpty())
            continue;
        const QPixmap glyph = Image::named(item.imageName());
        ASSERT_FALSE(glyph.isNull()) << item.imageName().toStdString();
        EXPECT_LE(glyph.height(), 30) << item.imageName().toStdString();
    }
    EXPECT_FALSE(Image::exists("no-such-picture.png"));
}

// Qt draws only part of SVG (no filters, no patterns): each drawing must come out of it as
// rsvg-convert draws the same source, at each scale, with nothing Qt could not read.
TEST(Artwork, EachDrawingIsDrawnAtTheScaleAskedAsAFullSvgRendererDrawsIt)
{
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    const QStringList names = pictures::allNames();
    ASSERT_GT(names.size(), 20);
    for (const QString& name : names) {
        for (const double scale : { 1.0, 1.5, 2.0 }) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(scale));
            const QPixmap ours = Image::named(name, scale);
            ASSERT_FALSE(ours.isNull());
            EXPECT_EQ(ours.deviceIndependentSize().toSize(), Image::named(name).size());
            const QImage theirs = pictures::drawnByRsvg(name, scale);
            ASSERT_FALSE(theirs.isNull());
            EXPECT_EQ(ours.size(), theirs.size());
            EXPECT_LT(pictures::meanDifference(ours.toImage(), theirs), 4.0);
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}
