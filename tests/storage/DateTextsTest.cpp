/*
 * Pins the texts shown for lengths of time, for days relative to now, and for dates in a given
 * locale. Instants are fixed in UTC, and the current time, zone and locale are passed in as
 * arguments, so the results do not follow the clock or the settings of the machine.
 */
#include "storage/DateRelative.h"
#include "storage/NumberRelative.h"

#include "QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

} // namespace

TEST(RelativeSeconds, HoursMinutesOrTenthsOfSeconds)
{
    struct Case { double seconds; const char* text; };
    // The form changes at whole seconds: 60.9 still counts as 60 and keeps its tenths, 61 starts
    // the minutes, and hours begin only after 3600. Longer lengths drop the fraction, so 3725.99
    // is 3600 + 2 * 60 + 5. Tenths are rounded, and the exact tie -3.25 goes to the even digit.
    const Case cases[] = {
        {0, "0.0s"},
        {42.5, "42.5s"},
        {59.95, "60.0s"},
        {60, "60.0s"},
        {60.9, "60.9s"},
        {61, "1m 1s"},
        {247.8, "4m 7s"},
        {3600, "60m 0s"},
        {3601, "1h 0m 1s"},
        {3725.99, "1h 2m 5s"},
        {7384, "2h 3m 4s"},
        {360000 * 100.0, "10000h 0m 0s"},
        {-3.25, "-3.2s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeSeconds(c.seconds), c.text) << c.seconds;
}

TEST(RelativeSeconds, NonFiniteLengthsGiveATextWithoutOverflow)
{
    // Finite as a double, but far beyond any integer type; converting it to whole seconds would be
    // undefined behaviour.
    EXPECT_EQ(relativeSeconds(1e300), "infs");
    EXPECT_EQ(relativeSeconds(std::nan("")), "nans");
}

TEST(RelativeDate, TodayYesterdayOrDayAndMonth)
{
    const QTimeZone utcZone = QTimeZone::utc();
    const QTimeZone newYork(-5 * 3600);
    const QTimeZone athens(2 * 3600);
    struct Case { const char* what; QDateTime now; QTimeZone zone; qint64 ageSeconds; const char* text; };
    const QDateTime eightOClock = utc(2023, 3, 9, 8, 0);
    // The age is measured against the time since local midnight. At 08:00, up to 8 hours is today
    // and up to 32 hours is yesterday, so 30 hours gives "Yesterday" and 40 hours a date. An
    // instant ahead of now goes by its distance in the same way. In the last case the recording is
    // from 23:00 UTC on 4 March, which is already 5 March in Athens.
    const Case cases[] = {
        {"ten minutes ago, late in the day", utc(2023, 3, 9, 15, 0), utcZone, 600, "Today"},
        {"23:50 yesterday seen at 00:05", utc(2023, 3, 9, 0, 5), utcZone, 900, "Yesterday"},
        {"30 hours before 08:00", eightOClock, utcZone, 30 * 3600, "Yesterday"},
        {"40 hours before 08:00", eightOClock, utcZone, 40 * 3600, "7 Mar"},
        {"exactly one day ago", eightOClock, utcZone, 86400, "Yesterday"},
        {"exactly two days ago", utc(2023, 3, 9, 23, 59), utcZone, 172800, "7 Mar"},
        {"three hours ahead, within today's hours", eightOClock, utcZone, -3 * 3600, "Today"},
        {"nine hours ahead", eightOClock, utcZone, -9 * 3600, "Yesterday"},
        // 00:30 UTC is 19:30 the day before in New York: ten hours back is still that local day.
        {"negative offset wraps forward", utc(2023, 3, 9, 0, 30), newYork, 10 * 3600, "Today"},
        // 23:30 UTC is 01:30 the next day in Athens: two hours back is the local yesterday.
        {"positive offset wraps back", utc(2023, 3, 8, 23, 30), athens, 2 * 3600, "Yesterday"},
        // 22:00 UTC is exactly midnight in Athens; the elapsed time stays a full day.
        {"a full day elapsed is kept", utc(2023, 3, 8, 22, 0), athens, 86399, "Today"},
        {"day and month in the local zone", utc(2023, 3, 9, 23, 0), athens, 5 * 86400, "5 Mar"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeDate(c.now.addSecs(-c.ageSeconds), c.now, c.zone, kEnglish), c.text) << c.what;
}

TEST(DateTexts, PatternsFollowTheLocaleAndTheZone)
{
    const QDateTime when = utc(2023, 3, 7, 15, 5); // 16:05 in Berlin
    const QTimeZone berlin("Europe/Berlin");
    // A named zone needs the system's time zone data; without this check its absence would show up
    // as wrong texts.
    ASSERT_TRUE(berlin.isValid());
    EXPECT_EQ(defaultRecordingName(when, berlin, kEnglish), "Tue Mar 7 4:05 PM");
    EXPECT_EQ(defaultRecordingName(when, QTimeZone(3600), kEnglish), "Tue Mar 7 4:05 PM");
    EXPECT_EQ(defaultRecordingName(when, QTimeZone(10 * 3600), kEnglish), "Wed Mar 8 1:05 AM");
    EXPECT_EQ(defaultRecordingName(when, QTimeZone(-10 * 3600), kEnglish), "Tue Mar 7 5:05 AM");
    // The names of day and month follow the locale, while their order and the 12-hour clock stay
    // as they are.
    EXPECT_EQ(defaultRecordingName(when, berlin, QLocale(QLocale::German, QLocale::Germany)), "Di. März 7 4:05 PM");
    EXPECT_EQ(defaultRecordingName(when, berlin, QLocale::c()), "Tue Mar 7 4:05 PM");
    EXPECT_EQ(defaultRecordingName(utc(2023, 11, 20, 0, 0), QTimeZone::utc(), kEnglish), "Mon Nov 20 12:00 AM");
    EXPECT_EQ(formatDate(when, "d MMM", berlin, QLocale(QLocale::French, QLocale::France)), "7 mars");
    // An invalid date gives an empty text.
    EXPECT_EQ(defaultRecordingName(QDateTime(), berlin, kEnglish), "");
}
