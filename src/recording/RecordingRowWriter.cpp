/*
 * Writes a recording's row with SQLite, tests whether the newest row already holds given values,
 * and builds the store's record from the same struct. Both database methods report failure as -1.
 * insert looks for no duplicate, so a caller that may have stored the row in an earlier run has to
 * ask storedLastAs first.
 */
#include "recording/RecordingRowWriter.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/StringFormat.h"
#include "storage/PLRecording.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"

#include <QThread>

#include <cmath>

#include <sqlite3.h>

namespace {
const QString kInsert = QStringLiteral(
    "INSERT INTO recordings (title, longitude, latitude, folder_id, timestamp, audio_length, createdTimestamp) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)");
}

int RecordingRowWriter::insert(const Row& row, const char* prepareMessage)
{
    SqliteConnection db;
    if (!db.open(Paths::databasePath())) {
        Log::write("Error opening database.");
        return -1;
    }
    SqliteStatement statement(db.handle(), kInsert);
    if (!statement.isPrepared()) {
        Log::write(prepareMessage, statement.prepareResult(), db.errorMessage());
        return -1;
    }

    // The fraction is kept: 1500 ms becomes 1.5 seconds.
    const double seconds = row.date.toMSecsSinceEpoch() / 1000.0;
    // A failed bind is logged and the insert still goes on; SQLite treats a parameter that was not
    // bound as NULL.
    auto check = [&](int result, const char* message) {
        if (result != SQLITE_OK)
            Log::write(message, db.errorMessage());
    };
    check(statement.bindText(1, row.title), "Couldn't Bind folder %s");
    check(statement.bindDouble(2, row.longitude), "Couldn't Bind longitude data %s");
    check(statement.bindDouble(3, row.latitude), "Couldn't Bind latitude data %s");
    check(statement.bindText(4, row.folder), "Couldn't Bind folder %s");
    check(statement.bindDouble(5, seconds), "Couldn't Bind timestamp %s");
    check(statement.bindDouble(6, row.audioLength), "Couldn't Bind audio length %s");
    check(statement.bindDouble(7, seconds), "Couldn't Bind timestamp %s");

    // While another connection holds the lock, the step is repeated once a second with no limit,
    // so the calling thread blocks until the lock is released.
    int result = statement.step();
    while (result == SQLITE_BUSY) {
        QThread::sleep(1);
        result = statement.step();
    }
    // Without a new row the last insert id would be 0 or an older row's: the audio would then be
    // filed under a name that no row of this recording owns.
    if (!SqliteStatement::stepSucceeded(result)) {
        Log::write("Couldn't insert the recording: %d %s", result, db.errorMessage());
        return -1;
    }
    // SQLite keeps the last insert id per connection, so it has to be read here, before db closes.
    return static_cast<int>(sqlite3_last_insert_rowid(db.handle()));
}

int RecordingRowWriter::storedLastAs(const Row& row)
{
    SqliteConnection db;
    if (!db.open(Paths::databasePath()))
        return -1;
    // Just the row with the highest recid is compared; an equal row further back is not found.
    SqliteStatement statement(db.handle(),
        QStringLiteral("SELECT recid, title, longitude, latitude, folder_id, timestamp, audio_length, "
                       "createdTimestamp FROM recordings ORDER BY recid DESC LIMIT 1"));
    // An empty table yields no row and also ends as -1.
    if (!statement.isPrepared() || statement.step() != SQLITE_ROW)
        return -1;
    sqlite3_stmt* last = statement.handle();
    // A NULL column gives a null string, which compares equal to an empty one.
    const auto text = [last](int column) {
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(last, column)));
    };
    // SQLite reads NULL as 0.0, so without the type test a missing number could pass for a real 0.
    const auto near = [last](int column, double value, double tolerance) {
        return sqlite3_column_type(last, column) != SQLITE_NULL
            && std::abs(sqlite3_column_double(last, column) - value) <= tolerance;
    };
    // A date that lost its fraction still matches: 10.7 stored and 10.0 kept differ by 0.7, within
    // the tolerance of 1.0.
    const double seconds = row.date.toMSecsSinceEpoch() / 1000.0;
    // The defaults file may also keep fewer digits of a number than the row does.
    const bool same = text(1) == row.title && near(2, row.longitude, 1e-6) && near(3, row.latitude, 1e-6)
        && text(4) == row.folder && near(5, seconds, 1.0) && near(6, row.audioLength, 1e-4)
        && near(7, seconds, 1.0);
    return same ? int(sqlite3_column_int64(last, 0)) : -1;
}

PLRecording RecordingRowWriter::record(int recid, const Row& row)
{
    // recid and the coordinates go in as text, audio_length as a number and the dates as
    // QDateTime. A missing position becomes "-1.000000".
    return PLRecording(QVariantMap {
        { QStringLiteral("title"), row.title },
        { QStringLiteral("recid"), QString::number(recid) },
        { QStringLiteral("folderName"), row.folder },
        { QStringLiteral("longitude"), stringWithFormat("%f", row.longitude) },
        { QStringLiteral("latitude"), stringWithFormat("%f", row.latitude) },
        { QStringLiteral("audio_length"), row.audioLength },
        { QStringLiteral("timestamp"), row.date },
        { QStringLiteral("createdTimestamp"), row.date },
    });
}
