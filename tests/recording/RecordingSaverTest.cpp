// The new-recording screen's save path without a window: the position rule, the navigation state,
// the filed audio and the store's record, and the audio that waits to be filed.

#include "recording/RecordingSaver.h"

#include "audio/PLMediaHome.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/PLRecordingContext.h"
#include "recording/RecordingRowWriter.h"
#include "recording/UnfiledRecording.h"
#include "storage/DateRelative.h"
#include "storage/NavigationState.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The application's part, with a position and a switch that each test sets.
class TestRecordingContext : public PLRecordingContext {
public:
    PLMediaHome& mediaPlayer() override
    {
        // The player is built on the first request and kept, so a test that never asks for one
        // never constructs it, and repeated calls return the same object.
        if (!engine)
            engine = std::make_unique<PLMediaHome>();
        return *engine;
    }
    PLFolderList& folderList() override { return folders; }
    // Dereferences the pointer unchecked: store has to be filled before anything asks for the data
    // model.
    PLRecordingsDataModel& recordingsDataModel() override { return *store; }
    QGeoCoordinate currentLocation() const override { return location; }
    bool locationServicesEnabled() const override { return enabled; }
    QString currentFolder() const override { return openFolder; }
    // Keeps only the latest id, which lets a test read back which recording the saver reported.
    void setRecordingRecid(const QString& recid) override { recordingRecid = recid; }
    ui::ViewController* makeMoveFolderScreen(const PLRecording&) override { return nullptr; }
    ui::ViewController* makeEmailScreen(const PLRecording&) override { return nullptr; }

    std::unique_ptr<PLMediaHome> engine;
    PLFolderList folders;
    std::unique_ptr<PLRecordingsDataModel> store;
    QGeoCoordinate location;
    bool enabled = false;
    QString openFolder;
    QString recordingRecid;
};

// Opening with WriteOnly empties an earlier file, so a second call replaces the audio. The file
// closes when the helper returns, so the bytes are on disk before the saver looks. A failed ASSERT
// ends only this helper and not the calling test.
void writeTemporaryAudio(const QByteArray& bytes)
{
    QFile file(Paths::temporaryRecordingPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An unreadable path gives the marker text instead of an empty array, so a lost file cannot pass
// for an empty one in a comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What a fresh load compares by: the store's own record writes its coordinates with "%f".
QStringList fields(const QList<PLRecording>& records)
{
    QStringList lines;
    for (const PLRecording& r : records)
        lines << QStringList { r.recid(), r.title(), r.folderName(), QString::number(r.audioLength()),
            QString::number(r.timestamp().toMSecsSinceEpoch()),
            QString::number(r.createdTimestamp().toMSecsSinceEpoch()),
            QString::number(r.longitude().toDouble()), QString::number(r.latitude().toDouble()) }
                     .join('|');
    return lines;
}

// A dangling link where a file should go: nothing can be renamed onto it.
void block(const QString& path)
{
    // The target's folder does not exist, so QFile::exists() says false for this path although the
    // name is taken. QFile::remove() on the path takes away the link itself.
    ASSERT_TRUE(QFile::link(Paths::home() + "/gone/x.caf", path)) << path.toStdString();
}

class RecordingSaverTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the store opens with the home and library in
    // place. It is still null while saver is constructed, so RecordingSaver's constructor must not
    // ask the context for the data model.
    RecordingSaverTest() { context.store = std::make_unique<PLRecordingsDataModel>(); }

    // Declaration order matters: home is built before the members that follow and destroyed after
    // them.
    TempHome home;
    TestLibrary library;
    LogCapture log;
    TestRecordingContext context;
    RecordingSaver saver { context };
};

// A position is used only while location services are on. With them off, the row gets -1 for both
// coordinates even if an old position is at hand. With them on but no position yet, nothing is
// stored unless mustSucceed is set, which stores -1 as well.
TEST_F(RecordingSaverTest, StoresByThePositionRule)
{
    const QGeoCoordinate here(48.125, 11.5);
    struct Case {
        const char* what;
        bool enabled;
        QGeoCoordinate location;
        bool mustSucceed;
        bool stored;
        QString coordinates; // longitude|latitude of the row
    };
    const Case cases[] = {
        { "position known", true, here, false, true, "11.5|48.125" },
        { "location off, a position left from before", false, here, false, true, "-1.0|-1.0" },
        { "location off", false, {}, false, true, "-1.0|-1.0" },
        { "no position yet: the screen must ask", true, {}, false, false, "" },
        { "no position yet, at quit", true, {}, true, true, "-1.0|-1.0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The query below has no WHERE clause, so it must find just this case's row. If nothing
        // was stored it prints nothing, which matches the empty string in the fourth case.
        library.exec("DELETE FROM recordings");
        context.enabled = c.enabled;
        context.location = c.location;
        const RecordingSaver::Stored stored = saver.storeVoiceToDatabaseInFolder(
            "Work", 2.5, "Walk", QDateTime::fromSecsSinceEpoch(1700000000), c.mustSucceed);
        EXPECT_EQ(stored.recid != -1, c.stored);
        // In this table a refusal always comes from the missing position, so the flag is the exact
        // opposite of a stored row.
        EXPECT_EQ(stored.locationUnknown, !c.stored);
        EXPECT_EQ(TestLibrary::sqlite3("SELECT longitude || '|' || latitude FROM recordings"), c.coordinates);
    }
}

// Saving takes two calls in a fixed order: the first stores the row, and fileRecording, which is
// given no id, then files the audio for that row, adds the record to the store and saves the
// navigation state.
TEST_F(RecordingSaverTest, ASavedRecordingIsFiledInTheStoreAsAFreshLoadSeesItAndReopensNextLaunch)
{
    context.enabled = true;
    context.location = QGeoCoordinate(48.125, 11.5);
    context.openFolder = "Work";
    writeTemporaryAudio("audio");
    // The 250 milliseconds take part in the fields() comparison, so a time cut to whole seconds on
    // one side would show.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000250);

    const RecordingSaver::Stored stored = saver.storeVoiceToDatabaseInFolder("Home", 2.5, "", date, false);
    ASSERT_NE(stored.recid, -1);
    ASSERT_TRUE(saver.fileRecording("copy error %@", "paths %@ %@"));

    EXPECT_EQ(readFile(Paths::recordingPath(stored.recid)), "audio");
    EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
    // The second model is newly built from the database, so a difference means that the list in
    // memory has drifted from the table.
    EXPECT_EQ(fields(context.store->recordingList()), fields(PLRecordingsDataModel().recordingList()));
    // The title was passed empty, so the name made from the recording's date takes its place.
    EXPECT_EQ(context.store->recordingList().value(0).title(), defaultRecordingName(date));
    EXPECT_EQ(context.store->recordingList().value(0).longitude(), "11.500000");
    EXPECT_EQ(context.recordingRecid, QString::number(stored.recid));
    const NavigationState saved = NavigationState::load(UserDefaults(Paths::defaultsPath()));
    // The folder to reopen is the one open on screen, "Work", not "Home", where the recording was
    // stored.
    EXPECT_EQ(saved.currentFolder, "Work");
    EXPECT_EQ(saved.recordingRecid, QString::number(stored.recid));

    // "Yes" to "Unknown Location": no position, and the next launch still reopens the first one.
    writeTemporaryAudio("more audio");
    // The context still has a position here, yet the row must get -1 twice. quote() in the query
    // below prints '' for an empty folder, which would otherwise look the same as NULL.
    const int second = saver.storeWithoutLocation("", 1.0, "Second");
    ASSERT_TRUE(saver.fileRecording("copy error %@", "paths %@ %@"));
    EXPECT_EQ(
        TestLibrary::sqlite3(QStringLiteral("SELECT longitude, latitude, quote(folder_id) FROM recordings "
                                            "WHERE recid = %1")
                                 .arg(second)),
        "-1.0|-1.0|''");
    EXPECT_EQ(fields(context.store->recordingList()), fields(PLRecordingsDataModel().recordingList()));
    EXPECT_EQ(NavigationState::load(UserDefaults(Paths::defaultsPath())).recordingRecid,
        QString::number(stored.recid));
}

TEST_F(RecordingSaverTest, AudioThatCannotBeFiledWaitsForItsRow)
{
    writeTemporaryAudio("audio");
    // Location services are off by default in the test context, so the row is stored without
    // asking. Its id tells which file name to block.
    const int recid
        = saver.storeVoiceToDatabaseInFolder("", 1.0, "Kept", QDateTime::currentDateTime(), false).recid;
    block(Paths::recordingPath(recid));

    EXPECT_FALSE(saver.fileRecording("Picker Done copy error %@", "Picker Done sourcePath: %@ destPath: %@"));
    EXPECT_TRUE(log.contains(QString("Picker Done sourcePath: %1 destPath: %2")
                                 .arg(Paths::temporaryRecordingPath(), Paths::recordingPath(recid))));
    EXPECT_EQ(readFile(Paths::temporaryRecordingPath()), "audio");
    EXPECT_TRUE(UnfiledRecording::isWaiting());
    // The row is already in the table, but the list in memory does not show it until its audio has
    // been filed.
    EXPECT_EQ(context.store->count(), 0);

    // Filing goes aside while the row's own name is taken, and under the row's name once it is free.
    const QString aside = Paths::recordingsDirectory() + QStringLiteral("/unfiled-%1.caf").arg(recid);
    // With the row's own name and the aside name both taken, filing has nowhere to go and must
    // leave the temporary file as it was.
    block(aside);
    EXPECT_FALSE(UnfiledRecording::file());
    EXPECT_EQ(readFile(Paths::temporaryRecordingPath()), "audio");
    ASSERT_TRUE(QFile::remove(aside));
    // Passing the store lets filing add the waiting record to the list too; the comparison with a
    // fresh load below checks this.
    EXPECT_TRUE(UnfiledRecording::file(context.store.get()));
    EXPECT_EQ(readFile(aside), "audio");
    EXPECT_FALSE(UnfiledRecording::isWaiting());
    EXPECT_EQ(fields(context.store->recordingList()), fields(PLRecordingsDataModel().recordingList()));

    writeTemporaryAudio("again");
    // Marks the audio as waiting for the same row again. This time the link on the row's own name
    // is removed before filing, so the audio goes there and not aside.
    UnfiledRecording::keepForRow(recid);
    ASSERT_TRUE(QFile::remove(Paths::recordingPath(recid)));
    EXPECT_TRUE(UnfiledRecording::file());
    EXPECT_EQ(readFile(Paths::recordingPath(recid)), "again");

    // Waiting audio gets no second row at quit.
    writeTemporaryAudio("audio");
    UnfiledRecording::keepForRow(recid);
    saver.storeAtQuit(1.0, "Kept");
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "1");
}

// When the insert fails, the whole row is remembered with the audio: title, folder, position, date
// and length. A later filing can then store it without the screen.
TEST_F(RecordingSaverTest, AudioWhoseRowCannotBeStoredWaitsForTheDatabase)
{
    context.enabled = true;
    context.location = QGeoCoordinate(48.125, 11.5);
    writeTemporaryAudio("audio");
    // The trigger refuses inserts only, so the table can still be read while each attempt to add a
    // row fails.
    library.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON recordings BEGIN SELECT RAISE(ABORT, 'disk is full'); END");

    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(saver.storeVoiceToDatabaseInFolder("Work", 2.5, "Kept", date, false).recid, -1);
    EXPECT_TRUE(UnfiledRecording::isWaiting());
    EXPECT_FALSE(UnfiledRecording::file(context.store.get()));
    EXPECT_EQ(readFile(Paths::temporaryRecordingPath()), "audio");

    library.exec("DROP TRIGGER refuse");
    // Now the insert succeeds, and the audio is filed under the id the new row receives, which was
    // unknown while it waited.
    EXPECT_TRUE(UnfiledRecording::file(context.store.get()));
    EXPECT_FALSE(UnfiledRecording::isWaiting());
    const QString recid = TestLibrary::sqlite3("SELECT recid FROM recordings");
    EXPECT_EQ(TestLibrary::sqlite3(
                  "SELECT title, folder_id, longitude, latitude, timestamp, audio_length FROM recordings"),
        "Kept|Work|11.5|48.125|1700000000.0|2.5");
    EXPECT_EQ(readFile(Paths::recordingPath(recid.toLongLong())), "audio");
    EXPECT_EQ(fields(context.store->recordingList()), fields(PLRecordingsDataModel().recordingList()));

    // At quit too: a row that cannot be stored, or audio that cannot be copied under its name, waits.
    writeTemporaryAudio("quit");
    library.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON recordings BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    saver.storeAtQuit(1.0, "At quit");
    EXPECT_TRUE(UnfiledRecording::isWaiting());
    library.exec("DROP TRIGGER refuse");
    // Drops the waiting note but not the temporary audio. Without this the next storeAtQuit would
    // find audio waiting and add no row.
    UnfiledRecording::forget();
    // The refused insert left no row behind, so the next one is expected to get the following id,
    // and its file name can be blocked in advance.
    block(Paths::recordingPath(recid.toLongLong() + 1));
    saver.storeAtQuit(1.0, "At quit");
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "2");
    EXPECT_TRUE(UnfiledRecording::isWaiting());
    EXPECT_TRUE(UnfiledRecording::file());
    EXPECT_EQ(readFile(Paths::recordingsDirectory()
                  + QStringLiteral("/unfiled-%1.caf").arg(recid.toLongLong() + 1)),
        "quit");
}

// A run that stored the waiting row and ended before it noted the row's id: the next one finds
// that row, the only one like it without audio, rather than storing a second.
TEST_F(RecordingSaverTest, AWaitingRowStoredByARunThatEndedThereIsNotStoredTwice)
{
    RecordingRowWriter::Row row;
    row.title = "Kept";
    row.folder = "Work";
    // A fraction of .855 has no exact binary form, so the search for the stored row has to cope
    // with a timestamp held as a rounded number of seconds.
    row.date = QDateTime::fromMSecsSinceEpoch(1700000000855);
    row.audioLength = 2.5;
    const struct {
        const char* what;
        bool audioFiled; // the stored row's own
        const char* rows;
    } cases[] = {
        { "the row without its audio", false, "1" },
        { "another recording's row, just like it, with its audio", true, "2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        library.exec("DELETE FROM recordings");
        writeTemporaryAudio("audio");
        // Follows the order of the interrupted run: the row is noted as waiting first, then
        // inserted, and its id is never written to the note.
        UnfiledRecording::keepWithoutRow(row);
        const int stored = RecordingRowWriter::insert(row, "%d %s");
        if (c.audioFiled) {
            // With a file under its id, the stored row counts as another recording, so filing must
            // insert a second row. Copying leaves the temporary audio for that one.
            ASSERT_TRUE(QFile::copy(Paths::temporaryRecordingPath(), Paths::recordingPath(stored)));
        }
        UserDefaults::resetStandardUserDefaults(); // the next launch

        EXPECT_TRUE(UnfiledRecording::file());
        EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), c.rows);
        // The highest id is the right row in both cases: the only one when it was found again, the
        // newer one when a second was stored.
        const QString filed = TestLibrary::sqlite3("SELECT max(recid) FROM recordings");
        EXPECT_EQ(readFile(Paths::recordingPath(filed.toLongLong())), "audio");
        EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
    }
}

// A quit stores the row without a folder even though "Work" is open, and with -1 for the unknown
// position. It copies the audio where fileRecording moves it, so the temporary file remains.
TEST_F(RecordingSaverTest, AQuitKeepsTheRecordingInNoFolderAndTheTemporaryFileToo)
{
    context.enabled = true; // without a position: nobody is asked at quit
    context.openFolder = "Work";
    writeTemporaryAudio("audio");

    saver.storeAtQuit(1.5, "");

    const QString recid = TestLibrary::sqlite3("SELECT recid FROM recordings");
    // Stops here if no row was stored, since an empty id would turn into 0 in the path below.
    ASSERT_FALSE(recid.isEmpty());
    EXPECT_EQ(
        TestLibrary::sqlite3("SELECT quote(folder_id), longitude, latitude, audio_length FROM recordings"),
        "''|-1.0|-1.0|1.5");
    EXPECT_EQ(readFile(Paths::recordingPath(recid.toLongLong())), "audio");
    EXPECT_EQ(readFile(Paths::temporaryRecordingPath()), "audio");
    EXPECT_EQ(context.recordingRecid, recid);
}

} // namespace
