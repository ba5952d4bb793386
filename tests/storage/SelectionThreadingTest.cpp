/*
 * Runs selections, writes and the store's destruction against each other and checks that no result
 * or change is lost. The tests fill a temporary database, build a store on it and ask through
 * recordingsForSender, whose answers reach TestScreen::deliveries later, so a test waits for them
 * before reading any. Expected values come by another route: a direct recordingsForFolder call, a
 * freshly loaded store or the sqlite3 command. TempHome is declared before TestLibrary, whose
 * constructor creates the database in that home.
 */
#include "storage/PLRecordingsDataModel.h"

#include "platform/Paths.h"

#include "LogCapture.h"
#include "QtPrinters.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "TestScreen.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

// Enough rows that a read takes a while, so that reads overlap each other and the writes.
QList<TestLibrary::Row> generatedRows(int count)
{
    const char* words[]
        = { "john", "meeting", "call", "mom", "lecture", "notes", "idea", "jogging", "budget", "joke" };
    QList<TestLibrary::Row> rows;
    for (int i = 0; i < count; ++i) {
        // Row 42 becomes "call lecture 42" with timestamp 1042, and lands in Work because 42
        // divides by 3. Timestamps repeat every 500 rows, so the order of ties matters too.
        const QString title = QStringLiteral("%1 %2 %3").arg(words[i % 10], words[(i / 10) % 10]).arg(i);
        rows.append({ title, i % 3 ? QString() : QStringLiteral("Work"), 1000.0 + i % 500 });
    }
    return rows;
}

QList<qint64> recids(const PLRecordingsDataModel& store)
{
    QList<qint64> out;
    for (const PLRecording& r : store.recordingList())
        out.append(r.recid().toLongLong());
    return out;
}

} // namespace

TEST(SelectionThreads, SelectionsInQuickSuccessionAllArriveInTheOrderAsked)
{
    TempHome home;
    TestLibrary library;
    library.insertMany(generatedRows(8000));
    PLRecordingsDataModel store;
    const QVariantMap keyword { { "name", "Calls" }, { "type", "Smart Keyword" },
        { "smartfilter", QStringList { "call", "mom" } } };
    // recordingsForFolder below gets only the name "Calls"; the filter words are in the record
    // this source returns.
    store.setFolderSource([&] { return FolderList { makeFolderRecord(keyword) }; });
    TestScreen all(plainFolder("All Recordings"));
    TestScreen calls(keyword);

    // A search typed letter by letter, on two screens at once.
    const QString typed = QStringLiteral("jo meeting 1");
    QList<QVariantMap> asked;
    // The 12 prefixes make 12 requests per screen. The prefix "jo " yields the same word list as
    // "jo", since empty parts are skipped, yet it still counts as a delivery of its own.
    for (qsizetype i = 1; i <= typed.size(); ++i) {
        asked.append(words(typed.left(i).split(QLatin1Char(' '), Qt::SkipEmptyParts)));
        store.recordingsForSender(&all, asked.constLast());
        store.recordingsForSender(&calls, asked.constLast());
    }
    // The wait succeeds only on the exact count, which also keeps the indexing below in range.
    ASSERT_TRUE(all.waitForDeliveries(asked.size()));
    ASSERT_TRUE(calls.waitForDeliveries(asked.size()));
    for (qsizetype i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(
            describe(all.deliveries[i]), describe(store.recordingsForFolder("All Recordings", asked[i])))
            << i;
        EXPECT_EQ(describe(calls.deliveries[i]), describe(store.recordingsForFolder("Calls", asked[i]))) << i;
    }
    // Two empty lists would compare equal above, so the full search must find something; "john
    // meeting 10" is one match.
    EXPECT_FALSE(all.deliveries.constLast().isEmpty());
}

TEST(SelectionThreads, ChangesMadeWhileReadsRunAllLand)
{
    TempHome home;
    TestLibrary library;
    library.insertMany(generatedRows(8000));
    PLRecordingsDataModel store;
    TestScreen screen(plainFolder("All Recordings"));
    LogCapture logs;

    const QList<qint64> ids = recids(store);
    const int changes = 20;
    for (int i = 0; i < changes; ++i) {
        store.recordingsForSender(&screen, words({ "o" }));
        // Renames take ids at 0, 7, ... 133 and moves those at 1, 8, ... 134. No recording is
        // changed twice, so both counts below must equal the number of changes.
        store.renameRecordingTo(QStringLiteral("Renamed %1").arg(i), QString::number(ids[i * 7]));
        store.moveRecording(store.recordingForRecid(QString::number(ids[i * 7 + 1])), "Moved");
    }
    ASSERT_TRUE(screen.waitForDeliveries(changes));
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings WHERE title LIKE 'Renamed %'"),
        QString::number(changes));
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings WHERE folder_id = 'Moved'"),
        QString::number(changes));
    // The database can be right while the list in memory is stale, so the list is compared with
    // one loaded afresh.
    EXPECT_EQ(describe(store.recordings()), describe(PLRecordingsDataModel().recordings()));
    EXPECT_EQ(logs.lines(), QStringList());
}

TEST(SelectionThreads, AChangeWaitsForAReadInProgressInsteadOfFailing)
{
    TempHome home;
    TestLibrary library;
    const qint64 recid = library.insert({ "Before", "", 1 });
    PLRecordingsDataModel store;
    LogCapture logs;

    std::atomic<bool> reading { false };
    std::atomic<bool> writeReturned { false };
    std::thread reader([&] {
        const QByteArray path = QFile::encodeName(Paths::databasePath());
        sqlite3* db = nullptr;
        sqlite3* probe = nullptr;
        sqlite3_open(path.constData(), &db);
        // A second connection is needed to test the lock, as the first already holds its own read
        // lock. It has no busy timeout, so a refusal returns at once.
        sqlite3_open(path.constData(), &probe);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT title FROM recordings", -1, &s, nullptr);
        EXPECT_EQ(sqlite3_step(s), SQLITE_ROW); // holds the read lock until finalized
        reading = true;
        // Once the writer waits for this read to end, it holds the lock that turns new readers away.
        while (!writeReturned
            && sqlite3_exec(probe, "SELECT count(*) FROM recordings", nullptr, nullptr, nullptr)
                != SQLITE_BUSY)
            std::this_thread::yield();
        sqlite3_finalize(s);
        sqlite3_close(probe);
        sqlite3_close(db);
    });
    // The rename must not start before the read lock is held, or nothing would be in its way.
    while (!reading)
        std::this_thread::yield();
    store.renameRecordingTo("After", QString::number(recid));
    writeReturned = true;
    reader.join();

    EXPECT_EQ(TestLibrary::sqlite3("SELECT title FROM recordings"), "After");
    EXPECT_EQ(store.recordingForRecid(QString::number(recid)).title(), "After");
    EXPECT_EQ(logs.lines(), QStringList());
}

TEST(SelectionThreads, AResultStillReachesItsScreenWhenTheStoreIsGone)
{
    TempHome home;
    TestLibrary library;
    library.insertMany(generatedRows(2000));
    // Declared outside the block so that it outlives the store, which may be destroyed with the
    // read still running.
    TestScreen screen(plainFolder("Work"));
    {
        PLRecordingsDataModel store;
        store.recordingsForSender(&screen, words({ "budget" }));
    }
    ASSERT_TRUE(screen.waitForDeliveries(1));
    EXPECT_EQ(QString::number(screen.deliveries[0].size()),
        TestLibrary::sqlite3(
            "SELECT count(*) FROM recordings WHERE folder_id = 'Work' AND title LIKE '%budget%'"));
}
