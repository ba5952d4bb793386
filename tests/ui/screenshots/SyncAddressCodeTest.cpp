// The code beside the browser address is the address: a decoder reading the rendered sync screen,
// as a phone's camera reads the display, gets exactly the text shown beside it.
#include "Screenshots.h"

#include "ui/Label.h"
#include "ui/Window.h"

#include "QrDecoder.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncAddressCode, TheRenderedCodeReadsAsTheAddressShown)
{
    int rendered = 0;
    for (const screenshots::Entry& entry : screenshots::entries()) {
        if (entry.name != "sync-computers" && entry.name != "sync-computers-empty")
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        ++rendered;
        screenshots::render(entry, [](ui::Window* window) {
            QString address;
            for (const ui::Label* label : window->findChildren<ui::Label*>()) {
                if (label->isVisible() && label->text().startsWith(QStringLiteral("http://")))
                    address = label->text();
            }
            if (address.isEmpty())
                GTEST_SKIP() << "this machine has no network address to show";
            EXPECT_EQ(decodeQrCode(window->grab().toImage()).toStdString(), address.toStdString());
        });
    }
    EXPECT_EQ(rendered, 2);
}

} // namespace
