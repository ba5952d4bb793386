/*
 * Notes in the defaults which recording the temporary audio belongs to, and files that audio
 * later. Two keys hold the state: an id means the row is stored, a row without an id means it
 * still has to be inserted, and neither means nothing waits. The keep methods set the state, file
 * resumes from either one, and forget clears both keys. There is a single slot, which outlasts the
 * run, so a new keep replaces the one before.
 */
#include "recording/UnfiledRecording.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingFileMover.h"
#include "storage/PLRecording.h"
#include "storage/PLRecordingsDataModel.h"

#include <QFile>

#include <optional>

namespace {
const QString kRecidKey = QStringLiteral("unfiledRecordingRecid");
const QString kRowKey = QStringLiteral("unfiledRecordingRow");

QVariantMap dictionary(const RecordingRowWriter::Row& row)
{
    return { { QStringLiteral("title"), row.title }, { QStringLiteral("folder"), row.folder },
        { QStringLiteral("longitude"), row.longitude }, { QStringLiteral("latitude"), row.latitude },
        { QStringLiteral("date"), row.date }, { QStringLiteral("audio_length"), row.audioLength } };
}

// Reads the keys that dictionary writes, so the two must change together. A missing coordinate
// becomes kNoLocation and other missing values become empty or zero.
RecordingRowWriter::Row rowFrom(const QVariantMap& kept)
{
    RecordingRowWriter::Row row;
    row.title = kept.value(QStringLiteral("title")).toString();
    row.folder = kept.value(QStringLiteral("folder")).toString();
    row.longitude = kept.value(QStringLiteral("longitude"), RecordingRowWriter::kNoLocation).toDouble();
    row.latitude = kept.value(QStringLiteral("latitude"), RecordingRowWriter::kNoLocation).toDouble();
    row.date = kept.value(QStringLiteral("date")).toDateTime();
    row.audioLength = kept.value(QStringLiteral("audio_length")).toDouble();
    return row;
}
} // namespace

// Without a row, an older kept row is removed; file would otherwise build this id's record from
// another recording's values.
void UnfiledRecording::keepForRow(int recid, const std::optional<RecordingRowWriter::Row>& row)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QString::number(recid), kRecidKey);
    // The row's values make the store's record once the audio is filed.
    if (row)
        defaults.setObject(dictionary(*row), kRowKey);
    else
        defaults.removeObjectForKey(kRowKey);
    defaults.synchronize();
}

void UnfiledRecording::keepWithoutRow(const RecordingRowWriter::Row& row)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // A left-over id would make file skip the insert and put this audio under another recording's
    // row.
    defaults.removeObjectForKey(kRecidKey);
    defaults.setObject(dictionary(row), kRowKey);
    defaults.synchronize();
}

bool UnfiledRecording::isWaiting()
{
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Either key is enough: keepWithoutRow leaves no id, and keepForRow may leave no row.
    return defaults.objectForKey(kRecidKey).isValid() || defaults.objectForKey(kRowKey).isValid();
}

bool UnfiledRecording::waitsForRow(int recid)
{
    return UserDefaults::standardUserDefaults().stringForKey(kRecidKey) == QString::number(recid);
}

bool UnfiledRecording::file(PLRecordingsDataModel* store)
{
    if (!isWaiting())
        return true;
    const QString temporary = Paths::temporaryRecordingPath();
    // With no audio left there is nothing to file, so the note is dropped and the call counts as
    // done.
    if (!QFile::exists(temporary)) {
        forget();
        return true;
    }
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    QString recid = defaults.stringForKey(kRecidKey);
    const QVariant kept = defaults.objectForKey(kRowKey);
    std::optional<RecordingRowWriter::Row> row;
    if (kept.isValid())
        row = rowFrom(kept.toMap());
    if (recid.isEmpty()) {
        // Reached when the id is empty text and no row is kept; the audio then gets a row of
        // default values.
        if (!row)
            row = rowFrom({});
        // A run that ended between storing the row and noting its id here left that row without
        // audio: it is this audio's row, and a second row would leave it empty for good.
        int stored = RecordingRowWriter::storedLastAs(*row);
        // A matching row that already has its audio file is a different recording with equal
        // values, so this audio needs a row of its own.
        if (stored != -1 && QFile::exists(Paths::recordingPath(stored)))
            stored = -1;
        if (stored == -1)
            stored = RecordingRowWriter::insert(*row, "Couldn't prepare the statement for kept audio: %d %s");
        if (stored == -1) {
            Log::write("Keeping the audio of an unsaved recording at %@", temporary);
            return false;
        }
        // The id is noted before the move. If the move fails or the run ends here, the next call
        // starts from this row instead of inserting another.
        keepForRow(stored, row);
        recid = QString::number(stored);
    }

    QString error;
    const QString own = Paths::recordingPath(recid.toLongLong());
    const QString aside
        = Paths::recordingsDirectory() + QStringLiteral("/unfiled-") + recid + QStringLiteral(".caf");
    // A failed move leaves the audio at the temporary path, so the second name can still be tried;
    // for id 12 that is unfiled-12.caf. error ends up with the reason of the last attempt.
    for (const QString& destination : { own, aside }) {
        if (RecordingFileMover::file(temporary, destination, RecordingFileMover::Mode::Move, &error)) {
            Log::write("Filed the audio of recording %@ as %@", recid, destination);
            forget();
            // A row stored in this run that the store has not seen yet: a fresh load would show it.
            if (row && store && store->recordingForRecid(recid).isNull())
                store->addRecording(RecordingRowWriter::record(recid.toInt(), *row));
            return true;
        }
    }
    // The note stays in the defaults, so a later call tries both names again.
    Log::write("Keeping the audio of recording %@ at %@: %@", recid, temporary, error);
    return false;
}

void UnfiledRecording::forget()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Avoids a needless synchronize when neither key is set, as after a save that went through at
    // once.
    if (!isWaiting())
        return;
    defaults.removeObjectForKey(kRecidKey);
    defaults.removeObjectForKey(kRowKey);
    defaults.synchronize();
}
