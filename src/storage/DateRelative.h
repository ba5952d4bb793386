#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The text forms of a recording's date. Patterns are rendered by ICU in the given locale and time
// zone; the one-argument forms use the current locale (QLocale()) and the system's time zone.

// "Today", "Yesterday" or the date in the pattern "d MMM".
QString relativeDate(const QDateTime& date);
QString relativeDate(const QDateTime& date, const QDateTime& now, const QTimeZone& zone,
                     const QLocale& locale = QLocale());

// The title of a recording saved without one: the pattern "EEE MMM d h:mm a".
QString defaultRecordingName(const QDateTime& date);
QString defaultRecordingName(const QDateTime& date, const QTimeZone& zone, const QLocale& locale = QLocale());

// The date in a UTS #35 pattern.
QString formatDate(const QDateTime& date, const QString& pattern, const QTimeZone& zone, const QLocale& locale);
