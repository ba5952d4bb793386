/*
 * Builds the recordings database for storage tests and turns its contents into comparable text.
 * The constructor makes the directory and the table, then rows go in through short-lived
 * connections that close before the call returns, leaving no lock behind for the store under test.
 * Failures are reported to GoogleTest as non-fatal, so a helper carries on or returns an empty
 * value and the test itself continues. The describe overloads share one format, so lists from
 * different sources can be compared directly.
 */
#include "TestLibrary.h"

#include "platform/Paths.h"
#include "storage/RecordingsSchema.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Owns one SQLite handle for a scope. Statements must be finalized before it ends, because
// sqlite3_close refuses to close a connection that still has some.
struct Connection {
    sqlite3* db = nullptr;
    Connection() { sqlite3_open(QFile::encodeName(Paths::databasePath()).constData(), &db); }
    ~Connection() { sqlite3_close(db); }
};

void run(const char* sql)
{
    Connection c;
    // SQLite allocates the message, so it has to be released with sqlite3_free; it may also stay
    // null.
    char* error = nullptr;
    if (sqlite3_exec(c.db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
}

} // namespace

TestLibrary::TestLibrary(Schema schema)
{
    // SQLite creates a missing database file but not a missing directory, so this comes before the
    // first connection.
    QDir().mkpath(Paths::recordingsDirectory());
    run(RecordingsSchema::kCreateTable);
    if (schema == Current)
        upgrade();
}

// The constructor has already done this for Current; a test that starts with
// BeforeCreatedTimestamp calls it when it wants the newer table.
void TestLibrary::upgrade()
{
    run(RecordingsSchema::kAddCreatedTimestamp);
    run(RecordingsSchema::kCreateTitleIndex);
}

namespace {

// Binds one row to the new-recording screen's statement and steps it.
void insertRow(sqlite3* db, const TestLibrary::Row& row)
{
    // A statement naming a missing column would not prepare, so the table is asked on each insert.
    // The same code then works before and after upgrade().
    const bool created = sqlite3_table_column_metadata(db, nullptr, "recordings", "createdTimestamp", nullptr,
                             nullptr, nullptr, nullptr, nullptr)
        == SQLITE_OK;
    const char* sql = created ? "INSERT INTO recordings (title, longitude, latitude, folder_id, timestamp, "
                                "audio_length, createdTimestamp) VALUES (?, ?, ?, ?, ?, ?, ?)"
                              : "INSERT INTO recordings (title, longitude, latitude, folder_id, timestamp, "
                                "audio_length) VALUES (?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const QByteArray title = row.title.toUtf8();
    const QByteArray folder = row.folder.toUtf8();
    // The length is in bytes, not characters: "ünï" takes 5. An empty folder is bound as an empty
    // string, not as NULL.
    sqlite3_bind_text(s, 1, title.constData(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
    // Longitude comes before latitude here, the reverse of their order in Row; the numbers must
    // follow the column list above.
    sqlite3_bind_double(s, 2, row.longitude);
    sqlite3_bind_double(s, 3, row.latitude);
    sqlite3_bind_text(s, 4, folder.constData(), static_cast<int>(folder.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 5, row.timestamp);
    sqlite3_bind_double(s, 6, row.audioLength);
    // Only the longer statement has a seventh parameter.
    if (created)
        sqlite3_bind_double(s, 7, row.timestamp);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
}

} // namespace

void TestLibrary::insertMany(const QList<Row>& rows)
{
    Connection c;
    // A single transaction spares a commit to disk for every row, which matters with thousands of
    // them.
    sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr);
    for (const Row& row : rows)
        insertRow(c.db, row);
    EXPECT_EQ(sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

qint64 TestLibrary::insert(const Row& row)
{
    Connection c;
    insertRow(c.db, row);
    // SQLite keeps this id per connection, so it must be read from the one that did the insert.
    const qint64 recid = sqlite3_last_insert_rowid(c.db);
    // Opening for writing is enough to create the file, which stays empty whatever audioLength
    // says.
    QFile audio(audioPath(recid));
    EXPECT_TRUE(audio.open(QIODevice::WriteOnly));
    return recid;
}

void TestLibrary::exec(const QString& sql)
{
    run(sql.toUtf8().constData());
}

QString TestLibrary::sqlite3(const QString& sql)
{
    QProcess p;
    // A separate process sees only what has been committed, which makes it an independent check on
    // the store.
    p.start(QStringLiteral("sqlite3"), { QStringLiteral("-batch"), Paths::databasePath(), sql });
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "sqlite3 " << sql.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Just one line break goes, so the rows "1" and "2" come back as "1\n2".
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

QString TestLibrary::audioPath(qint64 recid)
{
    return Paths::recordingPath(recid);
}

QStringList describe(const QVariantList& records)
{
    QStringList lines;
    for (const QVariant& record : records) {
        const QVariantMap map = record.toMap();
        QStringList fields;
        // QVariantMap iterates in key order, so equal records give equal lines however they were
        // filled. A date one second after the epoch prints as 1000.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QVariant& v = it.value();
            const QString text = v.typeId() == QMetaType::QDateTime
                ? QString::number(v.toDateTime().toMSecsSinceEpoch())
                : v.toString();
            fields.append(it.key() + QLatin1Char('=') + text);
        }
        lines.append(fields.join(QLatin1Char(' ')));
    }
    return lines;
}

QStringList describe(const QList<PLRecording>& records)
{
    QVariantList list;
    for (const PLRecording& r : records)
        list.append(r.data());
    return describe(list);
}

// Order and duplicates are kept, so a comparison also checks sorting.
QStringList titles(const QList<PLRecording>& records)
{
    QStringList out;
    for (const PLRecording& r : records)
        out.append(r.title());
    return out;
}
