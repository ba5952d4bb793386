// Recordings made with the synthetic microphone at full pace (MURMUR_AUDIO_PACE=full): hours of
// audio in seconds, with the engine's clock on the same simulated time.

#include "CodecTestSupport.h"
#include "EngineTestSupport.h"
#include "Eventually.h"
#include "TestLibrary.h"

#include "audio/PLMediaHome.h"
#include "codec/AiffcFile.h"
#include "recording/RecordingRowWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using enginetest::EngineTest;
using enginetest::NotificationLog;

namespace {

constexpr double kPacketSeconds = 64 / 44100.0;

// The process's resident memory, in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

double ffprobeDuration(const QString& path)
{
    const codectest::ToolRun run
        = codectest::runTool("ffprobe", { "-v", "error", "-show_format", "-of", "json", path });
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    const QJsonObject probe = QJsonDocument::fromJson(run.output).object();
    return probe["format"]["duration"].toString().toDouble();
}

class FullPaceTest : public EngineTest {
protected:
    FullPaceTest()
    {
        PLMediaHome::setTimeSource({}); // the engine's own clock, which follows the simulated time
        qputenv("MURMUR_AUDIO_INPUT", "tone:440");
        qputenv("MURMUR_AUDIO_PACE", "full");
    }
    ~FullPaceTest() override
    {
        qunsetenv("MURMUR_AUDIO_INPUT");
        qunsetenv("MURMUR_AUDIO_PACE");
        PLMediaHome::setLargestRecording(0);
    }

    // Serves the event loop until the recording clock reaches that many seconds.
    bool recordUntil(double seconds)
    {
        return QTest::qWaitFor([&] { return engine.getElapsedTimeForRecording() >= seconds; }, 120000);
    }

    const QString path = recordingPath();
    PLMediaHome engine;
};

} // namespace

TEST_F(FullPaceTest, AnHourKeepsTheFileTheClockAndTheLengthInStepInFlatMemory)
{
    engine.startRecording(path);
    ASSERT_TRUE(recordUntil(600));
    const long residentAfterTenMinutes = residentKb();
    ASSERT_TRUE(recordUntil(1800));
    engine.pauseSystem();
    const double atThePause = engine.getElapsedTimeForRecording();
    EXPECT_EQ(engine.getElapsedTimeForRecording(), atThePause) << "simulated time stands still in a pause";
    engine.startRecording(path);
    ASSERT_TRUE(recordUntil(3600));
    const long residentAfterAnHour = residentKb();
    engine.stopRecording();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    // The file's last packet is completed with silence, so it may be up to a packet longer.
    const double clock = engine.getElapsedTimeForRecording();
    const double file = AiffcFile::open(path)->estimatedDuration();
    EXPECT_GE(file, clock);
    EXPECT_LT(file - clock, kPacketSeconds);
    EXPECT_EQ(engine.getAudioLengthForFile(path), file) << "the length a saved recording's row stores";
    EXPECT_NEAR(ffprobeDuration(path), file, 0.001);
    // The row of the saved recording, with the length that the new-recording screen gives it.
    TestLibrary library;
    RecordingRowWriter::Row row;
    row.title = QStringLiteral("An hour");
    row.date = QDateTime::currentDateTime();
    row.audioLength = engine.getAudioLengthForFile(path);
    const int recid = RecordingRowWriter::insert(row, "%d %s");
    ASSERT_NE(recid, -1);
    EXPECT_NEAR(TestLibrary::sqlite3(QStringLiteral("SELECT audio_length FROM recordings WHERE recid = %1").arg(recid))
                    .toDouble(),
        file, 1e-9);
    EXPECT_LT(residentAfterAnHour - residentAfterTenMinutes, 4096) << "kB more after fifty minutes more";
}

TEST_F(FullPaceTest, ARecordingItsFileCannotHoldIsStoppedAndKeptWithAMessage)
{
    // Not a whole number of buffers: the last one is cut.
    constexpr uint64_t kLargest = 100 * 68 + 17;
    PLMediaHome::setLargestRecording(kLargest);
    NotificationLog posted({ "RecordingInterrupted", kAlertRequestNotification });
    engine.startRecording(path);
    ASSERT_EVENTUALLY(CurrentState == kEngineIdle, 60000);
    ASSERT_EVENTUALLY_EQ(posted.count(kAlertRequestNotification), 1, 5000);

    EXPECT_EQ(posted.names(), (QStringList { "RecordingInterrupted", kAlertRequestNotification }));
    EXPECT_EQ(posted.statesAtPost().front(), kEngineRecording);
    const QVariantMap alert = posted.notifications().back().userInfo;
    EXPECT_EQ(alert.value("title"), "Recording Stopped");
    EXPECT_EQ(alert.value("message"),
        "This recording has reached the largest size an audio file can hold, "
        "about 50 hours, and was stopped. Everything recorded is kept.");
    EXPECT_EQ(alert.value("cancelButtonTitle"), "OK");
    EXPECT_EQ(log.lines(), QStringList { "Recording stopped: its file can hold no more than 6817 packets" });

    const qint64 size = QFileInfo(path).size();
    EXPECT_EQ(AiffcFile::open(path)->packetCount(), kLargest)
        << "every packet that fits, the header finished";
    EXPECT_EQ(size, 78 + qint64(kLargest) * 34);
    EXPECT_NEAR(ffprobeDuration(path), kLargest * kPacketSeconds, 0.001);
    EXPECT_EQ(codectest::readFile(path).size(), kLargest * 64);
}
