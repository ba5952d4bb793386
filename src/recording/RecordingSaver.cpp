/*
 * Takes a recording from the temporary file to a stored row and then to a filed audio file, in
 * that order because the file's name comes from the row's id. One of the two store methods inserts
 * the row, and fileRecording then works on the id and row that insertRow remembered. When either
 * step fails, the recording is handed to UnfiledRecording; successful filing clears that note.
 * storeAtQuit does both steps in one call.
 */
#include "recording/RecordingSaver.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/PLRecordingContext.h"
#include "recording/RecordingFileMover.h"
#include "recording/UnfiledRecording.h"
#include "storage/DateRelative.h"
#include "storage/NavigationState.h"
#include "storage/PLRecording.h"
#include "storage/PLRecordingsDataModel.h"

namespace {
RecordingRowWriter::Row rowWithoutLocation(
    const QString& folder, double audioLength, const QString& title, const QDateTime& date)
{
    // The coordinates stay at the struct's kNoLocation; a caller with a position fills them in
    // afterwards.
    RecordingRowWriter::Row row;
    row.title = title.isEmpty() ? defaultRecordingName(date) : title;
    row.folder = folder.isNull() ? QStringLiteral("") : folder;
    row.date = date;
    row.audioLength = audioLength;
    return row;
}
} // namespace

RecordingSaver::RecordingSaver(PLRecordingContext& context)
    : m_context(context)
{
}

RecordingSaver::Stored RecordingSaver::storeVoiceToDatabaseInFolder(
    const QString& folder, double audioLength, const QString& title, const QDateTime& date, bool mustSucceed)
{
    RecordingRowWriter::Row row = rowWithoutLocation(folder, audioLength, title, date);
    const QGeoCoordinate location = m_context.currentLocation();
    // With location services off, even a valid position is ignored and the row keeps -1, -1.
    if (location.isValid() && m_context.locationServicesEnabled()) {
        row.longitude = location.longitude();
        row.latitude = location.latitude();
    } else if (m_context.locationServicesEnabled() && !mustSucceed) {
        // Nothing has been inserted or noted yet, so the caller can ask and then call
        // storeWithoutLocation without making a second row.
        return { -1, true };
    }
    const int recid
        = insertRow(row, "SV refreshMessagesListWithUsername: Couldn't prepare statement with code: %d %s");
    // insertRow has already kept the row for a later attempt.
    if (recid == -1)
        return {};

    const QString stored = QString::number(recid);
    m_context.setRecordingRecid(stored);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    NavigationState { m_context.currentFolder(), stored }.store(defaults);
    defaults.synchronize();
    return { recid, false };
}

int RecordingSaver::storeWithoutLocation(const QString& folder, double audioLength, const QString& title)
{
    return insertRow(rowWithoutLocation(folder, audioLength, title, QDateTime::currentDateTime()),
        "refreshMessagesListWithUsername: Couldn't prepare statement with code: %d %s");
}

int RecordingSaver::insertRow(const RecordingRowWriter::Row& row, const char* prepareMessage)
{
    const int recid = RecordingRowWriter::insert(row, prepareMessage);
    if (recid == -1) {
        UnfiledRecording::keepWithoutRow(row);
        return -1;
    }
    // Id and row change together and only after a successful insert, so a failed one leaves the
    // previous pair intact.
    m_storedRecid = recid;
    m_storedRow = row;
    return recid;
}

bool RecordingSaver::awaitsFiling() const
{
    // A note about some other recording's row does not count; the id noted in the defaults has to
    // be the one stored here.
    return m_storedRecid != -1 && UnfiledRecording::waitsForRow(m_storedRecid);
}

bool RecordingSaver::fileRecording(const char* errorMessage, const char* pathsMessage)
{
    const QString source = Paths::temporaryRecordingPath();
    // Needs an earlier successful insert, since the id names the destination.
    const QString destination = Paths::recordingPath(m_storedRecid);
    QString error;
    if (!RecordingFileMover::file(source, destination, RecordingFileMover::Mode::Move, &error)) {
        Log::write(errorMessage, error);
        Log::write(pathsMessage, source, destination);
        UnfiledRecording::keepForRow(m_storedRecid, m_storedRow);
        return false;
    }
    // The note is cleared and the record added only after the move, so the store gets no record
    // here for audio that is still unfiled.
    UnfiledRecording::forget();
    m_context.recordingsDataModel().addRecording(RecordingRowWriter::record(m_storedRecid, m_storedRow));
    return true;
}

void RecordingSaver::storeAtQuit(double audioLength, const QString& title)
{
    // Going on would end by replacing or clearing the note of the audio that already waits.
    if (UnfiledRecording::isWaiting())
        return;
    // mustSucceed is true, so an unknown position gives a row without one instead of a question.
    const Stored stored = storeVoiceToDatabaseInFolder(
        QStringLiteral(""), audioLength, title, QDateTime::currentDateTime(), true);
    if (stored.recid == -1)
        return;
    QString error;
    if (RecordingFileMover::file(Paths::temporaryRecordingPath(), Paths::recordingPath(stored.recid),
            RecordingFileMover::Mode::Copy, &error))
        UnfiledRecording::forget();
    else
        UnfiledRecording::keepForRow(stored.recid, m_storedRow);
}
