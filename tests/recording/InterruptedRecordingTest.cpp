// What a launch does with the temporary file that an earlier run left behind: audio no row owns
// becomes a recording; audio that a row owns, or that waits for one, is left to that row.

#include "recording/InterruptedRecording.h"

#include "codec/AiffcFile.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/UnfiledRecording.h"
#include "storage/DateRelative.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

constexpr int kPackets = 100;
constexpr int kHeaderBytes = 78; // the header our writer makes, up to the first packet
const double kLength = kPackets * 64 / 44100.0;
const QDateTime kLastWrite = QDateTime::fromSecsSinceEpoch(1700000000);

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A recording of kPackets packets as the engine writes it: while it records, its header says "to
// the end of the file"; once stopped, the header is finished.
QByteArray recording(bool finished)
{
    const QString path = Paths::home() + "/made.caf";
    AudioStreamBasicDescription format;
    format.mSampleRate = 44100;
    format.mFormatID = kAudioFormatAppleIMA4;
    format.mChannelsPerFrame = 1;
    completeAudioFormat(format);
    auto file = AiffcFile::create(path, format);
    QByteArray packets(kPackets * 34, Qt::Uninitialized);
    for (int i = 0; i < packets.size(); ++i)
        packets[i] = char(i * 7 + i / 34);
    file->writePackets(0, kPackets, packets.constData(), uint32_t(packets.size()));
    const QByteArray inProgress = readFile(path);
    file->close();
    return finished ? readFile(path) : inProgress;
}

void leaveTemporaryFile(const QByteArray& bytes)
{
    const QString path = Paths::temporaryRecordingPath();
    writeFile(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(kLastWrite, QFileDevice::FileModificationTime));
}

QString ffprobe(const QString& path)
{
    QProcess p;
    p.start("ffprobe",
        { "-v", "error", "-show_entries", "stream=codec_name,duration_ts", "-of", "csv=p=0", path });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

class InterruptedRecordingTest : public ::testing::Test {
protected:
    TempHome home;
    TestLibrary library;
    LogCapture log;
};

} // namespace

TEST_F(InterruptedRecordingTest, AudioThatNoRowOwnsBecomesARecordingOfItsWholePackets)
{
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        { "killed while recording, in the middle of a packet", recording(false) + QByteArray(20, 'x') },
        { "killed while recording, between packets", recording(false) },
        { "stopped and never saved", recording(true) },
    };
    const QDateTime start = kLastWrite.addMSecs(-qRound64(kLength * 1000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        library.exec("DELETE FROM recordings");
        const qint64 older = library.insert({ .title = "Older", .folder = "" });
        writeFile(TestLibrary::audioPath(older), "older audio");
        leaveTemporaryFile(c.file);

        EXPECT_EQ(InterruptedRecording::recover(), defaultRecordingName(start));
        const QString recid = TestLibrary::sqlite3("SELECT max(recid) FROM recordings");
        ASSERT_NE(recid.toLongLong(), older);
        EXPECT_EQ(TestLibrary::sqlite3("SELECT title, quote(folder_id), longitude, latitude, timestamp, "
                                       "createdTimestamp, audio_length FROM recordings WHERE recid = "
                      + recid),
            QStringList({ defaultRecordingName(start), "''", "-1.0", "-1.0", "1699999999.855",
                            "1699999999.855", QString::number(kLength, 'g', 15) })
                .join('|'));
        const QString filed = TestLibrary::audioPath(recid.toLongLong());
        EXPECT_EQ(readFile(filed), recording(true));
        EXPECT_EQ(ffprobe(filed), "adpcm_ima_qt,6400");
        EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
        EXPECT_FALSE(UnfiledRecording::isWaiting());
        EXPECT_EQ(readFile(TestLibrary::audioPath(older)), "older audio");
    }

    // Audio the header of which cannot be rewritten (its COMM chunk after the audio) is filed as it is.
    const QByteArray reordered = readFile(CODEC_TEST_DATA "/aiffc/chunks-reordered.aifc");
    leaveTemporaryFile(reordered);
    EXPECT_TRUE(InterruptedRecording::recover().has_value());
    const QString recid = TestLibrary::sqlite3("SELECT max(recid) FROM recordings");
    EXPECT_EQ(readFile(TestLibrary::audioPath(recid.toLongLong())), reordered);
    EXPECT_EQ(TestLibrary::sqlite3("SELECT audio_length FROM recordings WHERE recid = " + recid),
        QString::number(3 * 64 / 44100.0, 'g', 15));
}

TEST_F(InterruptedRecordingTest, AudioThatARowOwnsIsLeftToThatRow)
{
    const QByteArray audio = recording(true);
    const double afterTheLastWrite = kLastWrite.toSecsSinceEpoch() + 0.5;
    const QByteArray missing = "<missing>";
    const struct {
        const char* what;
        double created; // of the row stored last
        double length;
        QByteArray own; // its audio file
        bool filedAnew;
        QByteArray ownAfter;
    } cases[] = {
        { "the quit's copy, beside the row's own", afterTheLastWrite, kLength, audio, false, audio },
        { "a save that ended between its row and its audio", afterTheLastWrite, kLength, missing, false,
            audio },
        // Two recordings of silence, or of the test tone, are the same bytes.
        { "the same bytes as a row stored before the recording", 1000, kLength, audio, true, audio },
        { "a row without audio, stored before the recording", 1000, kLength, missing, true, missing },
        { "a row without audio, of another length", afterTheLastWrite, kLength + 1, missing, true, missing },
        { "a row with other audio", afterTheLastWrite, kLength, "other", true, "other" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        library.exec("DELETE FROM recordings");
        const qint64 last = library.insert({ .title = "Last",
            .folder = "",
            .timestamp = c.created,
            .latitude = -1,
            .longitude = -1,
            .audioLength = c.length });
        if (c.own == missing)
            QFile::remove(TestLibrary::audioPath(last));
        else
            writeFile(TestLibrary::audioPath(last), c.own);
        leaveTemporaryFile(audio);

        EXPECT_EQ(InterruptedRecording::recover().has_value(), c.filedAnew);
        EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), c.filedAnew ? "2" : "1");
        EXPECT_EQ(readFile(TestLibrary::audioPath(last)), c.ownAfter);
        EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
        EXPECT_FALSE(UnfiledRecording::isWaiting());
    }
}

TEST_F(InterruptedRecordingTest, NothingIsFiledWithoutAWholePacketOrWhileAudioWaitsForItsRow)
{
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        { "no whole packet", recording(false).left(kHeaderBytes + 33) },
        { "not a recording", "not a recording at all, just bytes" },
        { "empty", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        leaveTemporaryFile(c.file);
        EXPECT_EQ(InterruptedRecording::recover(), std::nullopt);
        EXPECT_EQ(readFile(Paths::temporaryRecordingPath()), c.file);
    }
    QFile::remove(Paths::temporaryRecordingPath());
    EXPECT_EQ(InterruptedRecording::recover(), std::nullopt);

    // A saved recording's audio that could not take its row's name yet.
    const QByteArray audio = recording(false);
    leaveTemporaryFile(audio);
    UnfiledRecording::keepForRow(7);
    EXPECT_EQ(InterruptedRecording::recover(), std::nullopt);
    EXPECT_EQ(readFile(Paths::temporaryRecordingPath()), audio);
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "0");
}

TEST_F(InterruptedRecordingTest, AudioWhoseRowCannotBeStoredWaitsAndIsNotRecordedOver)
{
    const QByteArray audio = recording(false);
    leaveTemporaryFile(audio);
    library.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON recordings BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    EXPECT_EQ(InterruptedRecording::recover(), std::nullopt);
    EXPECT_TRUE(UnfiledRecording::isWaiting()) << "the new-recording screen records nothing over it";
    EXPECT_EQ(readFile(Paths::temporaryRecordingPath()), recording(true));

    library.exec("DROP TRIGGER refuse");
    EXPECT_TRUE(UnfiledRecording::file());
    EXPECT_EQ(readFile(TestLibrary::audioPath(1)), recording(true));
    EXPECT_EQ(TestLibrary::sqlite3("SELECT quote(folder_id), audio_length FROM recordings"),
        "''|" + QString::number(kLength, 'g', 15));
}

// A launch that could keep nothing (on a full disk neither the row nor the defaults that hold it
// on its way get written) leaves the next launch the recording as it found it: the header it
// finished does not count as the recording's last write.
TEST_F(InterruptedRecordingTest, ALaunchThatKeptNothingLeavesTheRecordingDatedAsItWas)
{
    const QString start = defaultRecordingName(kLastWrite.addMSecs(-qRound64(kLength * 1000)));
    leaveTemporaryFile(recording(false));
    library.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON recordings BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    EXPECT_EQ(InterruptedRecording::recover(), std::nullopt);
    UnfiledRecording::forget(); // what the defaults file never got
    library.exec("DROP TRIGGER refuse");
    EXPECT_EQ(InterruptedRecording::recover(), start);
    EXPECT_EQ(
        TestLibrary::sqlite3("SELECT title, createdTimestamp FROM recordings"), start + "|1699999999.855");

    // The audio of a save that ended between its row and its file, which the first launch could
    // not file under the row: the next one still finds that row, and stores no second one.
    library.exec("DELETE FROM recordings");
    const qint64 last = library.insert({ .title = "Last",
        .folder = "",
        .timestamp = kLastWrite.toSecsSinceEpoch() + 0.5,
        .audioLength = kLength });
    const QString own = TestLibrary::audioPath(last);
    const QString aside = Paths::recordingsDirectory() + QStringLiteral("/unfiled-%1.caf").arg(last);
    QFile::remove(own);
    leaveTemporaryFile(recording(false));
    // Dangling links where the audio would go: nothing can be renamed onto them.
    for (const QString& path : { own, aside })
        ASSERT_TRUE(QFile::link(Paths::home() + "/gone/x.caf", path));
    EXPECT_EQ(InterruptedRecording::recover(), std::nullopt);
    UnfiledRecording::forget();
    for (const QString& path : { own, aside })
        ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(InterruptedRecording::recover(), std::nullopt);
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "1");
    EXPECT_EQ(readFile(own), recording(true));
}

// A run that stored the waiting audio's row and ended before noting the row's id: the next filing
// takes that row rather than storing a second one and leaving the first without audio.
TEST_F(InterruptedRecordingTest, TheRowOfARunThatEndedBeforeNotingItTakesTheWaitingAudio)
{
    RecordingRowWriter::Row kept;
    kept.title = "Kept";
    kept.folder = "";
    kept.date = kLastWrite.addMSecs(750); // the defaults file keeps whole seconds of it
    kept.audioLength = kLength;

    struct Case {
        const char* name;
        QString storedTitle;   // of the row the ended run stored
        bool storedHasAudio;
        QString filedAs;       // the row that gets the audio
        QString rows;
    };
    const Case cases[] = {
        { "its own row", "Kept", false, "1", "1|Kept" },
        { "another recording's row", "Other", false, "2", "1|Other 2|Kept" },
        { "a row that has audio", "Kept", true, "2", "1|Kept 2|Kept" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        TestLibrary caseLibrary;
        const QByteArray audio = recording(true);
        leaveTemporaryFile(audio);
        UnfiledRecording::keepWithoutRow(kept);
        RecordingRowWriter::Row stored = kept;
        stored.title = c.storedTitle;
        ASSERT_EQ(RecordingRowWriter::insert(stored, "%d %s"), 1);
        if (c.storedHasAudio)
            writeFile(TestLibrary::audioPath(1), "earlier");

        UserDefaults::resetStandardUserDefaults();
        EXPECT_TRUE(UnfiledRecording::file());
        EXPECT_EQ(TestLibrary::sqlite3(
                      "SELECT group_concat(recid || '|' || title, ' ') FROM (SELECT * FROM recordings ORDER BY recid)"), c.rows);
        EXPECT_EQ(readFile(TestLibrary::audioPath(c.filedAs.toLongLong())), audio);
        if (c.storedHasAudio) {
            EXPECT_EQ(readFile(TestLibrary::audioPath(1)), "earlier");
        }
        EXPECT_FALSE(UnfiledRecording::isWaiting());
    }
}
