/*
 * Checks the text a clock view shows for given seconds, from its first display through ordinary,
 * negative and NaN values to a reset.
 */
#include "audio/PLClockView.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

TEST(PLClockView, ShowsMinutesAndSecondsOfWhatItIsGiven)
{
    PLClockView clock(QRect(0, 0, 120, 40));
    EXPECT_EQ(clock.timeLabel()->text(), "00:00");
    // From a 120 by 40 view, 5 pixels go at each side and 3 at the top.
    EXPECT_EQ(clock.timeLabel()->geometry(), QRect(5, 3, 110, 37));
    EXPECT_EQ(clock.timeLabel()->alignment(), Qt::AlignCenter);

    // Fractions are dropped, not rounded: 125.7 s is 2 minutes and 5 seconds.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {0, "00:00"},
        {59.99f, "00:59"},
        {60, "01:00"},
        {125.7f, "02:05"},
        {3599.5f, "59:59"},
        {6000, "100:00"}, // minutes are not cut to two digits
        {-3.5f, "00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const auto& c : cases) {
        clock.updateWithSeconds(c.seconds);
        EXPECT_EQ(clock.timeLabel()->text(), c.shown) << c.seconds;
    }
    clock.resetClock();
    EXPECT_EQ(clock.timeLabel()->text(), "00:00");
}
