#pragma once

#include <QDateTime>
#include <QString>

class UserDefaults;

// What the application keeps when it exits, for the next launch to restore.
class ExitState
{
public:
    // Stores the open folder and recording (a null string removes the key), appends this run to
    // the launch/close log with close time `now`, and synchronizes.
    static void save(UserDefaults& defaults, const QString& currentFolder, const QString& recordingRecid,
                     const QDateTime& now = QDateTime::currentDateTime());
};
