// The engine on the desktop's devices, through a PulseAudio server (scripts/with-services starts
// one). Each test makes a null sink of its own, and a microphone from the sink's monitor, so that
// tests running side by side do not hear each other.

#include "CodecTestSupport.h"
#include "EngineTestSupport.h"
#include "Eventually.h"

#include "codec/AiffcFile.h"
#include "audio/PLMediaHome.h"
#include "platform/QtAudioInput.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <functional>

using enginetest::EngineTest;
using enginetest::NotificationLog;

namespace {

// With ok given, the caller decides about a failure; without it a failure fails the test. For
// load-module the returned text is the module's number, which unload-module takes later.
QString pactl(const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start("pactl", arguments);
    const bool finished = process.waitForStarted() && process.waitForFinished(10000);
    const bool succeeded = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = succeeded;
    else
        EXPECT_TRUE(succeeded) << "pactl " << arguments.join(' ').toStdString() << ": "
                               << process.readAllStandardError().constData();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The loudest tenth of a second, as RMS from 0 to 1.
double loudestRms(const std::vector<int16_t>& samples)
{
    double loudest = 0;
    // 4410 samples are a tenth of a second at 44100 Hz. Windows do not overlap, a shorter rest at
    // the end is left out, and fewer than 4410 samples give 0. Taking the loudest window keeps
    // silence before or after the sound from lowering the result.
    for (size_t start = 0; start + 4410 <= samples.size(); start += 4410) {
        double sum = 0;
        for (size_t i = start; i < start + 4410; ++i)
            sum += double(samples[i]) * samples[i];
        loudest = std::max(loudest, std::sqrt(sum / 4410) / 32768);
    }
    return loudest;
}

class DeviceTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // TearDown runs after a skip too, which is why it checks that each module was loaded.
        if (qEnvironmentVariable("MURMUR_SERVICES") != "1")
            GTEST_SKIP() << "needs the sound server of scripts/with-services";
        // The process id separates test processes running side by side, the serial number the
        // tests within one.
        static int serial = 0;
        sink = QStringLiteral("murmur_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        microphone = sink + "_mic";
        bool ok = false;
        sinkModule = pactl({"load-module", "module-null-sink", "sink_name=" + sink, "rate=44100"}, &ok);
        ASSERT_TRUE(ok) << "the sound server does not work";
        loadMicrophone();
        // The device variables have to be in place before the engine is made below, and the sink
        // and microphone they name exist by then.
        qputenv("MURMUR_AUDIO_DEVICE_IN", microphone.toUtf8());
        qputenv("MURMUR_AUDIO_DEVICE_OUT", sink.toUtf8());
        qunsetenv("MURMUR_AUDIO_INPUT");
        qunsetenv("MURMUR_AUDIO_OUTPUT");
        engine = std::make_unique<PLMediaHome>();
    }

    void TearDown() override
    {
        // The engine goes first, while its devices still exist.
        engine.reset();
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished();
        }
        qunsetenv("MURMUR_AUDIO_DEVICE_IN");
        qunsetenv("MURMUR_AUDIO_DEVICE_OUT");
        // Passing ok keeps a failed unload from failing the test.
        bool ok;
        // The microphone is unloaded before the sink whose monitor it reads. Its number is empty
        // when loading never got that far or a test has already removed it.
        if (!micModule.isEmpty())
            pactl({"unload-module", micModule}, &ok);
        if (!sinkModule.isEmpty())
            pactl({"unload-module", sinkModule}, &ok);
    }

    void loadMicrophone()
    {
        micModule = pactl({"load-module", "module-remap-source", "master=" + sink + ".monitor",
                           "source_name=" + microphone});
        // pactl returning does not mean that Qt lists the new source yet, so wait until it can be
        // found by name.
        ASSERT_EVENTUALLY(!QtAudioInput::findDevice(microphone.toUtf8()).isNull(), 5000);
    }

    void playToneIntoTheSink()
    {
        const QString wav = recordingPath("tone.wav");
        // The tone lasts thirty seconds, longer than the 20 seconds the recording test waits at
        // most.
        const codectest::ToolRun sox = codectest::runTool(
            "sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "30", "sine", "440", "vol", "0.5"});
        ASSERT_EQ(sox.exitCode, 0) << sox.errors.constData();
        player.start("paplay", {"--device=" + sink, "--latency-msec=20", wav});
        ASSERT_TRUE(player.waitForStarted());
    }

    QString sink, microphone, sinkModule, micModule;
    QProcess player;
    std::unique_ptr<PLMediaHome> engine;
};

} // namespace

TEST_F(DeviceTest, AToneInTheSinkIsRecordedFromItsMonitor)
{
    playToneIntoTheSink();
    const QString path = recordingPath();
    engine->startRecording(path);
    // 20 * 68 packets of 64 samples are 87040 samples, about two seconds at 44100 Hz.
    ASSERT_EVENTUALLY(engine->recordState().currentPacket >= 20 * 68, 20000);
    engine->stopRecording();

    EXPECT_GE(AiffcFile::open(path)->packetCount(), 20u * 68);
    EXPECT_GT(loudestRms(enginetest::ffmpegDecode(path)), 0.2) << "a half-scale tone has an RMS of 0.35";
}

TEST_F(DeviceTest, PlaybackIntoTheSinkRunsToItsEnd)
{
    QProcess monitor;
    // Started before playback, since a monitor delivers only what passes while it is being read.
    monitor.start("parec", {"--device=" + sink + ".monitor", "--raw", "--format=s16le", "--channels=1",
                            "--rate=44100", "--latency-msec=20"});
    ASSERT_TRUE(monitor.waitForStarted());
    const QString path = recordingPath("1.caf");
    codectest::writeFile(path, codectest::tone(440, 0.5, 44100));
    NotificationLog ended({"EndOfVoice"});

    engine->movePlaybackToPercentage(0.0f, path);
    EXPECT_EQ(CurrentState, kEnginePlaying);
    ASSERT_EVENTUALLY_EQ(ended.count("EndOfVoice"), 1, 20000);
    // The engine has to be idle before it posts the end, not after.
    EXPECT_EQ(ended.statesAtPost(), std::vector<int32_t>{kEngineIdle});

    monitor.kill();
    monitor.waitForFinished();
    EXPECT_GT(loudestRms(codectest::samplesFromS16le(monitor.readAllStandardOutput())), 0.2);
}

TEST_F(DeviceTest, LosingOrSuspendingTheMicrophoneInterruptsUntilItIsBack)
{
    const struct {
        const char* name;
        std::function<void()> lose;
        std::function<void()> giveBack;
    } cases[] = {
        {"removed",
         [this] {
             pactl({"unload-module", micModule});
             // Cleared so that TearDown does not unload the module a second time.
             micModule.clear();
         },
         [this] { loadMicrophone(); }},
        {"suspended", [this] { pactl({"suspend-source", microphone, "1"}); },
         [this] { pactl({"suspend-source", microphone, "0"}); }},
    };
    // The screen's part: an interruption pauses.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RecordingInterrupted"),
        [this](const Notification&) { engine->pauseSystemFromInterupt(); });
    // Both ways of losing the microphone must run the same course: interrupted and paused,
    // interrupted again when tried while it is gone, then resumed on its return.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationLog posted({"RecordingInterrupted", "RecordingResumed"});
        const QString path = recordingPath();
        engine->startRecording(path);
        ASSERT_EVENTUALLY(engine->recordState().currentPacket > 0, 20000);

        c.lose();
        ASSERT_EVENTUALLY_EQ(posted.names(), QStringList { "RecordingInterrupted" }, 15000);
        EXPECT_EQ(log.count("Incomming Call"), 1);
        EXPECT_EQ(CurrentState, kEngineRecordingPaused);

        // Going on while it is still gone records nothing: the recording is paused again.
        engine->startRecording(path);
        ASSERT_EVENTUALLY_EQ(
            posted.names(), (QStringList { "RecordingInterrupted", "RecordingInterrupted" }), 5000);
        EXPECT_EQ(CurrentState, kEngineRecordingPaused);
        const int64_t paused = engine->recordState().currentPacket;

        c.giveBack();
        ASSERT_EVENTUALLY_EQ(posted.names(),
            (QStringList { "RecordingInterrupted", "RecordingInterrupted", "RecordingResumed" }), 20000);
        engine->startRecording(path); // the user chose to go on
        // More than 68 packets beyond the paused position show that sound arrives again after the
        // microphone came back.
        ASSERT_EVENTUALLY(engine->recordState().currentPacket > paused + 68, 20000);
        engine->stopRecording();
        // Emptied so that the next case again counts one "Incomming Call".
        log.clear();
    }
    // The observer uses this test's engine, so it must not outlive the test.
    NotificationCenter::defaultCenter().removeObserver(this);
}
