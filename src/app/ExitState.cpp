/*
 * Writes the navigation state and the launch log entry to the defaults, then synchronizes once,
 * last, so that both are covered.
 */
#include "app/ExitState.h"

#include "platform/UserDefaults.h"
#include "sharing/LaunchCloseLog.h"
#include "storage/NavigationState.h"

void ExitState::save(UserDefaults& defaults, const QString& currentFolder, const QString& recordingRecid,
                     const QDateTime& now)
{
    NavigationState { currentFolder, recordingRecid }.store(defaults);
    LaunchCloseLog::appendEntry(defaults, now);
    defaults.synchronize();
}
