/*
 * Records from a microphone fed by hand and checks the packets written, the clock, the
 * notifications and the log. Feeding exact numbers of frames makes packet counts predictable, and
 * the finished file is compared with the codec's encoding of the same samples in one go. A
 * recording goes from startRecording through any pauses, each ended by another startRecording with
 * the same path, to stopRecording, which finishes the file. Interruptions and alerts arrive
 * through the event loop, so the tests let it run before they look at what was posted. The first
 * test takes a generated tone instead, and ffmpeg and ffprobe judge the result.
 */
#include "AudioTestDevices.h"
#include "CodecTestSupport.h"
#include "EngineTestSupport.h"
#include "Eventually.h"

#include "codec/AiffcFile.h"
#include "audio/PLMediaHome.h"
#include "platform/AudioSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using audiotest::ManualInputDevice;
using enginetest::EngineTest;
using enginetest::ffmpegDecode;
using enginetest::NotificationLog;

namespace {

constexpr size_t kBufferFrames = 68 * kIma4FramesPerPacket; // one input buffer: 4352 frames

// The range must lie within the samples; nothing checks it.
std::vector<int16_t> slice(const std::vector<int16_t>& samples, size_t from, size_t count)
{
    return {samples.begin() + long(from), samples.begin() + long(from + count)};
}

// A failed run is reported but does not end the test: the object is then empty or partial, and
// lookups in it give 0 or an empty string, so the caller's expectations fail as well.
QJsonObject ffprobe(const QString& path)
{
    const codectest::ToolRun run = codectest::runTool(
        "ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    return QJsonDocument::fromJson(run.output).object();
}

class RecordingTest : public EngineTest
{
protected:
    // Declared before the engine, so that it is there when the engine is built and still there
    // when the engine is destroyed.
    ManualInputDevice microphone;
    PLMediaHome engine;
};

} // namespace

TEST_F(EngineTest, AToneRecordedFromTheFileBackendIsIma4InAiffAsFfmpegReadsIt)
{
    // The plain fixture has no hand-fed microphone, so the input is chosen by this variable, set
    // before the engine is made.
    qputenv("MURMUR_AUDIO_INPUT", "tone:440");
    PLMediaHome engine;
    const QString path = recordingPath();
    engine.startRecording(path);
    const AudioStreamBasicDescription& format = engine.recordState().dataFormat;
    EXPECT_EQ(format.mSampleRate, 44100.0);
    EXPECT_EQ(format.mFormatID, kAudioFormatAppleIMA4);
    EXPECT_EQ(format.mBytesPerPacket, 34u);
    EXPECT_EQ(format.mFramesPerPacket, 64u);
    // Zero because the format is compressed: 34 bytes hold 64 frames, and a single frame has no
    // size of its own.
    EXPECT_EQ(format.mBytesPerFrame, 0u);
    EXPECT_EQ(format.mChannelsPerFrame, 1u);
    // One buffer takes 68 packets of 34 bytes, 2312 bytes.
    for (AudioQueueBuffer* buffer : engine.recordState().buffers)
        EXPECT_EQ(buffer->mAudioDataBytesCapacity, 2312u);
    // Five buffers, 340 packets, are about 0.49 s of sound, enough for the tone's level and pitch
    // to be measured.
    ASSERT_EVENTUALLY(engine.recordState().currentPacket >= 5 * 68, 5000);
    engine.stopRecording();
    qunsetenv("MURMUR_AUDIO_INPUT");
    EXPECT_EQ(CurrentState, kEngineIdle);

    const double packets = double(AiffcFile::open(path)->packetCount());
    EXPECT_GE(packets, 5 * 68);
    const QJsonObject probe = ffprobe(path);
    const QJsonObject stream = probe["streams"][0].toObject();
    EXPECT_EQ(probe["format"]["format_name"].toString(), "aiff");
    EXPECT_EQ(stream["codec_name"].toString(), "adpcm_ima_qt");
    EXPECT_EQ(stream["channels"].toInt(), 1);
    EXPECT_EQ(stream["sample_rate"].toString(), "44100");
    EXPECT_NEAR(probe["format"]["duration"].toString().toDouble(), packets * 64 / 44100, 0.001);

    const std::vector<int16_t> ours = codectest::readFile(path);
    // Equal sample for sample, not merely close: both decoders must follow the format in the same
    // way.
    EXPECT_EQ(ffmpegDecode(path), ours);
    // A half-scale sine: RMS 0.354 of full scale, and 880 zero crossings a second. The last
    // packet is left out: it was completed with silence.
    const size_t toned = ours.size() - kIma4FramesPerPacket;
    double sumOfSquares = 0;
    int crossings = 0;
    // Begins at 1 because each sample is compared with the one before it; a change of sign counts
    // as one crossing, and a 440 Hz tone has two in each period.
    for (size_t i = 1; i < toned; ++i) {
        sumOfSquares += double(ours[i]) * ours[i];
        crossings += (ours[i - 1] < 0) != (ours[i] < 0);
    }
    EXPECT_NEAR(std::sqrt(sumOfSquares / double(toned)) / 32768, 0.354, 0.01);
    EXPECT_NEAR(crossings / (double(toned) / 44100), 880, 10);
}

TEST_F(RecordingTest, PauseAndResumeLoseNothingHeardMakeOneStreamAndTheClockLeavesThePausesOut)
{
    const QString path = recordingPath();
    // Segments that end neither on a buffer's edge nor on a packet's.
    const size_t first = 2 * kBufferFrames + 1000, second = kBufferFrames + 37, third = 3000;
    // 9704, 4389 and 3000 frames, 17093 in all. The first leaves 40 frames over after 151 packets,
    // the second brings the total to 220 packets and 13 frames, and the third to 267 packets and 5
    // frames, which makes 268 once the last is completed.
    const std::vector<int16_t> heard = codectest::speechLike(first + second + third);

    engine.startRecording(path);
    EXPECT_EQ(mStartTime, 1000.0);
    EXPECT_EQ(pauseTime, 0.0);
    ASSERT_TRUE(microphone.feed(slice(heard, 0, first)));
    clock = 1010;
    EXPECT_EQ(engine.getElapsedTimeForRecording(), 10.0);
    engine.pauseSystem();
    EXPECT_EQ(CurrentState, kEngineRecordingPaused);
    EXPECT_EQ(engine.currentRecordingPacketPosition(), 151)
        << "every whole packet heard, the part buffer too";
    EXPECT_EQ(pauseTime, 1010.0);

    clock = 1030;
    engine.startRecording(path);
    EXPECT_EQ(CurrentState, kEngineRecording);
    // Resuming goes on at the packet where the pause left off; starting at 0 would write over what
    // was recorded.
    EXPECT_EQ(engine.recordState().currentPacket, 151);
    ASSERT_TRUE(microphone.feed(slice(heard, first, second)));
    clock = 1040;
    // The pause from 1010 to 1030 moved the start time from 1000 to 1020, so 1040 reads as 20 s.
    EXPECT_EQ(engine.getElapsedTimeForRecording(), 20.0);
    clock = 1045;
    engine.pauseSystemFromInterupt();
    // The elapsed time logged is the one worked out when it was last asked for, at 1040, not the
    // 25 s that the clock has reached by now.
    EXPECT_TRUE(log.contains("start time 1020 elapsed time 20.000000"));
    EXPECT_EQ(engine.currentRecordingPacketPosition(), 220);
    clock = 1100;
    engine.startRecording(path);
    ASSERT_TRUE(microphone.feed(slice(heard, first + second, third)));
    clock = 1110;
    // The second pause, 1045 to 1100, moves the start time on by 55 s to 1075, and 1110 - 1075 =
    // 35.
    EXPECT_EQ(engine.getElapsedTimeForRecording(), 35.0) << "each pause counted once";
    engine.stopRecording();

    // The frames short of a packet at each pause go on into the next packet, and the encoder
    // with them: the file is what one recording of it all, without pauses, would be, its last
    // 5 frames completed with silence.
    EXPECT_EQ(enginetest::packetBytes(path), codectest::encode(heard));
    EXPECT_EQ(AiffcFile::open(path)->packetCount(), 268u);
    EXPECT_EQ(ffmpegDecode(path), codectest::readFile(path));
}

TEST_F(RecordingTest, StoppingWritesThePartBufferAndFinishesTheFile)
{
    const QString path = recordingPath();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the new recording's 79 packets, 2686 bytes, so the old file cannot be
    // covered merely by writing over its beginning.
    old.write(QByteArray(100000, 'x'));
    old.close();

    // One buffer of 68 packets, then 10 whole packets and 20 frames that never fill a second
    // buffer: only stopping can bring these to the file.
    const std::vector<int16_t> heard = codectest::speechLike(kBufferFrames + 10 * 64 + 20);
    engine.startRecording(path);
    EXPECT_TRUE(AudioSession::shared().isActive());
    EXPECT_EQ(AudioSession::shared().category(), AudioSession::kCategoryRecordAudio);
    ASSERT_TRUE(microphone.feed(heard));
    engine.stopRecording();
    EXPECT_EQ(CurrentState, kEngineIdle);
    EXPECT_FALSE(AudioSession::shared().isActive());
    EXPECT_EQ(pauseTime, 0.0);
    // Each step of stopping that fails logs a line, so an empty log means that all of them went
    // through.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    // The file that was there is replaced; the 20 frames short of a packet are completed with
    // silence.
    EXPECT_EQ(enginetest::packetBytes(path), codectest::encode(heard));
    EXPECT_EQ(AiffcFile::open(path)->packetCount(), 79u);
}

TEST_F(RecordingTest, PauseChangesNothingUnlessRecording)
{
    engine.pauseSystem();
    EXPECT_EQ(CurrentState, kEngineIdle);
    EXPECT_EQ(pauseTime, 0.0);

    engine.startRecording(recordingPath());
    clock = 1005;
    engine.pauseSystem();
    clock = 1009;
    // The second pause must not move the pause time to 1009: on resuming, the four seconds since
    // the first would then count as recorded.
    engine.pauseSystem();
    EXPECT_EQ(CurrentState, kEngineRecordingPaused);
    EXPECT_EQ(pauseTime, 1005.0);
    engine.stopRecording();
}

TEST_F(RecordingTest, InterruptionsPostOnlyInTheStatesThatCanAnswerThem)
{
    // Only two pairs of state and event post anything: a beginning while recording and an end
    // while paused. In the other four a null stands for no notification and no log line.
    const struct {
        const char* name;
        int32_t state;
        uint32_t interruption;
        const char* posted;
        const char* logged;
    } cases[] = {
        {"begins while recording", kEngineRecording, AudioSession::kBeginInterruption, "RecordingInterrupted", "Incomming Call"},
        {"ends while paused", kEngineRecordingPaused, AudioSession::kEndInterruption, "RecordingResumed", "Incomming Call Declined"},
        {"begins while idle", kEngineIdle, AudioSession::kBeginInterruption, nullptr, nullptr},
        {"begins while paused", kEngineRecordingPaused, AudioSession::kBeginInterruption, nullptr, nullptr},
        {"ends while recording", kEngineRecording, AudioSession::kEndInterruption, nullptr, nullptr},
        {"ends while idle", kEngineIdle, AudioSession::kEndInterruption, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the session, as the device watch reports them; the listener runs later. An end
        // needs an interruption under way: it began while idle, which posts nothing.
        if (c.interruption == AudioSession::kEndInterruption) {
            AudioSession::shared().beginInterruption();
            // The listener has to run now, while the state is still idle. Left until after the
            // start below, it would find a recording and post.
            QCoreApplication::processEvents();
        }
        if (c.state != kEngineIdle)
            engine.startRecording(recordingPath());
        if (c.state == kEngineRecordingPaused)
            engine.pauseSystem();
        QCoreApplication::processEvents(); // a recording started while interrupted hears of it again
        // Drops what the preparation logged, so that only the event under test is compared.
        log.clear();
        {
            // Made after the preparation and gone before the clean-up, so it hears of this one
            // event only.
            NotificationLog posted({"RecordingInterrupted", "RecordingResumed"});
            if (c.interruption == AudioSession::kBeginInterruption)
                AudioSession::shared().beginInterruption();
            else
                AudioSession::shared().endInterruption();
            QCoreApplication::processEvents();
            EXPECT_EQ(posted.names(), c.posted ? QStringList{c.posted} : QStringList{});
            EXPECT_EQ(log.lines(), c.logged ? QStringList{c.logged} : QStringList{});
            EXPECT_EQ(CurrentState, c.state) << "the listener itself neither pauses nor resumes";
        }
        if (c.state != kEngineIdle)
            engine.stopRecording(); // deactivating the session ends any interruption
        // The idle cases have no recording whose stop would end the interruption, so it is ended
        // here, and its listener is run before the next case changes the state.
        AudioSession::shared().endInterruption();
        QCoreApplication::processEvents();
    }
}

TEST_F(RecordingTest, RecordingWhileTheMicrophoneIsGoneIsInterruptedAgainUntilItIsBack)
{
    // The screen's part: an interruption pauses.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RecordingInterrupted"),
        [this](const Notification&) { engine.pauseSystemFromInterupt(); });
    const QString path = recordingPath();
    // The first two cases resume a recording that was interrupted; the third meets the dead
    // microphone at its very start. All three must end up paused, with an interruption posted for
    // the attempt.
    const struct {
        const char* name;
        bool interruptedBefore;
        bool opens;
    } cases[] = {
        { "resumed while the microphone is still silent", true, true },
        { "resumed while the microphone cannot be opened", true, false },
        { "a new recording whose microphone cannot be opened", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationLog posted({ "RecordingInterrupted", "RecordingResumed" });
        // Grows with each step and is compared as a whole, so a notification too many or out of
        // order fails at the step where it came.
        QStringList expected;
        if (c.interruptedBefore) {
            engine.startRecording(path);
            ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 100)));
            AudioSession::shared().beginInterruption();
            expected << "RecordingInterrupted";
            ASSERT_EVENTUALLY_EQ(posted.names(), expected, 5000);
        }
        microphone.setOpens(c.opens);
        engine.startRecording(path);
        // The start itself counts as recording; the interruption is only posted once the event
        // loop runs, and the observer above then pauses.
        EXPECT_EQ(CurrentState, kEngineRecording);
        expected << "RecordingInterrupted";
        ASSERT_EVENTUALLY_EQ(posted.names(), expected, 5000);
        EXPECT_EQ(CurrentState, kEngineRecordingPaused) << "the recording shows as paused";

        // Only audio delivered again ends it, and the user may go on.
        microphone.setOpens(true);
        AudioSession::shared().endInterruption();
        expected << "RecordingResumed";
        ASSERT_EVENTUALLY_EQ(posted.names(), expected, 5000);
        engine.startRecording(path);
        ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 100)));
        QCoreApplication::processEvents();
        // With audio arriving again, this start brings no further interruption.
        EXPECT_EQ(posted.names(), expected);
        // The buffer recorded before the interruption is kept and the new one follows it, 68 + 68
        // = 136; the failed attempts between them add nothing.
        EXPECT_EQ(engine.recordState().currentPacket, c.interruptedBefore ? 136 : 68);
        engine.stopRecording();
    }
    // The observer's function holds this test object and must not stay registered after it is
    // gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(RecordingTest, AFileThatCouldNotBeCreatedAlertsOncePerRecordingAndLogsEveryBuffer)
{
    // The folder does not exist, so creating the file fails, yet the recording starts and takes
    // buffers, and each write reports the error.
    const QString path = home.path() + "/no such folder/temp_recording.caf";
    NotificationLog alerts({kAlertRequestNotification});
    engine.startRecording(path);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 100)));
    engine.pauseSystem();
    engine.startRecording(path);
    ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 100)));
    QCoreApplication::processEvents();

    // Three buffers before the pause and one after it, each logged.
    EXPECT_EQ(log.count("Input Callback: AudioFileWritePackets: Error: -43"), 4);
    EXPECT_EQ(engine.recordState().currentPacket, 0) << "a failed write does not advance";
    // Still a single alert after four failures: resuming belongs to the same recording and does
    // not allow another.
    ASSERT_EQ(alerts.notifications().size(), size_t(1));
    const QVariantMap alert = alerts.notifications().front().userInfo;
    EXPECT_EQ(alert.value("title"), "Error");
    EXPECT_EQ(alert.value("message"), "An error occured during recording -43");
    EXPECT_EQ(alert.value("cancelButtonTitle"), "OK");

    engine.stopRecording();
    EXPECT_TRUE(log.contains("Couldn't close file"));
    engine.startRecording(path);
    ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 100)));
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.notifications().size(), size_t(2)) << "a new recording alerts again";
    engine.stopRecording();
}

TEST_F(RecordingTest, StoppingWithoutARecordingLogsEveryStepAndEndsIdle)
{
    // Made active beforehand, so that finding it inactive at the end shows that stopping got that
    // far.
    AudioSession::shared().setActive(true);
    engine.stopRecording();
    // With neither queue nor file every step fails, but none cuts the stop short: the state and
    // the session are still put right.
    EXPECT_EQ(log.lines(), (QStringList{"Couldn't flush queue from recording", "Couldn't stop queue",
                                        "Couldn't dispose queue", "Couldn't close file"}));
    EXPECT_EQ(CurrentState, kEngineIdle);
    EXPECT_FALSE(AudioSession::shared().isActive());
}

TEST_F(RecordingTest, LevelsAreTheRmsAndPeakOfTheLastBufferLinear)
{
    // Neither value is a possible level, so the 0 read below must have been written by the call.
    float average = -1, peak = -1;
    engine.getAudioLevels(&average, &peak, true);
    EXPECT_EQ(average, 0.0f) << "no reading before metering";

    engine.startRecording(recordingPath());
    engine.enableLevelMetering(true);
    ASSERT_EQ(engine.audioLevels().size(), size_t(1));
    std::vector<int16_t> spiky(kBufferFrames, 0);
    // A single sample of 16384 gives a peak of 0.5, while the RMS over 4352 frames is only 0.5 /
    // sqrt(4352), about 0.0076. That sets the two measures clearly apart.
    spiky[100] = 16384;
    // Constant at -8192, so RMS and peak are both 8192 / 32768 = 0.25; the negative sign shows
    // that the peak goes by magnitude.
    ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, -8192)));
    engine.getAudioLevels(&average, &peak, true);
    EXPECT_FLOAT_EQ(average, 0.25f);
    EXPECT_FLOAT_EQ(peak, 0.25f);
    ASSERT_TRUE(microphone.feed(spiky));
    engine.getAudioLevels(&average, &peak, true);
    // Nothing of the louder buffer before remains in the average: each reading covers the last
    // buffer alone.
    EXPECT_NEAR(average, 0.5 / std::sqrt(double(kBufferFrames)), 1e-6);
    EXPECT_FLOAT_EQ(peak, 0.5f);
    engine.stopRecording();
    EXPECT_TRUE(log.lines().isEmpty());

    // Metering of the output queue reports its failures; there is no playback.
    engine.enableLevelMetering(false);
    // The failed reading leaves the caller's variables alone, so the average must still be the
    // spiky buffer's.
    engine.getAudioLevels(&average, &peak, false);
    EXPECT_EQ(log.lines(), (QStringList{"Error setting property level metering -2100", "Error obtaining audio level -2100"}));
    EXPECT_NEAR(average, 0.5 / std::sqrt(double(kBufferFrames)), 1e-6) << "the last values read";
}
