/*
 * Checks the conversions between picker rows, radius text and stored counts, in metric and in
 * imperial units. The parameterised test makes a text from two rows and feeds that same text to
 * counts and rowsForText, so the later expectations work on what text really returned. The plain
 * tests cover the initial text and the size and titles of both columns.
 */
#include "library/RadiusChoice.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct RadiusCase {
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits.
    const char* name;
    bool metric;
    int largeRow;
    int smallRow;
    QString text;
    QStringList counts; // what a location folder stores from the text
    std::pair<int, int> shownRows; // where the picker opens for the text
};

class RadiusTextTest : public ::testing::TestWithParam<RadiusCase> { };

TEST_P(RadiusTextTest, TextAndStoredCounts)
{
    const RadiusCase& c = GetParam();
    const QString text = RadiusChoice::text(c.largeRow, c.smallRow, c.metric);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(RadiusChoice::counts(text, c.metric), c.counts);
    EXPECT_EQ(RadiusChoice::rowsForText(text, c.metric), c.shownRows);
}

// A small row is worth 20 m or 60 ft: row 49 gives 49 * 20 = 980 m and row 87 gives 87 * 60 = 5220
// ft. Of these cases, only zero in both columns reopens at other rows than those picked.
INSTANTIATE_TEST_SUITE_P(Choices, RadiusTextTest,
    ::testing::Values(RadiusCase { "kmAndM", true, 2, 2, "2 km 40 m", { "2", "40" }, { 2, 2 } },
        RadiusCase { "kmOnly", true, 2, 0, "2 km 0 m", { "2", "0" }, { 2, 0 } },
        RadiusCase { "metresOnly", true, 0, 2, " 40 m", { "40" }, { 0, 2 } },
        RadiusCase { "zeroBecomesTwentyMetres", true, 0, 0, " 20 m", { "20" }, { 0, 1 } },
        RadiusCase { "largestMetric", true, 99, 49, "99 km 980 m", { "99", "980" }, { 99, 49 } },
        RadiusCase { "miAndFt", false, 3, 2, "3 mi 120 ft", { "3", "120" }, { 3, 2 } },
        RadiusCase { "feetOnly", false, 0, 87, " 5220 ft", { "5220" }, { 0, 87 } },
        RadiusCase { "zeroBecomesSixtyFeet", false, 0, 0, " 60 ft", { "60" }, { 0, 1 } },
        RadiusCase { "miOnly", false, 1, 0, "1 mi 0 ft", { "1", "0" }, { 1, 0 } },
        RadiusCase { "largestImperial", false, 49, 87, "49 mi 5220 ft", { "49", "5220" }, { 49, 87 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RadiusChoiceTest, InitialTextStoresOneCount)
{
    EXPECT_EQ(RadiusChoice::initialText(true), "100 m");
    EXPECT_EQ(RadiusChoice::counts(RadiusChoice::initialText(true), true), QStringList { "100" });
    EXPECT_EQ(RadiusChoice::initialText(false), "60 ft");
    EXPECT_EQ(RadiusChoice::counts(RadiusChoice::initialText(false), false), QStringList { "60" });
    // 100 m at 20 m a row is row 5; 60 ft at 60 ft a row is row 1.
    EXPECT_EQ(RadiusChoice::rowsForText(RadiusChoice::initialText(true), true), std::pair(0, 5));
    EXPECT_EQ(RadiusChoice::rowsForText(RadiusChoice::initialText(false), false), std::pair(0, 1));
}

TEST(RadiusChoiceTest, ColumnsByMeasurementSystem)
{
    EXPECT_EQ(RadiusChoice::numberOfRowsInComponent(0, true), 100);
    EXPECT_EQ(RadiusChoice::numberOfRowsInComponent(1, true), 50);
    EXPECT_EQ(RadiusChoice::numberOfRowsInComponent(0, false), 50);
    // Rows 0 to 87 end at 5220 ft, one step short of the 5280 ft that make a mile.
    EXPECT_EQ(RadiusChoice::numberOfRowsInComponent(1, false), 88);
    EXPECT_EQ(RadiusChoice::titleForRow(99, 0, true), "99 km");
    EXPECT_EQ(RadiusChoice::titleForRow(49, 1, true), "980 m");
    EXPECT_EQ(RadiusChoice::titleForRow(0, 1, true), "0 m");
    EXPECT_EQ(RadiusChoice::titleForRow(49, 0, false), "49 mi");
    EXPECT_EQ(RadiusChoice::titleForRow(87, 1, false), "5220 ft");
}

} // namespace
