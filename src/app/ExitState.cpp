#include "app/ExitState.h"

#include "platform/UserDefaults.h"
#include "sharing/LaunchCloseLog.h"

namespace {
void storeOrRemove(UserDefaults& defaults, const QString& value, const QString& key)
{
    if (value.isNull())
        defaults.removeObjectForKey(key);
    else
        defaults.setObject(value, key);
}
} // namespace

void ExitState::save(UserDefaults& defaults, const QString& currentFolder, const QString& recordingRecid,
                     const QDateTime& now)
{
    storeOrRemove(defaults, currentFolder, QStringLiteral("currentFolder"));
    storeOrRemove(defaults, recordingRecid, QStringLiteral("recordingRecid"));
    LaunchCloseLog::appendEntry(defaults, now);
    defaults.synchronize();
}
