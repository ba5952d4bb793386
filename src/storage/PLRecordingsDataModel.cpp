/*
 * Keeps an in-memory list in step with the recordings table and works out which recordings a
 * folder shows. Changes run through Private::run; those to a single recording, and
 * changeFolderName, then use refreshAfterChange to reread the touched rows or fall back on
 * generatingRecordings. clearFolderFromDatabase and deleteRecordingsForFolder leave the list
 * alone, so their caller must call generatingRecordings afterwards. A folder's contents start as a
 * RecordingSelection, answered from the list or by a database read, and the `changes` counter
 * tells when such a read has been overtaken.
 */
#include "storage/PLRecordingsDataModel.h"

#include "platform/LocaleUnits.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "storage/FolderSelection.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingRecord.h"
#include "storage/RecordingList.h"
#include "storage/RecordingRowReader.h"
#include "storage/SelectionReader.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"
#include "storage/TextNumbers.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>

namespace {

// The full load in generatingRecordings spells out the same columns for the same row reader, so a
// change of order or number here must be made there too.
const QString kRowColumns = QStringLiteral(
    "recid, title, longitude, latitude, timestamp, folder_id, audio_length, createdTimestamp");

// Ids travel as numbers taken from their text; a file name needs the integer part.
double recidValue(const QString& text)
{
    return TextNumbers::numberValue(text);
}
qint64 integerPart(double value)
{
    // Casting a double outside the range of qint64 is undefined, so it is clamped just inside
    // first. The cast drops the fraction: 12.5 gives 12.
    return static_cast<qint64>(std::clamp(value, -9.0e18, 9.0e18));
}

// The result of one statement. When preparing fails, the other fields keep their defaults. A
// statement that matched no row still counts as succeeded, with `changes` at 0, so callers that
// care must look at both.
struct Outcome {
    bool prepared = false;
    bool bindFailed = false;
    bool stepSucceeded = false;
    int changes = 0;
    bool succeeded() const { return prepared && !bindFailed && stepSucceeded; }
};

using Binder = std::function<bool(SqliteStatement&)>;

// The selection of a folder's recordings: the record's "type" picks the path.
RecordingSelection selectionFor(
    const QVariantMap& folder, const SearchCriteria& criteria, const QList<PLRecording>& recordings)
{
    const QStringList smartfilter = folder.value(QStringLiteral("smartfilter")).toStringList();
    switch (PLFolderList::kindOfType(folder.value(QStringLiteral("type")).toString())) {
    case PLFolderList::Kind::Plain:
        return FolderSelection::plain(folder.value(QStringLiteral("name")).toString(), criteria);
    case PLFolderList::Kind::Location:
        return FolderSelection::location(smartfilter, criteria, recordings, LocaleUnits::usesMetricSystem());
    // An empty map, as used for a folder that was not found, has no type and so ends up here as
    // well, with an empty keyword list.
    case PLFolderList::Kind::Keyword:
        break;
    }
    return FolderSelection::keyword(smartfilter, criteria);
}

} // namespace

struct PLRecordingsDataModel::Private {
    // Stays open between calls. It is closed when a change or the full load cannot be prepared,
    // and the next one opens it again.
    SqliteConnection db;
    RecordingList recordings;
    SelectionReader selections;
    std::function<FolderList()> folderSource;
    // Counts the changes made through the store: a read asked for before one may not show it.
    quint64 changes = 0;

    // The connection kept for the main thread's work; "Error opening database." when it fails.
    bool openForChange()
    {
        if (db.isOpen() || db.open(Paths::databasePath()))
            return true;
        Log::write("Error opening database.");
        return false;
    }

    // Prepares, binds (the binder logs each failed bind) and steps one statement.
    Outcome run(const QString& sql, const char* prepareMessage, const Binder& bind, const char* stepMessage)
    {
        // Counted before the outcome is known, so a failed attempt counts too; the cost is at most
        // a repeated read.
        ++changes;
        Outcome o;
        SqliteStatement statement(db.handle(), sql);
        if (!statement.isPrepared()) {
            Log::write(prepareMessage, statement.prepareResult());
            db.close(); // the next operation opens the file afresh
            return o;
        }
        o.prepared = true;
        o.bindFailed = !bind(statement);
        // Runs even after a failed bind. SQLite takes an unbound parameter as NULL, and a
        // comparison with NULL matches no row, so a condition whose value is missing changes
        // nothing.
        o.stepSucceeded = SqliteStatement::stepSucceeded(statement.step());
        if (!o.stepSucceeded && stepMessage)
            Log::write(stepMessage);
        // Must be read before another statement changes rows on this connection, since SQLite
        // keeps only the latest count.
        o.changes = sqlite3_changes(db.handle());
        return o;
    }

    bool bind(int result, const char* message)
    {
        if (result == SQLITE_OK)
            return true;
        Log::write(message, db.errorMessage());
        return false;
    }

    // Reads the rows that meet the condition and puts each in its place in the list.
    bool putRows(const QString& condition, const std::function<void(SqliteStatement&)>& bind)
    {
        // The condition becomes part of the SQL text, so callers pass fixed text with "?" in it
        // and supply the values through `bind`.
        SqliteStatement statement(
            db.handle(), QStringLiteral("SELECT %1 FROM recordings WHERE %2").arg(kRowColumns, condition));
        if (!statement.isPrepared())
            return false;
        bind(statement);
        RecordingRowReader reader;
        int result;
        while ((result = statement.step()) == SQLITE_ROW)
            recordings.put(reader.read(statement.handle(), true));
        // Any other result means the rows stopped early. The list may then be partly updated, and
        // returning false makes refreshAfterChange load everything again.
        return result == SQLITE_DONE;
    }

    // Rows inserted since the list last saw the table (the new-recording screen inserts on its own
    // connection) take the place of the records added in front.
    bool putNewRows()
    {
        // Dropping comes before asking for the highest id, so that an added record cannot hide its
        // own row. With rows up to 7 and an added record 8, the query must ask for ids above 7 to
        // find row 8.
        recordings.dropAddedRecords();
        const qint64 highest = recordings.highestRecid();
        return putRows(QStringLiteral("recid > ?"), [&](SqliteStatement& s) { s.bindInt64(1, highest); });
    }

    bool putRecid(double recid)
    {
        // SQLite compares integers and reals by value, so 12.0 finds row 12 while 12.5 finds none.
        return putRows(QStringLiteral("recid = ?"), [&](SqliteStatement& s) { s.bindDouble(1, recid); });
    }
};

PLRecordingsDataModel::PLRecordingsDataModel(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // If the database cannot be opened, the model starts with an empty list and later calls try to
    // open it again.
    generatingRecordings();
}

PLRecordingsDataModel::~PLRecordingsDataModel() = default;

void PLRecordingsDataModel::setFolderSource(std::function<FolderList()> source)
{
    // Called afresh by each recordingsForFolder, so changes to the folders are seen without
    // telling the model.
    d->folderSource = std::move(source);
}

void PLRecordingsDataModel::generatingRecordings()
{
    // Emptied before anything can fail: an early return leaves an empty list, not an outdated one.
    // Records put in by addRecording go too, and come back only if the table has their rows.
    d->recordings.reset({});
    if (!d->db.isOpen() && !d->db.open(Paths::databasePath())) {
        Log::write("createDb init: Can't open database: %s\n", d->db.errorMessage());
        return;
    }
    SqliteStatement statement(d->db.handle(),
        QStringLiteral("SELECT recid, title, longitude, latitude, timestamp, "
                       "folder_id, audio_length, createdTimestamp FROM "
                       "recordings ORDER BY timestamp ASC"));
    if (!statement.isPrepared()) {
        Log::write("Couldn't prepare statement with code : %d - generatingRecordings and Message %s",
            statement.prepareResult(), d->db.errorMessage());
        d->db.close();
        return;
    }
    QList<PLRecording> rows;
    RecordingRowReader reader;
    while (statement.step() == SQLITE_ROW)
        rows.append(reader.read(statement.handle(), true));
    // Turns oldest first into newest first: timestamps 10, 20, 30 become 30, 20, 10. Rows with
    // equal timestamps are reversed as well, which sorting with DESC would not promise.
    std::reverse(rows.begin(), rows.end());
    d->recordings.reset(std::move(rows));
}

int PLRecordingsDataModel::count() const
{
    return d->recordings.size();
}

QVariantList PLRecordingsDataModel::recordings() const
{
    // Builds new dictionaries, so editing the result does not alter the store. recordingList()
    // differs: its entries share their records with the list, and a setTitle on one shows in both.
    QVariantList out;
    out.reserve(d->recordings.size());
    for (const PLRecording& r : d->recordings.list())
        out.append(r.data());
    return out;
}

QList<PLRecording> PLRecordingsDataModel::recordingList() const
{
    return d->recordings.list();
}

bool PLRecordingsDataModel::addRecording(const PLRecording& recording)
{
    // Only memory changes here; no row is written. Raising the counter makes a database read
    // already under way ask again. The record stays until putNewRows or a full load replaces it
    // with what the table holds.
    ++d->changes;
    d->recordings.addInFront(recording);
    return true;
}

PLRecording PLRecordingsDataModel::recordingForRecid(const QString& recid) const
{
    return d->recordings.find(recid);
}

// Each change brings the list to what a fresh full load would give, at the cost of reading again
// only the rows it touched. A statement that failed, or anything unexpected, takes the full load.
void PLRecordingsDataModel::refreshAfterChange(bool succeeded, const std::function<bool()>& putChangedRows)
{
    // New rows must come first. If changed row 9 were put into a list ending at 7, the highest id
    // would become 9 and a new row 8 would be missed. The tests stop at the first failure, and the
    // full load then makes up for whatever was not done.
    if (!succeeded || !d->putNewRows() || !putChangedRows())
        generatingRecordings();
}

void PLRecordingsDataModel::moveRecording(const PLRecording& recording, const QString& folderName)
{
    if (!d->openForChange())
        return;
    const double recid = recidValue(recording.recid());
    const Outcome o = d->run(
        QStringLiteral("UPDATE recordings SET folder_id = ? WHERE recid = ?"),
        "clearFolderFromDatabase: Couldn't prepare statement with code: %d",
        [&](SqliteStatement& s) {
            const char* message = "Couldn't Bind clearFolderFromDatabase %s";
            // Joined with & rather than &&, so a failed first bind does not skip the second and
            // each failure is logged. The other binders do the same.
            return d->bind(s.bindText(1, folderName), message) & d->bind(s.bindDouble(2, recid), message);
        },
        "Error on sqlStep in moveToFolder");
    // With no row changed there is nothing to reread, though putNewRows has still picked up new
    // rows by then.
    refreshAfterChange(o.succeeded(), [&] { return o.changes == 0 || d->putRecid(recid); });
}

void PLRecordingsDataModel::removeRecording(const PLRecording& recording)
{
    if (!d->openForChange())
        return;
    const double recid = recidValue(recording.recid());
    const Outcome o = d->run(
        QStringLiteral("DELETE FROM recordings WHERE recid = ?"),
        "deleteRecordingsForFolder: Couldn't prepare statement with code: %d",
        [&](SqliteStatement& s) {
            return d->bind(s.bindDouble(1, recid), "Couldn't bind record to delete. %s");
        },
        "Error on sqlStep in deleteRecordingsForFolder");
    // The audio goes with its row only: an id such as "12.5" deletes no row, and must not take
    // the audio of recording 12. A file already gone is no error.
    const bool deleted = o.prepared && o.stepSucceeded && o.changes > 0;
    if (deleted)
        QFile::remove(Paths::recordingPath(integerPart(recid)));
    refreshAfterChange(o.succeeded(), [&] {
        // A deleted row cannot be read back, so its entry is taken out by id. Taking the integer
        // part loses nothing here, because a row was matched only if the id was a whole number.
        if (deleted)
            d->recordings.remove(integerPart(recid));
        return true;
    });
}

void PLRecordingsDataModel::renameRecordingTo(const QString& title, const QString& recid)
{
    if (!d->openForChange())
        return;
    const double id = recidValue(recid);
    // Seconds with a millisecond fraction, like the stored timestamps. Renaming therefore also
    // makes the recording the newest, and it moves to the front of the list.
    const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const Outcome o = d->run(
        QStringLiteral("UPDATE recordings SET title = ?, timestamp = ? WHERE recid = ?"),
        "renameRecordingTo: Couldn't prepare statement with code: %d",
        [&](SqliteStatement& s) {
            return d->bind(s.bindText(1, title), "Couldn't Bind new folder %s")
                & d->bind(s.bindDouble(2, now), "Couldn't Bind timestamp %s")
                & d->bind(s.bindDouble(3, id), "Couldn't Bind new folder %s");
        },
        "Error on sqlStep in renameRecordingTo");
    refreshAfterChange(o.succeeded(), [&] { return o.changes == 0 || d->putRecid(id); });
}

// The caller supplies the modification time, and the row must match both id and creation time.
// That comparison is exact, so creationTimestamp has to be the stored value, not a rounded one.
bool PLRecordingsDataModel::renameRecordingTo(
    const QString& title, double modificationTimestamp, double recid, double creationTimestamp)
{
    if (!d->openForChange())
        return false;
    const Outcome o = d->run(
        QStringLiteral(
            "UPDATE recordings SET title = ?, timestamp = ? WHERE recid = ? AND createdTimestamp = ?"),
        "renameRecordingTo: Couldn't prepare statement with code: %d",
        [&](SqliteStatement& s) {
            return d->bind(s.bindText(1, title), "Couldn't Bind new folder %s")
                & d->bind(s.bindDouble(2, modificationTimestamp), "Couldn't Bind timestamp %s")
                & d->bind(s.bindDouble(3, recid), "Couldn't Bind new folder %s")
                & d->bind(s.bindDouble(4, creationTimestamp), "Couldn't Bind timestamp %s");
        },
        nullptr);
    refreshAfterChange(o.succeeded(), [&] { return o.changes == 0 || d->putRecid(recid); });
    // True means the statement ran, not that a recording was renamed: it is also true when no row
    // matched both values. A failed step is not logged here, only returned.
    return o.succeeded();
}

PLRecordingsDataModel::Refiling PLRecordingsDataModel::changeFolderName(const QString& oldName, const QString& newName)
{
    if (!d->openForChange())
        return Refiling::OutOfReach;
    const Outcome o = d->run(
        QStringLiteral("UPDATE recordings SET folder_id = ? WHERE folder_id = ?"),
        "changeFolderName: Couldn't prepare statement with code: %d",
        [&](SqliteStatement& s) {
            return d->bind(s.bindText(1, newName), "Couldn't Bind new folder %s")
                & d->bind(s.bindText(2, oldName), "Couldn't Bind old folder %s");
        },
        "Error on sqlStep in changeFolderName");
    refreshAfterChange(o.succeeded(), [&] {
        // Once updated, the moved rows look like those already filed under the new name, so the
        // whole folder is read again.
        return o.changes == 0 || d->putRows(QStringLiteral("folder_id = ?"), [&](SqliteStatement& s) {
            s.bindText(1, newName);
        });
    });
    // Nothing was changed in this case, and PLFolderList keeps the rename for a later try; Refused
    // makes it restore the old name. No matching rows is still Done, so a rename repeated after
    // its rows have moved ends well.
    if (!o.prepared)
        return Refiling::OutOfReach;
    return o.succeeded() ? Refiling::Done : Refiling::Refused;
}

void PLRecordingsDataModel::clearFolderFromDatabase(const QString& folderName)
{
    if (!d->openForChange())
        return;
    // The outcome is not passed on and the list still shows the old folder name until the caller
    // reloads it.
    d->run(
        QStringLiteral("UPDATE recordings SET folder_id = '' WHERE folder_id = ?"),
        "clearFolderFromDatabase: Couldn't prepare statement with code: %d",
        [&](SqliteStatement& s) {
            return d->bind(s.bindText(1, folderName), "Couldn't Bind clearFolderFromDatabase %s");
        },
        "Error on sqlStep in clearFolderFromDatabase");
}

void PLRecordingsDataModel::deleteRecordingsForFolder(const QString& folderName)
{
    if (!d->openForChange())
        return;
    const char* prepareMessage = "deleteRecordingsForFolder: Couldn't prepare statement with code: %d";
    const char* bindMessage = "Couldn't Bind deleteRecordingsForFolder %s";
    QList<qint64> audio;
    {
        // The ids must be collected before the DELETE, as no row is left to name the audio files
        // afterwards. The inner block finalizes this statement before the delete starts.
        SqliteStatement listing(
            d->db.handle(), QStringLiteral("SELECT recid FROM recordings WHERE folder_id = ?"));
        if (listing.isPrepared()) {
            d->bind(listing.bindText(1, folderName), bindMessage);
            while (listing.step() == SQLITE_ROW)
                audio.append(integerPart(sqlite3_column_double(listing.handle(), 0)));
        } else {
            Log::write(prepareMessage, listing.prepareResult());
        }
    }
    const Outcome o = d->run(
        QStringLiteral("DELETE FROM recordings WHERE folder_id = ?"), prepareMessage,
        [&](SqliteStatement& s) { return d->bind(s.bindText(1, folderName), bindMessage); },
        "Error on sqlStep in deleteRecordingsForFolder");
    // The audio goes only with its rows: a failed delete must not leave recordings without sound.
    if (o.prepared && o.stepSucceeded) {
        for (qint64 recid : std::as_const(audio))
            QFile::remove(Paths::recordingPath(recid));
    }
}

QList<PLRecording> PLRecordingsDataModel::filteredList(const QString& folderName) const
{
    const QList<PLRecording>& all = d->recordings.list();
    // Returning the whole list is cheap, because QList shares its data until one copy is changed.
    if (folderName.isEmpty() || folderName == kAllRecordings)
        return all;
    QList<PLRecording> out;
    for (const PLRecording& r : all) {
        // An exact, case-sensitive match that reads the record directly to avoid a string copy for
        // each row. It relies on every recording in the list having a record.
        if (PLRecordingAccess::record(r)->folderName == folderName)
            out.append(r);
    }
    return out;
}

void PLRecordingsDataModel::recordingsForSender(
    PLFolderContentsRequester* requester, const SearchCriteria& criteria)
{
    if (!requester)
        return;
    const FolderRecord folder = requester->folderDetails();
    const RecordingSelection s
        = selectionFor(folder ? *folder : QVariantMap(), criteria, d->recordings.list());
    if (s.readsDatabase) {
        // An answer read before a later change (a row deleted or renamed meanwhile) would bring
        // the old row back: the question is asked again instead.
        QPointer<PLRecordingsDataModel> self(this);
        // Taken before the read starts, so any change from here on makes the two counts differ
        // when the answer arrives.
        const quint64 asked = d->changes;
        d->selections.start(Paths::databasePath(), s, requester, [self, asked, requester, criteria] {
            // The model may be destroyed while the read runs; the QPointer is then null and its
            // members are not touched.
            if (!self || self->d->changes == asked)
                return false;
            // Starts over from folderDetails() with a new count, so a change to the folder itself
            // is picked up, and another change during the second read leads to a third.
            self->recordingsForSender(requester, criteria);
            return true;
        });
    } else {
        d->selections.answeredAtOnce(requester);
        requester->setFolderContents(filteredList(s.folderName));
    }
}

QList<PLRecording> PLRecordingsDataModel::recordingsForFolder(
    const QString& folderName, const SearchCriteria& criteria)
{
    // A name that no folder has, "All Recordings" among them, selects with no keywords.
    QVariantMap folder;
    // Without a folder source the loop has nothing to visit. Null records are skipped, and the
    // first folder with exactly this name wins, as in PLFolderList::folderNamed.
    for (const FolderRecord& f : d->folderSource ? d->folderSource() : FolderList()) {
        if (f && f->value(QStringLiteral("name")).toString() == folderName) {
            folder = *f;
            break;
        }
    }
    const RecordingSelection s = selectionFor(folder, criteria, d->recordings.list());
    // Answers before returning, even when the database is read, so this path needs no check of the
    // change counter.
    return s.readsDatabase ? SelectionReader::read(Paths::databasePath(), s) : filteredList(s.folderName);
}
