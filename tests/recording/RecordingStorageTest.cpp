/*
 * Checks the two halves of saving a recording against real files and a real SQLite database:
 * inserting its row and putting its audio under its final name. Tests that need the folders and
 * tables call launchLibrary first, while the database failures set up a home of their own for each
 * case. Rows are read back by SQL and audio by plain file reads, so the results do not depend on
 * the code being tested. A failed insert must return -1 and log why; a failed move must return
 * false, give an error text and leave the source alone.
 */
#include "recording/RecordingFileMover.h"
#include "recording/RecordingRowWriter.h"

#include "app/LibrarySetup.h"
#include "platform/Paths.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The writer fills in SQLite's code and message, in that order, as the "no table" case below shows
// with "1 no such table: recordings".
const char* kPrepareMessage = "SV refreshMessagesListWithUsername: Couldn't prepare statement with code: %d %s";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class RecordingStorageTest : public ::testing::Test {
protected:
    // A separate step and not part of the constructor, because some tests need a home without a
    // database. The folders come first, since SQLite creates a database file but not the directory
    // it goes in.
    void launchLibrary()
    {
        LibrarySetup::createFileDirectoryPaths();
        LibrarySetup::createDBInstanceForFirstRun();
    }
    TempHome home;
};

TEST_F(RecordingStorageTest, InsertsTheRowWithBothTimestampsAndEveryValueBound)
{
    launchLibrary();
    RecordingRowWriter::Row row;
    // Bound as a value, this text comes back unchanged; pasted into the statement, its quotes
    // would break the SQL.
    row.title = QStringLiteral("It's \"quoted\"; DROP TABLE recordings; --");
    row.longitude = 11.5;
    row.latitude = 48.25;
    row.folder = QStringLiteral("Work");
    row.date = QDateTime::fromMSecsSinceEpoch(1700000000250);
    row.audioLength = 3.5;

    const int first = RecordingRowWriter::insert(row, kPrepareMessage);
    // The second row differs only in folder and position, to show that an empty folder is stored
    // as '' and not NULL, and that kNoLocation is written as -1.0.
    row.folder.clear();
    row.longitude = row.latitude = RecordingRowWriter::kNoLocation;
    const int second = RecordingRowWriter::insert(row, kPrepareMessage);

    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(TestLibrary::sqlite3(QStringLiteral("SELECT recid, title, longitude, latitude, quote(folder_id), timestamp, "
                                                  "audio_length, createdTimestamp FROM recordings ORDER BY recid")),
              QStringLiteral("%1|%3|11.5|48.25|'Work'|1700000000.25|3.5|1700000000.25\n"
                             "%2|%3|-1.0|-1.0|''|1700000000.25|3.5|1700000000.25")
                  .arg(first)
                  .arg(second)
                  .arg(row.title));
}

TEST_F(RecordingStorageTest, StoresNothingWhenTheDatabaseFails)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString logLine;
    };
    // Each case stops the insert at a later stage. A directory under the database's name defeats
    // opening, an existing folder without tables lets it open but not prepare, and a trigger
    // refuses the prepared statement when it runs.
    const Case cases[] = {
        {"cannot open", [] { QDir().mkpath(Paths::databasePath()); }, QStringLiteral("Error opening database.")},
        {"no table", [] { QDir().mkpath(Paths::recordingsDirectory()); },
         QStringLiteral("SV refreshMessagesListWithUsername: Couldn't prepare statement with code: 1 "
                        "no such table: recordings")},
        {"insert refused",
         [] {
             // This library lasts only as long as the lambda, but the trigger stays in the
             // database file for the insert that follows.
             TestLibrary library;
             library.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON recordings "
                                         "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
         },
         QStringLiteral("Couldn't insert the recording: 19 disk is full")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before arrange() runs, so that the paths used there lie in this case's home
        // and nothing is left over from the case before.
        TempHome fresh;
        c.arrange();
        LogCapture log;
        RecordingRowWriter::Row row;
        row.date = QDateTime::currentDateTime();
        EXPECT_EQ(RecordingRowWriter::insert(row, kPrepareMessage), -1);
        EXPECT_TRUE(log.contains(c.logLine)) << log.lines().join('\n').toStdString();
    }
}

// A file already under the destination name is renamed, never overwritten, with a number that goes
// up: 7.stale-1.caf, then 7.stale-2.caf.
TEST_F(RecordingStorageTest, FilesTheAudioAndKeepsAStaleFileUnderAnotherName)
{
    launchLibrary();
    const QString temp = Paths::temporaryRecordingPath();
    const QString dest = Paths::recordingPath(7);
    writeFile(temp, "new audio");
    writeFile(dest, "stale audio");
    QString error;

    ASSERT_TRUE(RecordingFileMover::file(temp, dest, RecordingFileMover::Mode::Copy, &error));
    EXPECT_EQ(readFile(temp), "new audio");
    EXPECT_EQ(readFile(dest), "new audio");
    EXPECT_EQ(readFile(Paths::recordingsDirectory() + "/7.stale-1.caf"), "stale audio");

    ASSERT_TRUE(RecordingFileMover::file(temp, dest, RecordingFileMover::Mode::Move, &error));
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(readFile(dest), "new audio");
    // What the move pushed aside is the copy made by the first call, so this holds "new audio" and
    // not the older bytes.
    EXPECT_EQ(readFile(Paths::recordingsDirectory() + "/7.stale-2.caf"), "new audio");
}

TEST_F(RecordingStorageTest, AFailedMoveLeavesTheRecordedAudio)
{
    launchLibrary();
    const QString temp = Paths::temporaryRecordingPath();
    writeFile(temp, "audio");
    // A file where the destination's folder should be: nothing can be filed there.
    writeFile(home.path() + "/blocked", "");
    QString error;

    // The mover can create a missing folder, but not beneath a regular file, so this destination
    // stays out of reach.
    EXPECT_FALSE(RecordingFileMover::file(temp, home.path() + "/blocked/7.caf", RecordingFileMover::Mode::Move, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(temp), "audio");

    // A source that does not exist also fails, and must not leave an empty file behind for
    // recording 8.
    EXPECT_FALSE(RecordingFileMover::file(home.path() + "/none.caf", Paths::recordingPath(8),
                                          RecordingFileMover::Mode::Move, &error));
    EXPECT_FALSE(QFile::exists(Paths::recordingPath(8)));
}

TEST_F(RecordingStorageTest, RecreatesAMissingRecordingsFolder)
{
    launchLibrary();
    // The source is kept outside the recordings folder, so removing that folder does not take the
    // audio with it.
    const QString temp = home.path() + "/elsewhere.caf";
    writeFile(temp, "audio");
    QDir(Paths::recordingsDirectory()).removeRecursively();
    QString error;

    // Only the mover can bring the folder back here, as nothing else runs between its removal and
    // this call.
    ASSERT_TRUE(RecordingFileMover::file(temp, Paths::recordingPath(3), RecordingFileMover::Mode::Move, &error))
        << error.toStdString();
    EXPECT_EQ(readFile(Paths::recordingPath(3)), "audio");
}

} // namespace
