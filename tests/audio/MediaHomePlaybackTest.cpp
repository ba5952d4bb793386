/*
 * Plays short generated files through the engine into a capturing speaker and compares what was
 * heard with the codec's own decoding of the same file. A test writes or records its file first,
 * starts it with movePlaybackToPercentage or startPlaybackAtPacket, and waits for EndOfVoice
 * before it compares samples, since the reads go on after the start returns. Progress is measured
 * on the fixture's clock, which the tests set by hand, so it is independent of how fast the audio
 * is consumed. The last test does without the capturing speaker and plays to the null output.
 */
#include "AudioTestDevices.h"
#include "CodecTestSupport.h"
#include "EngineTestSupport.h"
#include "Eventually.h"

#include "codec/AiffcFile.h"
#include "audio/PLMediaHome.h"
#include "platform/AudioBackends.h"
#include "platform/AudioOutputBackend.h"
#include "platform/AudioQueue.h"
#include "platform/AudioSession.h"

#include <QFile>
#include <QTest>

using audiotest::CaptureOutputDevice;
using audiotest::ManualInputDevice;
using enginetest::EngineTest;
using enginetest::NotificationLog;

namespace {

constexpr size_t kBufferFrames = 68 * kIma4FramesPerPacket;

class PlaybackTest : public EngineTest
{
protected:
    // A finished file of that many packets of speech-like audio.
    QString writeFile(size_t packets, const QString& name = QStringLiteral("1.caf"))
    {
        const QString path = recordingPath(name);
        codectest::writeFile(path, codectest::speechLike(packets * kIma4FramesPerPacket));
        return path;
    }
    // What playback from that packet must sound like: the packets before it are cut off as bytes
    // and the rest goes to a fresh decode, so no decoder state carries over from the part skipped.
    // The packet must not lie beyond the file's end, as the erase is not checked.
    std::vector<int16_t> decodedFrom(const QString& path, size_t packet)
    {
        std::vector<uint8_t> bytes = enginetest::packetBytes(path);
        bytes.erase(bytes.begin(), bytes.begin() + long(packet * kIma4BytesPerPacket));
        return codectest::decode(bytes);
    }

    // Declared before the engine, so it is built first and destroyed last: the engine never
    // outlives the speaker it plays into.
    CaptureOutputDevice speaker;
    PLMediaHome engine;
    NotificationLog ended{{"EndOfVoice"}};
};

} // namespace

TEST_F(PlaybackTest, AFilePlaysToItsEndAndEndOfVoiceComesOnceAfterTheStateIsIdle)
{
    const QString path = writeFile(1000);
    engine.movePlaybackToPercentage(0.0f, path);
    EXPECT_EQ(CurrentState, kEnginePlaying);
    EXPECT_EQ(totalNumberPackets, 1000u);
    EXPECT_DOUBLE_EQ(engine.totalAudioSeconds(), 64000.0 / 44100);
    EXPECT_EQ(mStartTime, 1000.0) << "packet 0 starts the clock now";
    EXPECT_EQ(AudioSession::shared().category(), AudioSession::kCategoryMediaPlayback);
    EXPECT_TRUE(AudioSession::shared().isActive());
    // A pointer into the engine's live state, not a snapshot: the same pointer is read again after
    // the end to see where the reads stopped.
    const OutputQueueState* state = engine.getPlayState();
    EXPECT_EQ(state->numberOfPacketsToRead, 66u);
    EXPECT_TRUE(state->packetDescriptions.empty());
    for (AudioQueueBuffer* buffer : state->buffers)
        EXPECT_EQ(buffer->mAudioDataBytesCapacity, 16384u);

    ASSERT_EVENTUALLY_EQ(ended.count("EndOfVoice"), 1, 5000);
    // One entry, and idle: the state had already changed when the notification was posted, so an
    // observer may start something new at once.
    EXPECT_EQ(ended.statesAtPost(), std::vector<int32_t>{kEngineIdle});
    EXPECT_EQ(speaker.samples(), codectest::readFile(path));
    // 1000 = 15 x 66 + 10: the short read leaves 10, the next read finds none, the raw read the end.
    EXPECT_EQ(state->numberOfPacketsToRead, 0u);
    EXPECT_EQ(state->bytePosition, 34000u);
    EXPECT_EQ(log.lines(), QStringList{"Number of packets gone to zero in playback.."});
    EXPECT_FALSE(AudioSession::shared().isActive());
}

TEST_F(PlaybackTest, ScrubbingRestartsAtTheFractionsPacketAndTheClockSkipsThePause)
{
    const QString path = writeFile(1000);
    const double duration = 64000.0 / 44100;
    engine.movePlaybackToPercentage(0.0f, path);
    clock = 1000.5;
    // Half a second of 1.4512 s, a progress of about 0.345.
    EXPECT_FLOAT_EQ(engine.getCurrentPercentage(), float(0.5 / duration));
    EXPECT_DOUBLE_EQ(engine.elapsedTime(), 0.5);

    // The scrubber is touched, dragged to the middle, and let go ten seconds later.
    engine.stopPlaybackViaScrubber();
    EXPECT_EQ(CurrentState, kEngineIdle);
    EXPECT_EQ(pauseTime, 1000.5);
    clock = 1010.5;
    // The speaker keeps the samples of both playbacks, so the second one's are those after this
    // mark.
    const size_t before = speaker.samples().size();
    engine.movePlaybackToPercentage(0.5f, path);
    EXPECT_EQ(CurrentState, kEnginePlaying);
    // Exactly a half although the clock has moved ten seconds since the stop: the start time is
    // set anew from the packet, about 0.7256 s before now, and the time spent dragging is not
    // counted.
    EXPECT_FLOAT_EQ(engine.getCurrentPercentage(), 0.5f);
    clock = 1010.75;
    EXPECT_FLOAT_EQ(engine.getCurrentPercentage(), float((0.5 * duration + 0.25) / duration));

    ASSERT_EVENTUALLY_EQ(ended.count("EndOfVoice"), 1, 5000);
    const std::vector<int16_t> played = speaker.samples();
    EXPECT_EQ(std::vector<int16_t>(played.begin() + long(before), played.end()), decodedFrom(path, 500))
        << "packet 500, byte 17000, with the decoder reset";
    EXPECT_EQ(engine.getPlayState()->bytePosition, 34000u);
}

TEST_F(PlaybackTest, AFileNeverClosedPlaysItsRawBytesToTheEnd)
{
    // A recording paused is a file whose header was never finished: copy it as it is.
    ManualInputDevice microphone;
    const QString recording = recordingPath();
    const QString unfinished = recordingPath("2.caf");
    engine.startRecording(recording);
    // Eight whole buffers, 544 packets, leave no frames waiting for a packet to fill. The copy
    // made in the pause therefore holds all the audio that the finished recording will have.
    ASSERT_TRUE(microphone.feed(codectest::speechLike(8 * kBufferFrames)));
    engine.pauseSystem();
    ASSERT_TRUE(QFile::copy(recording, unfinished));
    engine.stopRecording();
    // Makes sure of the premise: the copy's header still tells of no packets, though their bytes
    // are there.
    ASSERT_EQ(AiffcFile::open(unfinished)->packetCount(), 0u);

    log.clear();
    engine.movePlaybackToPercentage(0.0f, unfinished);
    EXPECT_EQ(totalNumberPackets, 0u);
    ASSERT_EVENTUALLY_EQ(ended.count("EndOfVoice"), 1, 5000);
    EXPECT_EQ(ended.statesAtPost(), std::vector<int32_t>{kEngineIdle});
    EXPECT_EQ(speaker.samples(), codectest::readFile(recording));
    // 18496 bytes: two raw reads of at most 16384, and a third that finds the end.
    EXPECT_EQ(engine.getPlayState()->bytePosition, 8 * 68 * 34u);
    // Each of the three reads first asks for packets, gets none because the header counts none,
    // and logs it before turning to the raw bytes: 16384, then 2112, then nothing.
    EXPECT_EQ(log.count("Number of packets gone to zero in playback.."), 3);
}

TEST_F(PlaybackTest, PlayingOverAPausedRecordingFinishesItsFileFirst)
{
    ManualInputDevice microphone;
    const QString path = recordingPath();
    // 8734 frames are 136 packets and 30 frames over, so finishing the file adds a 137th packet,
    // completed with 34 frames of silence.
    const std::vector<int16_t> heard = codectest::speechLike(2 * kBufferFrames + 30);
    engine.startRecording(path);
    ASSERT_TRUE(microphone.feed(heard));
    engine.pauseSystem();

    engine.movePlaybackToPercentage(0.0f, path);
    EXPECT_EQ(totalNumberPackets, 137u)
        << "the header, and the last 30 frames, were written before the file was read";
    EXPECT_DOUBLE_EQ(engine.totalAudioSeconds(), 137 * 64 / 44100.0);
    ASSERT_EVENTUALLY_EQ(ended.count("EndOfVoice"), 1, 5000);
    EXPECT_EQ(speaker.samples(), codectest::decode(codectest::encode(heard)));

    // The paused recording is over: the next one starts afresh.
    engine.startRecording(path);
    // Zero and not 137: had the paused recording still been pending, this start would have resumed
    // it.
    EXPECT_EQ(engine.recordState().currentPacket, 0);
    ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 0)));
    engine.stopRecording();
    EXPECT_EQ(AiffcFile::open(path)->packetCount(), 68u);
}

TEST_F(PlaybackTest, StoppingDuringPlaybackPostsNoEndOfVoice)
{
    const QString path = writeFile(1000);
    engine.movePlaybackToPercentage(0.0f, path);
    engine.stopPlayback();
    EXPECT_EQ(CurrentState, kEngineIdle);
    EXPECT_FALSE(engine.getPlayState()->queue);
    EXPECT_FALSE(engine.getPlayState()->audioFile);
    // The message about no packets left is absent too, so the reads were stopped before they came
    // to the end of the file.
    EXPECT_TRUE(log.lines().isEmpty());

    // A second playback's end shows that the first, had it posted, would have done so by now.
    engine.movePlaybackToPercentage(0.0f, writeFile(10, "2.caf"));
    ASSERT_EVENTUALLY_EQ(ended.count("EndOfVoice"), 1, 5000);
    // Lets listener calls still under way finish, so that a late second notification would be
    // counted below.
    AudioQueue::waitForListenerCalls();
    EXPECT_EQ(ended.count("EndOfVoice"), 1);
}

TEST_F(PlaybackTest, FractionsOutsideZeroToOneDoNothing)
{
    const QString path = writeFile(100);
    // The start is included and the end is not: 1.0 would be the packet after the last. NaN needs
    // its own case because every ordered comparison with it is false, so a test for "below 0 or at
    // least 1" would let it pass.
    for (const float fraction : {1.0f, 1.5f, -0.01f, std::nanf("")}) {
        engine.movePlaybackToPercentage(fraction, path);
        EXPECT_EQ(CurrentState, kEngineIdle) << fraction;
        EXPECT_FALSE(engine.getPlayState()->queue);
    }
}

TEST_F(PlaybackTest, ProgressIsTheClockOverTheDurationClampedToZeroToOne)
{
    const QString path = writeFile(1000);
    // Starting sets the start time to 1000 and the duration; stopping leaves both in place, so the
    // cases below can move the clock with nothing playing.
    engine.movePlaybackToPercentage(0.0f, path);
    engine.stopPlayback();
    const double duration = engine.totalAudioSeconds();
    const struct {
        double at;
        float progress;
        double elapsed; // elapsedTime afterwards
    } cases[] = {
        {999.0, 0.0f, 0.0}, // before mStartTime: elapsedTime left as it was
        {1000.0, 0.0f, 0.0},
        {1000.0 + duration / 4, 0.25f, duration / 4},
        {1000.0 + duration * 3, 1.0f, duration * 3},
    };
    // The order of the cases matters: the first expects an elapsed time left untouched, which is 0
    // only while no later case has run.
    for (const auto& c : cases) {
        clock = c.at;
        // Progress is asked for first, since that call brings the elapsed time up to date. Only
        // progress is clamped: at three durations it is 1, while the elapsed time is about 4.354
        // s.
        EXPECT_FLOAT_EQ(engine.getCurrentPercentage(), c.progress) << c.at;
        EXPECT_NEAR(engine.elapsedTime(), c.elapsed, 1e-9) << c.at;
    }
}

TEST_F(PlaybackTest, AStartThatFailsEndsIdleWithTheSessionInactive)
{
    // An output that refuses to start, for the case where the file is good and only the device
    // fails.
    struct DeadSpeaker : AudioOutputBackend
    {
        bool start(int, int, PullFunction) override { return false; }
        void stop() override {}
        int64_t playedFrames() const override { return 0; }
    };
    const QString path = writeFile(100);
    QFile junk(recordingPath("junk.caf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not audio");
    junk.close();
    const struct {
        const char* name;
        QString path;
        bool deadSpeaker;
    } cases[] = {
        {"file missing", recordingPath("missing.caf"), false},
        {"not an audio file", junk.fileName(), false},
        {"device refuses", path, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.deadSpeaker)
            AudioBackends::setOutputFactory([] { return std::make_unique<DeadSpeaker>(); });
        engine.startPlaybackAtPacket(0, c.path);
        // Taken back straight after the start, so the refusing device serves this one case only.
        AudioBackends::setOutputFactory({});
        EXPECT_EQ(CurrentState, kEngineIdle);
        EXPECT_FALSE(AudioSession::shared().isActive());
        EXPECT_FALSE(engine.getPlayState()->audioFile);
    }
    EXPECT_EQ(ended.count("EndOfVoice"), 0);
}

TEST_F(PlaybackTest, AudioLengthIsTheEstimatedDurationAndResetsTheReadPosition)
{
    const QString path = writeFile(441);
    // A position left by earlier reading, packet 7 at byte 7 x 34 = 238, which the length query
    // must set back to the beginning.
    engine.getPlayState()->currentPacket = 7;
    engine.getPlayState()->bytePosition = 238;
    // 441 packets are 28224 frames, exactly 0.64 s.
    EXPECT_DOUBLE_EQ(engine.getAudioLengthForFile(path), 441 * 64 / 44100.0);
    EXPECT_EQ(engine.getPlayState()->currentPacket, 0);
    EXPECT_EQ(engine.getPlayState()->bytePosition, 0u);
    EXPECT_EQ(engine.getPlayState()->dataFormat.mFormatID, kAudioFormatAppleIMA4);
    EXPECT_EQ(engine.getAudioLengthForFile(recordingPath("missing.caf")), 0.0);
}

// Built on the plain fixture, because a PlaybackTest would bring its capturing speaker along.
TEST_F(EngineTest, TheSilentSinkPlaysInRealTimeToTheEnd)
{
    qputenv("MURMUR_AUDIO_OUTPUT", "null");
    PLMediaHome engine;
    NotificationLog ended({"EndOfVoice"});
    const QString path = recordingPath("1.caf");
    codectest::writeFile(path, codectest::tone(440, 0.5, 44100 / 4));
    engine.movePlaybackToPercentage(0.0f, path);
    engine.enableLevelMetering(false);
    float average = 0, peak = 0;
    // Polled until the tone is heard. The average checked afterwards comes from the same reading
    // as the peak that ended the wait; for a sine of half scale it is 0.5 / sqrt(2), about 0.354.
    const auto loud = [&] {
        engine.getAudioLevels(&average, &peak, false);
        return peak > 0.4f;
    };
    ASSERT_EVENTUALLY(loud(), 5000);
    EXPECT_NEAR(average, 0.354, 0.02);
    ASSERT_EVENTUALLY_EQ(ended.count("EndOfVoice"), 1, 5000);
    qunsetenv("MURMUR_AUDIO_OUTPUT");
    EXPECT_EQ(CurrentState, kEngineIdle);
}
