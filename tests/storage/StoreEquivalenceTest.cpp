#include "storage/PLRecordingsDataModel.h"

#include "QtPrinters.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <random>

namespace {

QStringList freshLoad()
{
    return describe(PLRecordingsDataModel().recordings());
}

// After every change the store's list must be what loading the table afresh gives; a long random
// run of changes finds the orders of operations that a hand-written case would miss.
class RandomChanges {
public:
    explicit RandomChanges(unsigned seed)
        : m_random(seed)
    {
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    QString folder() { return m_folders[pick(static_cast<int>(m_folders.size()))]; }
    QString title()
    {
        const char* words[] = { "call", "Meeting", "it's", "50%", "a_b", "ünï", "🎙", "  " };
        return QStringLiteral("%1 %2").arg(words[pick(8)], words[pick(8)]);
    }
    // Often one of the newest, as users change what they have just made.
    PLRecording recording(const PLRecordingsDataModel& store)
    {
        const QList<PLRecording> list = store.recordingList();
        if (list.isEmpty())
            return PLRecording(QVariantMap { { "recid", "999999" } });
        const int n = static_cast<int>(list.size());
        return list[pick(2) ? pick(std::min(n, 3)) : pick(n)];
    }
    // Timestamps from a small range, so that many are equal and the order of ties is exercised.
    double timestamp() { return 1000.0 + pick(40); }

    // Applies one random change and says what it was.
    QString step(PLRecordingsDataModel& store, TestLibrary& library)
    {
        switch (pick(11)) {
        case 0:
        case 10: {
            // The new-recording screen: the row on its own connection, then the record it built.
            const double when = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
            const TestLibrary::Row row { title(), folder(), when, 52.5, 13.4 };
            const qint64 recid = library.insert(row);
            if (pick(4) > 0) {
                store.addRecording(PLRecording(QVariantMap { { "recid", QString::number(recid) },
                    { "title", row.title }, { "longitude", "13.400000" }, { "latitude", "52.500000" },
                    { "timestamp", QDateTime::fromMSecsSinceEpoch(qint64(when * 1000)) },
                    { "folderName", row.folder }, { "audio_length", row.audioLength },
                    { "createdTimestamp", QDateTime::fromMSecsSinceEpoch(qint64(when * 1000)) } }));
            }
            return "insert";
        }
        case 1:
            store.renameRecordingTo(title(), recording(store).recid());
            return "rename";
        case 2: {
            const PLRecording r = recording(store);
            store.renameRecordingTo(title(), timestamp(), r.recid().toDouble(),
                pick(2) ? r.createdTimestamp().toMSecsSinceEpoch() / 1000.0 : 5.0);
            return "timestamped rename";
        }
        case 3:
        case 4:
            store.moveRecording(recording(store), folder());
            return "move";
        case 5:
            store.removeRecording(recording(store));
            return "remove";
        case 6: {
            const QString from = folder();
            const QString to = QStringLiteral("Folder %1").arg(pick(1000));
            store.changeFolderName(from, to);
            m_folders.replaceInStrings(QRegularExpression("^" + QRegularExpression::escape(from) + "$"), to);
            return "folder rename";
        }
        case 7:
            if (pick(2))
                store.clearFolderFromDatabase(folder());
            else
                store.deleteRecordingsForFolder(folder());
            store.generatingRecordings();
            return "folder deletion";
        case 8:
            store.renameRecordingTo(title(), QStringLiteral("424242"));
            return "rename of a missing id";
        default:
            store.moveRecording(PLRecording(QVariantMap { { "recid", "07" } }), folder());
            return "move of an id written oddly";
        }
    }

private:
    std::mt19937 m_random;
    QStringList m_folders { "", "Work", "Home", "it's 100%" };
};

} // namespace

TEST(StoreEquivalence, EveryChangeLeavesTheListAsAFreshLoadWouldGiveIt)
{
    TempHome home;
    TestLibrary library;
    RandomChanges random(20240607);
    QList<TestLibrary::Row> rows;
    for (int i = 0; i < 150; ++i)
        rows.append({ random.title(), random.folder(), random.timestamp(), 52.5, 13.4 });
    library.insertMany(rows);
    PLRecordingsDataModel store;

    for (int i = 0; i < 600; ++i) {
        const QString change = random.step(store, library);
        // An insert touches no list: the new row (or the record added in front for it) is
        // settled by the next change.
        if (change == "insert")
            continue;
        ASSERT_EQ(describe(store.recordings()), freshLoad())
            << "after step " << i << ", " << change.toStdString();
    }
    QStringList order;
    for (const PLRecording& r : store.recordingList())
        order.append(r.recid());
    EXPECT_EQ(order.join(','),
        TestLibrary::sqlite3("SELECT group_concat(recid) FROM "
                             "(SELECT recid FROM recordings ORDER BY timestamp DESC, recid DESC)"));
}
