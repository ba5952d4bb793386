/*
 * Runs the library's first-launch setup in temporary home folders and judges it by three things:
 * the schema and rows the sqlite3 command reports, the exact lines logged, and the bytes left on
 * disk. The cases cover a fresh home, a repeated launch, an older database and paths occupied by
 * something else. LogCapture is created before the calls whose lines are checked, and old contents
 * are put in place before the setup runs.
 */
#include "app/LibrarySetup.h"

#include "platform/Paths.h"

#include "LogCapture.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The sqlite3 command's output for the statements given, trailing line break removed.
QString sqlite3(const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {Paths::databasePath(), sql});
    // waitForFinished also returns false when the command cannot be started. ADD_FAILURE marks the
    // test failed without leaving it, so this non-void function can still return a value.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "sqlite3 failed: " << process.errorString().toStdString()
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// sqlite_sequence is SQLite's own table, made because recid is AUTOINCREMENT. createdTimestamp
// stands last because the setup adds it to the finished table, and SQLite appends an added column
// to the stored CREATE text.
const QString kSchema = QStringLiteral(
    "CREATE TABLE recordings (folder_id,latitude,longitude,recid integer PRIMARY KEY AUTOINCREMENT,"
    "title blob, timestamp, audio_length DOUBLE, createdTimestamp);\n"
    "CREATE TABLE sqlite_sequence(name,seq);\n"
    "CREATE INDEX title_index ON recordings(title);");

} // namespace

TEST(LibrarySetup, FirstLaunchLaysOutTheLibraryAndLaterOnesLogTheThreeKnownErrors)
{
    TempHome home;
    LogCapture log;
    LibrarySetup::createFileDirectoryPaths();
    LibrarySetup::createDBInstanceForFirstRun();
    EXPECT_TRUE(QFileInfo(Paths::recordingsDirectory()).isDir());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
    EXPECT_EQ(sqlite3(".schema"), kSchema);

    LibrarySetup::createFileDirectoryPaths();
    LibrarySetup::createDBInstanceForFirstRun();
    // A failed statement does not stop the following ones: creating the table, adding the column
    // and creating the index each log their own error, in that order.
    EXPECT_EQ(log.lines(), (QStringList{"SQL error: table recordings already exists\n",
                                        "SQL error: duplicate column name: createdTimestamp\n",
                                        "SQL error: index title_index already exists\n"}));
    EXPECT_EQ(sqlite3(".schema"), kSchema);
}

TEST(LibrarySetup, ADatabaseFromBeforeTheCreatedColumnGainsItAndKeepsItsRows)
{
    TempHome home;
    QDir().mkpath(Paths::documents());
    sqlite3("CREATE TABLE recordings (folder_id,latitude,longitude,recid integer PRIMARY KEY AUTOINCREMENT,"
            "title blob, timestamp, audio_length DOUBLE);"
            "INSERT INTO recordings (title, audio_length) VALUES ('Old one', 1.5), ('Old two', 2.0);");
    LogCapture log;
    LibrarySetup::createDBInstanceForFirstRun();
    // Only the table exists already, so one error is logged, while the column and the index are
    // added.
    EXPECT_EQ(log.lines(), QStringList{"SQL error: table recordings already exists\n"});
    EXPECT_EQ(sqlite3(".schema"), kSchema);
    EXPECT_EQ(sqlite3("SELECT recid, title, audio_length, createdTimestamp IS NULL FROM recordings;"),
              "1|Old one|1.5|1\n2|Old two|2.0|1");
}

TEST(LibrarySetup, AFileThatIsNotADatabaseIsLoggedAndLeftUntouched)
{
    // The explicit length 45 keeps the bytes after the embedded zero; without it the QByteArray
    // would end after 15 bytes.
    const QByteArray cases[] = {
        "hello",
        QByteArray("SQLite format 3\0 but nothing after the header", 45),
        QByteArray(8192, '\xa5'),
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.left(16).toStdString());
        TempHome home;
        writeFile(Paths::databasePath(), content);
        LogCapture log;
        LibrarySetup::createDBInstanceForFirstRun();
        EXPECT_EQ(log.lines(), QStringList(3, "SQL error: file is not a database\n"));
        EXPECT_EQ(readFile(Paths::databasePath()), content);
        EXPECT_EQ(QDir(Paths::documents()).entryList(QDir::Files), QStringList{"recordingsDb.sqlitedb"});
    }
}

TEST(LibrarySetup, SomethingInTheWayIsLeftAloneAndAFailedOpenIsLogged)
{
    TempHome home;
    writeFile(Paths::recordingsDirectory(), "not a folder");
    LogCapture log;
    LibrarySetup::createFileDirectoryPaths();
    EXPECT_EQ(readFile(Paths::recordingsDirectory()), "not a folder");
    EXPECT_TRUE(log.lines().isEmpty());

    QDir(Paths::documents()).removeRecursively();
    writeFile(Paths::documents(), "a file where the folder should be");
    LibrarySetup::createDBInstanceForFirstRun();
    // One line only: after a failed open no statement is tried, or more errors would follow.
    EXPECT_EQ(log.lines(), QStringList{"createDb init: Can't open database: unable to open database file\n"});
}
