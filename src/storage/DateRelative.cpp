#include "storage/DateRelative.h"

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr int kSecondsPerDay = 86400;

icu::Locale icuLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

std::unique_ptr<icu::TimeZone> icuTimeZone(const QTimeZone& zone, const QDateTime& at)
{
    const QByteArray id = zone.id();
    std::unique_ptr<icu::TimeZone> tz(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    if (*tz != icu::TimeZone::getUnknown())
        return tz;
    // Qt also knows zones by offset alone ("UTC+01:00") and POSIX rules that ICU has no name for.
    return std::make_unique<icu::SimpleTimeZone>(
        zone.offsetFromUtc(at) * 1000, icu::UnicodeString::fromUTF8(id.constData()));
}

QTimeZone orSystemZone(const QTimeZone& zone)
{
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

} // namespace

QString formatDate(
    const QDateTime& date, const QString& pattern, const QTimeZone& zone, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    const QTimeZone z = orSystemZone(zone);
    // Making a formatter and its zone costs far more than formatting, and a list of dates asks for
    // the same ones again and again. A zone that ICU knows only by its offset is made again
    // whenever the offset differs.
    struct Formatter {
        QString pattern;
        QString locale;
        QByteArray zone;
        std::optional<int> offset; // for a zone known by its offset only
        std::unique_ptr<icu::SimpleDateFormat> format;
    };
    thread_local Formatter last;
    const bool reusable = last.format && last.pattern == pattern && last.locale == locale.name()
        && last.zone == z.id() && (!last.offset || *last.offset == z.offsetFromUtc(date));
    if (!reusable) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(
                reinterpret_cast<const UChar*>(pattern.utf16()), static_cast<int32_t>(pattern.size())),
            icuLocale(locale), status);
        if (U_FAILURE(status))
            return {};
        std::unique_ptr<icu::TimeZone> tz = icuTimeZone(z, date);
        std::optional<int> offset;
        if (dynamic_cast<icu::SimpleTimeZone*>(tz.get()))
            offset = z.offsetFromUtc(date);
        format->adoptTimeZone(tz.release());
        last = { pattern, locale.name(), z.id(), offset, std::move(format) };
    }
    icu::UnicodeString text;
    last.format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString relativeDate(
    const QDateTime& date, const QDateTime& now, const QTimeZone& zone, const QLocale& locale)
{
    if (!date.isValid() || !now.isValid())
        return {};
    // Whole seconds since midnight UTC, moved into the local day by the zone's offset of the moment.
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    const long long days = static_cast<long long>(nowSeconds / kSecondsPerDay);
    int elapsedToday = static_cast<int>(nowSeconds - static_cast<double>(days) * kSecondsPerDay)
        + orSystemZone(zone).offsetFromUtc(now);
    if (elapsedToday < 0)
        elapsedToday += kSecondsPerDay;
    if (elapsedToday > kSecondsPerDay)
        elapsedToday -= kSecondsPerDay;

    const double dateSeconds = static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
    const float age = std::fabs(static_cast<float>(dateSeconds - nowSeconds));
    if (static_cast<float>(elapsedToday) > age && age < kSecondsPerDay)
        return QStringLiteral("Today");
    if (static_cast<float>(elapsedToday) > age - kSecondsPerDay && age < 2 * kSecondsPerDay)
        return QStringLiteral("Yesterday");
    return formatDate(date, QStringLiteral("d MMM"), zone, locale);
}

QString relativeDate(const QDateTime& date)
{
    return relativeDate(date, QDateTime::currentDateTimeUtc(), QTimeZone::systemTimeZone());
}

QString defaultRecordingName(const QDateTime& date, const QTimeZone& zone, const QLocale& locale)
{
    return formatDate(date, QStringLiteral("EEE MMM d h:mm a"), zone, locale);
}

QString defaultRecordingName(const QDateTime& date)
{
    return defaultRecordingName(date, QTimeZone::systemTimeZone());
}
