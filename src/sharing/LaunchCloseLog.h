#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

class UserDefaults;

// The launch/close log in the user defaults: "lastLaunchTime", when the current run began, and
// "launchCloseArray", one {"launch", "close"} entry per finished run that the service has not yet
// accepted, oldest first. The exit handler appends on the main thread while the usage upload may
// be clearing on its own thread; both changes are read-modify-write under one lock, so neither
// undoes the other. Callers synchronize.
class LaunchCloseLog
{
public:
    static void setLastLaunchTime(UserDefaults& defaults, const QDateTime& when);
    // Appends {"launch": "lastLaunchTime", "close": close}; without a "lastLaunchTime" the entry
    // has no "launch".
    static void appendEntry(UserDefaults& defaults, const QDateTime& close);
    // Removes one occurrence of each of the entries (those the service accepted); the key goes
    // when none remain.
    static void removeEntries(UserDefaults& defaults, const QVariantList& entries);

    // "%f %f," per entry: its launch and close as Unix time in seconds. An entry without both
    // dates has nothing to report and is left out of the text.
    static QString usageText(const QVariantList& entries);
};
