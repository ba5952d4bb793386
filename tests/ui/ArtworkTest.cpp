#include "ui/BarButtonItem.h"
#include "ui/Image.h"

#include "QtPrinters.h"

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
