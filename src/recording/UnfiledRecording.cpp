#include "recording/UnfiledRecording.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingFileMover.h"

#include <QFile>

namespace {
const QString kUnfiledRecordingKey = QStringLiteral("unfiledRecordingRecid");
} // namespace

void UnfiledRecording::keepForRow(int recid)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QString::number(recid), kUnfiledRecordingKey);
    defaults.synchronize();
}

bool UnfiledRecording::isWaiting()
{
    return UserDefaults::standardUserDefaults().objectForKey(kUnfiledRecordingKey).isValid();
}

bool UnfiledRecording::file()
{
    const QString recid = UserDefaults::standardUserDefaults().stringForKey(kUnfiledRecordingKey);
    if (recid.isEmpty())
        return true;
    const QString temporary = Paths::temporaryRecordingPath();
    QString error;
    bool filed = !QFile::exists(temporary);
    if (!filed) {
        const QString aside
            = Paths::recordingsDirectory() + QStringLiteral("/unfiled-") + recid + QStringLiteral(".caf");
        for (const QString& destination : { Paths::recordingPath(recid.toLongLong()), aside }) {
            if (RecordingFileMover::file(temporary, destination, RecordingFileMover::Mode::Move, &error)) {
                Log::write("Filed the audio of recording %@ as %@", recid, destination);
                filed = true;
                break;
            }
        }
    }
    if (!filed) {
        Log::write("Keeping the audio of recording %@ at %@: %@", recid, temporary, error);
        return false;
    }
    forget();
    return true;
}

void UnfiledRecording::forget()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (!defaults.objectForKey(kUnfiledRecordingKey).isValid())
        return;
    defaults.removeObjectForKey(kUnfiledRecordingKey);
    defaults.synchronize();
}
