/*
 * Keeps the run times as a list in the defaults and turns them into the upload's text. A launch
 * time is stored first, paired with a close time when the run ends, and taken out again once
 * reported. Both list changes hold the lock from reading to writing back.
 */
#include "sharing/LaunchCloseLog.h"

#include "platform/StringFormat.h"
#include "platform/UserDefaults.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>

namespace {

const QString kLastLaunchTime = QStringLiteral("lastLaunchTime");
const QString kLaunchCloseArray = QStringLiteral("launchCloseArray");
const QString kLaunch = QStringLiteral("launch");
const QString kClose = QStringLiteral("close");

// One lock for the whole process, whichever UserDefaults object is passed in.
QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

double unixSeconds(const QVariant& date)
{
    return double(date.toDateTime().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

void LaunchCloseLog::setLastLaunchTime(UserDefaults& defaults, const QDateTime& when)
{
    defaults.setObject(when, kLastLaunchTime);
}

void LaunchCloseLog::appendEntry(UserDefaults& defaults, const QDateTime& close)
{
    QMutexLocker lock(&logMutex());
    QVariantMap entry{{kClose, close}};
    const QVariant launch = defaults.objectForKey(kLastLaunchTime);
    // A missing value or one of another type is left out; usageText then skips the entry.
    if (launch.typeId() == QMetaType::QDateTime)
        entry.insert(kLaunch, launch);
    QVariantList entries = defaults.arrayForKey(kLaunchCloseArray);
    entries.append(entry);
    defaults.setObject(entries, kLaunchCloseArray);
}

void LaunchCloseLog::removeEntries(UserDefaults& defaults, const QVariantList& entries)
{
    QMutexLocker lock(&logMutex());
    QVariantList remaining = defaults.arrayForKey(kLaunchCloseArray);
    // Removal goes by equal value, not by position, so entries appended since the upload began
    // stay. Of two equal entries, one accepted entry removes just one.
    for (const QVariant& entry : entries)
        remaining.removeOne(entry);
    if (remaining.isEmpty())
        defaults.removeObjectForKey(kLaunchCloseArray);
    else
        defaults.setObject(remaining, kLaunchCloseArray);
}

QString LaunchCloseLog::usageText(const QVariantList& entries)
{
    QString text;
    for (const QVariant& item : entries) {
        const QVariantMap entry = item.toMap();
        const QVariant launch = entry.value(kLaunch);
        const QVariant close = entry.value(kClose);
        if (launch.typeId() != QMetaType::QDateTime || close.typeId() != QMetaType::QDateTime)
            continue;
        // A launch 1500 ms and a close 4000 ms after the epoch give "1.500000 4.000000,".
        text += stringWithFormat("%f %f,", unixSeconds(launch), unixSeconds(close));
    }
    return text;
}
