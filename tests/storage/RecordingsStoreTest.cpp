/*
 * Runs the recordings store against SQLite files and checks that the database, the audio files and
 * the list in memory stay in step. Tests prepare rows, change them through the store, and then
 * read the file again, with separate SQL or by building a second store. Log lines are compared
 * exactly, since a failed operation often shows itself there and not in a return value. TempHome
 * has to come first so that the paths lie in a temporary home, and LogCapture is created or
 * cleared before the calls whose lines count.
 */
#include "storage/PLRecordingsDataModel.h"

#include "platform/Paths.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a second store from the file and describes its records. Where the live store's
// description equals this, its list holds what a new launch would load.
QStringList freshLoad()
{
    return describe(PLRecordingsDataModel().recordings());
}

// Seconds become whole milliseconds, so 300.5 gives 300500; the cast drops anything finer.
QDateTime at(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000));
}

QString id(qint64 recid)
{
    return QString::number(recid);
}

// An unreadable file gives empty bytes, which differ from the expected content, so the comparison
// fails and does not pass by accident.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One store call with the exact log it should leave in two failure states: a file that SQLite
// rejects, and a path it cannot open.
struct Operation {
    const char* name;
    std::function<void(PLRecordingsDataModel&)> run;
    QStringList notADatabaseLog;
    QStringList cannotOpenLog;
};

// Every operation that reads or writes the file, with what it logs when the file is not a
// database and when it cannot be opened at all.
std::vector<Operation> operations()
{
    // The lambdas take this by value because they run after operations() has returned; a reference
    // would dangle.
    const PLRecording one(QVariantMap { { "recid", "1" }, { "title", "One" } });
    const QString reload = "Couldn't prepare statement with code : 26 - generatingRecordings and Message "
                           "file is not a database";
    const QString openFailed = "Error opening database.";
    const QString loadOpenFailed = "createDb init: Can't open database: unable to open database file\n";
    // Lines follow the order of the work inside a call. Where a change ends with a reload of the
    // list, the reload line comes second; folder clearing and folder contents deletion do not
    // reload. Contents deletion logs its line twice, once for listing the rows and once for
    // deleting them. When opening fails, a change logs one line and no reload follows.
    return {
        { "full load", [](auto& s) { s.generatingRecordings(); }, { reload }, { loadOpenFailed } },
        { "move", [=](auto& s) { s.moveRecording(one, "Work"); },
            { "clearFolderFromDatabase: Couldn't prepare statement with code: 26", reload }, { openFailed } },
        { "remove", [=](auto& s) { s.removeRecording(one); },
            { "deleteRecordingsForFolder: Couldn't prepare statement with code: 26", reload },
            { openFailed } },
        { "rename", [](auto& s) { s.renameRecordingTo("New", "1"); },
            { "renameRecordingTo: Couldn't prepare statement with code: 26", reload }, { openFailed } },
        { "timestamped rename", [](auto& s) { EXPECT_FALSE(s.renameRecordingTo("New", 10.0, 1.0, 5.0)); },
            { "renameRecordingTo: Couldn't prepare statement with code: 26", reload }, { openFailed } },
        { "folder rename", [](auto& s) { s.changeFolderName("Work", "Office"); },
            { "changeFolderName: Couldn't prepare statement with code: 26", reload }, { openFailed } },
        { "folder clearing", [](auto& s) { s.clearFolderFromDatabase("Work"); },
            { "clearFolderFromDatabase: Couldn't prepare statement with code: 26" }, { openFailed } },
        { "folder contents deletion", [](auto& s) { s.deleteRecordingsForFolder("Work"); },
            { "deleteRecordingsForFolder: Couldn't prepare statement with code: 26",
                "deleteRecordingsForFolder: Couldn't prepare statement with code: 26" },
            { openFailed } },
        { "selection for the sync server",
            [](auto& s) { EXPECT_TRUE(s.recordingsForFolder("All Recordings").isEmpty()); },
            { "Couldn't prepare statement with code: 26 - backgroundSelectRecordingsUsingSqlAndController" },
            { "recordingsForsender init: Can't open database: unable to open database file\n" } },
    };
}

} // namespace

TEST(RecordingsStore, FullLoadConvertsEveryColumnNewestFirst)
{
    TempHome home;
    // Starts from the table without createdTimestamp, so row 2 passes through upgrade() with no
    // creation time and has to load with at(0).
    TestLibrary library(TestLibrary::BeforeCreatedTimestamp);
    library.exec(
        "INSERT INTO recordings (recid, title, longitude, latitude, folder_id, timestamp, audio_length) "
        "VALUES (2, 'Made before the upgrade', 13.405, 52.52, 'Work', 150, 4)");
    library.upgrade();
    // Row 3 has a newer timestamp than row 5 but an older creation time, which shows that the
    // order goes by timestamp. Row 7 is NULL except for its id.
    library.exec(
        "INSERT INTO recordings (recid, title, longitude, latitude, folder_id, timestamp, audio_length, "
        "createdTimestamp) VALUES (3, 'Newest', 13.405, 52.52, 'Work', 300.5, 12.25, 100), "
        "(5, 'No place', -1.0, -1.0, '', 250, 3, 250), (7, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");

    PLRecordingsDataModel store;
    EXPECT_EQ(store.count(), 4);
    // NULL turns into empty text, 0.0 or at(0), depending on the column. Coordinates come back in
    // SQLite's own text form, so -1.0 reads "-1.0" and not "-1.000000".
    const QVariantList expected = {
        QVariantMap { { "recid", "3" }, { "title", "Newest" }, { "longitude", "13.405" },
            { "latitude", "52.52" }, { "timestamp", at(300.5) }, { "folderName", "Work" },
            { "audio_length", 12.25 }, { "createdTimestamp", at(100) } },
        QVariantMap { { "recid", "5" }, { "title", "No place" }, { "longitude", "-1.0" },
            { "latitude", "-1.0" }, { "timestamp", at(250) }, { "folderName", "" }, { "audio_length", 3.0 },
            { "createdTimestamp", at(250) } },
        QVariantMap { { "recid", "2" }, { "title", "Made before the upgrade" }, { "longitude", "13.405" },
            { "latitude", "52.52" }, { "timestamp", at(150) }, { "folderName", "Work" },
            { "audio_length", 4.0 }, { "createdTimestamp", at(0) } },
        QVariantMap { { "recid", "7" }, { "title", "" }, { "longitude", "" }, { "latitude", "" },
            { "timestamp", at(0) }, { "folderName", "" }, { "audio_length", 0.0 },
            { "createdTimestamp", at(0) } },
    };
    EXPECT_EQ(describe(store.recordings()), describe(expected));
}

TEST(RecordingsStore, AFileThatIsNotADatabaseGivesAnEmptyListAndIsNeverWritten)
{
    TempHome home;
    QByteArray garbage;
    // The text is 40 bytes long, so the loop stops at 103 copies, 4120 bytes. The file must not be
    // empty, because SQLite accepts an empty file as a new database.
    while (garbage.size() < 4096)
        garbage += "these bytes are not an SQLite database; ";
    writeFile(Paths::databasePath(), garbage);
    // The table of operations removes recid 1, so this file would go if audio were removed without
    // a deleted row.
    writeFile(TestLibrary::audioPath(1), "audio");

    LogCapture logs;
    PLRecordingsDataModel store;
    EXPECT_EQ(store.count(), 0);
    for (const Operation& op : operations()) {
        logs.clear();
        op.run(store);
        EXPECT_EQ(logs.lines(), op.notADatabaseLog) << op.name;
        EXPECT_EQ(store.count(), 0) << op.name;
    }
    EXPECT_EQ(fileBytes(Paths::databasePath()), garbage);
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(1)));
    // No journal, backup or new database may appear beside the file.
    EXPECT_EQ(QDir(Paths::documents()).entryList(QDir::Files), QStringList { "recordingsDb.sqlitedb" });
}

TEST(RecordingsStore, ADatabaseThatCannotBeOpenedGivesAnEmptyList)
{
    TempHome home; // no Documents folder, so the file cannot be created
    LogCapture logs;
    PLRecordingsDataModel store;
    EXPECT_EQ(store.count(), 0);
    for (const Operation& op : operations()) {
        logs.clear();
        op.run(store);
        EXPECT_EQ(logs.lines(), op.cannotOpenLog) << op.name;
    }
    EXPECT_FALSE(QFile::exists(Paths::documents()));
}

TEST(RecordingsStore, ChangesReachTheDatabaseAndTheList)
{
    TempHome home;
    TestLibrary library;
    const qint64 a = library.insert({ "Alpha", "Work", 100 });
    const qint64 b = library.insert({ "Beta", "Work", 200 });
    const qint64 c = library.insert({ "Gamma", "", 300 });
    PLRecordingsDataModel store;
    LogCapture logs;

    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    store.renameRecordingTo("Alpha renamed", id(a));
    // Three fixed decimals keep the milliseconds, where the default number format could round the
    // time to a few digits. The result shows the creation time still at 100.0 and the timestamp
    // moved to the time of the rename.
    EXPECT_EQ(TestLibrary::sqlite3(
                  QString("SELECT title, createdTimestamp, timestamp >= %1 FROM recordings WHERE recid = %2")
                      .arg(before, 0, 'f', 3)
                      .arg(a)),
        "Alpha renamed|100.0|1");
    const PLRecording top = store.recordingList().first();
    EXPECT_EQ(top.title(), "Alpha renamed"); // a rename makes the recording the newest
    EXPECT_EQ(top.createdTimestamp(), at(100));
    EXPECT_EQ(describe(store.recordings()), freshLoad());

    store.moveRecording(store.recordingForRecid(id(b)), "Home");
    EXPECT_EQ(
        TestLibrary::sqlite3(QString("SELECT folder_id FROM recordings WHERE recid = %1").arg(b)), "Home");
    EXPECT_EQ(store.recordingForRecid(id(b)).folderName(), "Home");
    EXPECT_EQ(describe(store.recordings()), freshLoad());

    // Beta has just moved to Home, so Alpha is the one row left in Work to become Office.
    store.changeFolderName("Work", "Office");
    EXPECT_EQ(TestLibrary::sqlite3("SELECT recid || ':' || folder_id FROM recordings ORDER BY recid"),
        QString("%1:Office\n%2:Home\n%3:").arg(a).arg(b).arg(c));
    EXPECT_EQ(describe(store.recordings()), freshLoad());

    store.removeRecording(store.recordingForRecid(id(c)));
    EXPECT_FALSE(QFile::exists(TestLibrary::audioPath(c)));
    ASSERT_TRUE(QFile::remove(TestLibrary::audioPath(b))); // its audio already gone: nothing to report
    store.removeRecording(store.recordingForRecid(id(b)));
    EXPECT_EQ(
        TestLibrary::sqlite3("SELECT group_concat(recid) FROM (SELECT recid FROM recordings ORDER BY recid)"),
        id(a));
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(describe(store.recordings()), freshLoad());
    EXPECT_EQ(logs.lines(), QStringList());
}

TEST(RecordingsStore, RemovingAnIdThatMatchesNoRowRemovesNoAudio)
{
    TempHome home;
    TestLibrary library;
    const qint64 recid = library.insert({ "Kept", "", 100 });
    PLRecordingsDataModel store;
    // With recid 1 the texts are "1.5", "2" and "abc". Cut to a whole number, "1.5" would point at
    // the kept recording's audio, so a file may go only when its row was deleted.
    for (const QString& text : { id(recid) + ".5", id(recid + 1), QString("abc") })
        store.removeRecording(PLRecording(QVariantMap { { "recid", text } }));
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(recid)));
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "1");
    EXPECT_EQ(store.count(), 1);
}

TEST(RecordingsStore, TimestampedRenameNeedsTheIdAndTheCreationTime)
{
    TempHome home;
    TestLibrary library(TestLibrary::BeforeCreatedTimestamp);
    // Inserted before the column exists, so this row has no creation time after the upgrade.
    const qint64 legacy = library.insert({ "Legacy", "", 50 });
    library.upgrade();
    const qint64 current = library.insert({ "Current", "", 100 });
    PLRecordingsDataModel store;

    struct Case {
        const char* name;
        qint64 recid;
        double created;
        bool renamed;
    };
    // The rename has to match id and creation time together. A missing creation time does not
    // match 0, although a loaded record shows at(0), and the row's timestamp does not stand in for
    // it.
    const Case cases[] = {
        { "creation time differs", current, 101, false },
        { "id is gone", 999, 100, false },
        { "row made before creation times were kept", legacy, 0, false },
        { "the same row given its timestamp", legacy, 50, false },
        { "id and creation time match", current, 100, true },
    };
    for (const Case& c : cases) {
        // True means that the statement ran, not that a row changed: the first four cases match
        // nothing and still give true. A refused step gives false, as
        // AFailedStepIsLoggedAndKeepsRowsAndAudio checks.
        EXPECT_TRUE(store.renameRecordingTo(c.name, 5000.0, static_cast<double>(c.recid), c.created))
            << c.name;
        EXPECT_EQ(TestLibrary::sqlite3(
                      QString("SELECT count(*) FROM recordings WHERE title = '%1' AND timestamp = 5000")
                          .arg(c.name)),
            c.renamed ? "1" : "0")
            << c.name;
        EXPECT_EQ(describe(store.recordings()), freshLoad()) << c.name;
    }
    EXPECT_EQ(store.recordingForRecid(id(current)).title(), "id and creation time match");
    EXPECT_EQ(store.recordingForRecid(id(current)).timestamp(), at(5000));
}

TEST(RecordingsStore, UnusualTitlesAndFolderNamesGoInAndComeOutUnchanged)
{
    const QString texts[] = { "   ", "it's", "say \"hi\"", "100% _done_", "Ünïcödé ß", "🎙 memo 🎉",
        "'); DROP TABLE recordings; --", "" };
    for (const QString& text : texts) {
        TempHome home;
        TestLibrary library;
        const qint64 recid = library.insert({ "Plain", "Work", 100 });
        {
            PLRecordingsDataModel store;
            store.renameRecordingTo(text, id(recid));
            store.moveRecording(store.recordingForRecid(id(recid)), text);
            // The folder name is used as a search value here. It has to match literally: % and _
            // are no wildcards, and the empty name finds the row that moveRecording() has just put
            // there.
            store.changeFolderName(text, text + "!");
            EXPECT_EQ(describe(store.recordings()), freshLoad()) << text.toStdString();
        }
        const PLRecording r = PLRecordingsDataModel().recordingForRecid(id(recid));
        EXPECT_EQ(r.title(), text);
        EXPECT_EQ(r.folderName(), text + "!");
        // Hex compares the stored bytes, whatever the text output does to odd characters. "it's"
        // is stored as 69742773; SQLite writes hex digits in upper case, hence toUpper().
        EXPECT_EQ(TestLibrary::sqlite3("SELECT hex(title) || ':' || hex(folder_id) FROM recordings"),
            QString::fromLatin1(
                text.toUtf8().toHex().toUpper() + ':' + (text + "!").toUtf8().toHex().toUpper()));
    }
}

TEST(RecordingsStore, FindsARecordingByItsExactIdText)
{
    TempHome home;
    TestLibrary library;
    library.exec("INSERT INTO recordings (recid, title, timestamp) VALUES (7, 'Seven', 1)");
    PLRecordingsDataModel store;
    EXPECT_EQ(store.recordingForRecid("7").title(), "Seven");
    // "07", "+7" and "7.0" equal 7 as numbers, so this fixes the lookup as a comparison of text.
    // No match gives a null record.
    for (const char* text : { "07", " 7", "7 ", "+7", "7.0", "", "seven", "8" })
        EXPECT_TRUE(store.recordingForRecid(text).isNull()) << text;
}

TEST(RecordingsStore, DeletingAFolderClearsOrRemovesItsRecordings)
{
    TempHome home;
    TestLibrary library;
    const qint64 w1 = library.insert({ "w1", "Work", 1 });
    const qint64 w2 = library.insert({ "w2", "Work", 2 });
    const qint64 h = library.insert({ "h", "Home", 3 });
    const qint64 n = library.insert({ "n", "", 4 });
    PLRecordingsDataModel store;
    LogCapture logs;

    store.clearFolderFromDatabase("Work");
    EXPECT_EQ(TestLibrary::sqlite3("SELECT recid || ':' || folder_id FROM recordings ORDER BY recid"),
        QString("%1:\n%2:\n%3:Home\n%4:").arg(w1).arg(w2).arg(h).arg(n));
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(w1)));

    // Here the rows go together with their audio. The ids have to be listed before the rows are
    // deleted, because the audio path is made from the id.
    store.deleteRecordingsForFolder("Home");
    EXPECT_EQ(
        TestLibrary::sqlite3("SELECT group_concat(recid) FROM (SELECT recid FROM recordings ORDER BY recid)"),
        QString("%1,%2,%3").arg(w1).arg(w2).arg(n));
    EXPECT_FALSE(QFile::exists(TestLibrary::audioPath(h)));
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(n)));

    // Neither folder call reloads the list, so the test asks for it before looking at the records.
    store.generatingRecordings();
    EXPECT_EQ(titles(store.recordingList()), (QStringList { "n", "w2", "w1" }));
    EXPECT_EQ(store.recordingForRecid(id(w1)).folderName(), "");
    EXPECT_EQ(logs.lines(), QStringList());
}

TEST(RecordingsStore, DeletingAFolderWhoseListingCannotBePreparedStillDeletesTheRows)
{
    TempHome home;
    QDir().mkpath(Paths::recordingsDirectory());
    // The table has no recid column, so a query that lists ids cannot be prepared, while a delete
    // by folder_id can.
    TestLibrary::sqlite3(
        "CREATE TABLE recordings (folder_id, title); INSERT INTO recordings VALUES ('Work', 'x');");
    writeFile(TestLibrary::audioPath(1), "audio");
    LogCapture logs;
    PLRecordingsDataModel store;
    // Loading this table may log as well, since it lacks columns the load reads; such lines are
    // not part of the check.
    logs.clear();

    store.deleteRecordingsForFolder("Work");
    // One line, for the listing; the delete that follows succeeds. With no ids to go by, the audio
    // file stays.
    EXPECT_EQ(
        logs.lines(), QStringList { "deleteRecordingsForFolder: Couldn't prepare statement with code: 1" });
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "0");
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(1)));
}

TEST(RecordingsStore, AFailedStepIsLoggedAndKeepsRowsAndAudio)
{
    TempHome home;
    TestLibrary library;
    const qint64 recid = library.insert({ "Kept", "Work", 100 });
    // Reading still works, so the store loads and statements can be prepared; the triggers make
    // the step itself fail for a matching row.
    library.exec(
        "CREATE TRIGGER refuse_update BEFORE UPDATE ON recordings BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON recordings BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END;");
    PLRecordingsDataModel store;
    const PLRecording kept = store.recordingForRecid(id(recid));
    LogCapture logs;

    struct Case {
        const char* name;
        std::function<void()> run;
        QStringList log;
    };
    // The timestamped rename is given the row's own id and creation time, 100, because without a
    // match the trigger would not fire and the call would give true. It reports failure by its
    // result and logs nothing, while the folder rename logs and also returns Refused.
    const Case cases[] = {
        { "move", [&] { store.moveRecording(kept, "Home"); }, { "Error on sqlStep in moveToFolder" } },
        { "remove", [&] { store.removeRecording(kept); },
            { "Error on sqlStep in deleteRecordingsForFolder" } },
        { "rename", [&] { store.renameRecordingTo("New", id(recid)); }, { "Error on sqlStep in renameRecordingTo" } },
        { "timestamped rename", [&] { EXPECT_FALSE(store.renameRecordingTo("New", 1.0, recid, 100.0)); },
            {} },
        { "folder rename",
            [&] { EXPECT_EQ(store.changeFolderName("Work", "Office"), PLRecordingsDataModel::Refiling::Refused); },
            { "Error on sqlStep in changeFolderName" } },
        { "folder clearing", [&] { store.clearFolderFromDatabase("Work"); },
            { "Error on sqlStep in clearFolderFromDatabase" } },
        { "folder contents deletion", [&] { store.deleteRecordingsForFolder("Work"); },
            { "Error on sqlStep in deleteRecordingsForFolder" } },
    };
    // The cases share one row, which works because a refused call leaves it as it was. The audio
    // check matters for the two deletions: a file removed ahead of its row could not be brought
    // back.
    for (const Case& c : cases) {
        logs.clear();
        c.run();
        EXPECT_EQ(logs.lines(), c.log) << c.name;
        EXPECT_EQ(
            TestLibrary::sqlite3("SELECT title || ':' || folder_id || ':' || timestamp FROM recordings"),
            "Kept:Work:100.0")
            << c.name;
        EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(recid))) << c.name;
        EXPECT_EQ(describe(store.recordings()), freshLoad()) << c.name;
    }
}

TEST(RecordingsStore, AnAddedRecordingStaysInFrontUntilTheNextChangeBringsItsRow)
{
    TempHome home;
    TestLibrary library;
    const qint64 old = library.insert({ "Old", "", 100 });
    PLRecordingsDataModel store;

    // As the new-recording screen saves: the row on its own connection, then the record it built.
    const qint64 made = library.insert({ "New", "Work", 200 });
    // Built with coordinates in the form "-1.000000", where a row loaded from the database reads
    // "-1.0". That difference tells at the end which of the two the list holds.
    const PLRecording added(QVariantMap { { "recid", id(made) }, { "title", "New" },
        { "longitude", "-1.000000" }, { "latitude", "-1.000000" }, { "timestamp", at(200) },
        { "folderName", "Work" }, { "audio_length", 1.5 }, { "createdTimestamp", at(200) } });
    EXPECT_TRUE(store.addRecording(added));
    // The list takes the given record itself, so a change made through either handle shows in
    // both.
    EXPECT_TRUE(store.recordingList().first().sharesRecordWith(added));
    EXPECT_TRUE(store.recordingForRecid(id(made)).sharesRecordWith(added));
    // A save whose audio could not be moved leaves its row without adding a record.
    library.insert({ "Orphan", "", 150 });
    // Two records although the table has three rows: adding does not reload.
    EXPECT_EQ(store.count(), 2);

    // The rename reloads the whole list: the orphan row appears, and the added record gives way to
    // one built from its row.
    store.renameRecordingTo("Old renamed", id(old));
    EXPECT_EQ(describe(store.recordings()), freshLoad());
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(store.recordingForRecid(id(made)).longitude(), "-1.0");
}
