/*
 * Runs stringWithFormat over a table of printf-style formats, with %@ for strings, and compares
 * each result with the text wanted.
 */
#include "platform/StringFormat.h"

#include <gtest/gtest.h>

TEST(StringFormat, ConversionsTakeTheirArgumentsInOrder)
{
    struct Case { QString got; QString want; };
    // A double given to %d is cut, not rounded: 12.9 prints as 12. A conversion with no argument
    // left still prints, 0 for %d and (null) for %@.
    const Case cases[] = {
        {stringWithFormat("%d.caf", 12), "12.caf"},
        {stringWithFormat("%d.caf", 12.9), "12.caf"},
        {stringWithFormat("%dh %d%@ %ds", 1, 2, QStringLiteral("m"), 5), "1h 2m 5s"},
        {stringWithFormat("%.1fs", 42.5f), "42.5s"},
        {stringWithFormat("%f %f,", 1.5, 2.0), "1.500000 2.000000,"},
        {stringWithFormat("%02d:%02d", 2, 5), "02:05"},
        {stringWithFormat("Folder '%@' exists", QStringLiteral("Ünïcode 🎙")), "Folder 'Ünïcode 🎙' exists"},
        {stringWithFormat("code : %d - msg %s", 1, "no such table"), "code : 1 - msg no such table"},
        {stringWithFormat("100%% %ld", 7L), "100% 7"},
        {stringWithFormat("missing %d and %@"), "missing 0 and (null)"},
        {stringWithFormat("%s", static_cast<const char*>(nullptr)), "(null)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}
