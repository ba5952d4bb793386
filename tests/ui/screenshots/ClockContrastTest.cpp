// The clock's light grey digits stay readable on the artwork behind them: on every rendered screen
// that shows a clock, they reach 3:1 against each pixel under and around them, the contrast that
// WCAG 2 asks of large text (the digits are 30 pixels high).
#include "Screenshots.h"

#include "audio/PLClockView.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLeastContrast = 3.0;
// How far around the digits the background counts.
constexpr int kMargin = 4;

// Relative luminance of an sRGB colour, as WCAG 2 defines it.
double luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    int digitPixels = 0;
    double lowest = 0; // against the worst background pixel
    double median = 0;
};

// The digits are the pixels of the label's rectangle where the two pictures differ; the background
// is read from the picture without them, in the digits' bounding box widened by the margin.
Reading measure(const QImage& withDigits, const QImage& without, const QRect& label, QRgb text)
{
    Reading r;
    QRect digits;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            if (withDigits.pixel(x, y) != without.pixel(x, y)) {
                digits |= QRect(x, y, 1, 1);
                ++r.digitPixels;
            }
        }
    }
    if (r.digitPixels == 0)
        return r;
    const QRect around = digits.adjusted(-kMargin, -kMargin, kMargin, kMargin) & without.rect();
    std::vector<double> ratios;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x)
            ratios.push_back(contrast(text, without.pixel(x, y)));
    }
    std::sort(ratios.begin(), ratios.end());
    r.lowest = ratios.front();
    r.median = ratios[ratios.size() / 2];
    return r;
}

} // namespace

TEST(ClockContrast, TheDigitsStandOutFromTheArtworkOnEveryScreenWithAClock)
{
    int clocks = 0;
    for (const screenshots::Entry& entry : screenshots::entries()) {
        const std::string shot = entry.name.toStdString();
        screenshots::render(entry, [&](ui::Window* window) {
            // A question dims the screen beneath it; the clock is not read through it.
            if (!ui::AlertView::visible().isEmpty() || !ui::ActionSheet::visible().isEmpty())
                return;
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                const auto* clock = dynamic_cast<PLClockView*>(widget);
                if (!clock || !clock->isVisibleTo(window))
                    continue;
                ++clocks;
                QLabel* label = clock->timeLabel();
                const QColor text = label->palette().color(QPalette::WindowText);
                EXPECT_EQ(text, QColor::fromRgbF(0.8f, 0.8f, 0.8f)) << shot << ": the clock keeps its grey";

                const QImage withDigits = window->grab().toImage();
                const QString shown = label->text();
                label->setText(QString());
                const QImage without = window->grab().toImage();
                label->setText(shown);

                const Reading r = measure(
                    withDigits, without, QRect(label->mapTo(window, QPoint()), label->size()), text.rgb());
                ASSERT_GT(r.digitPixels, 0) << shot << ": no digits drawn";
                std::printf("%s: the clock's contrast is at least %.2f:1 (median %.2f:1)\n", shot.c_str(),
                    r.lowest, r.median);
                EXPECT_GE(r.lowest, kLeastContrast) << shot << " (median " << r.median << ")";
            }
        });
    }
    EXPECT_GT(clocks, 0) << "no screen shows a clock";
}
