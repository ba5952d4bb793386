#include "AudioTestDevices.h"
#include "CodecTestSupport.h"
#include "Eventually.h"

#include "platform/AudioInputQueue.h"
#include "platform/AudioOutputQueue.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using audiotest::CaptureOutputDevice;
using audiotest::ManualInputDevice;

namespace {

constexpr uint32_t kBufferBytes = 68 * kIma4BytesPerPacket; // 2312, a tenth of a second
// Both constants count the same 68 packets of 34 bytes and 64 frames, so feeding kBufferFrames
// fills one buffer exactly.
constexpr size_t kBufferFrames = 68 * kIma4FramesPerPacket; // 4352

// What an input queue handed to its callback, which re-enqueues every buffer as the engine does.
struct InputLog
{
    // Guards the vectors, which the queue's thread writes. Tests read them without it only once a
    // blocking call such as feed() has returned.
    QMutex mutex;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> packetCounts;
    std::vector<QThread*> threads;

    static void callback(void* userData, AudioInputQueue* queue, AudioQueueBuffer* buffer, uint32_t packets,
                         const AudioStreamPacketDescription*)
    {
        auto* log = static_cast<InputLog*>(userData);
        {
            // The lock covers only the copying and is released before enqueueBuffer(), so the
            // queue is never entered with it held.
            QMutexLocker lock(&log->mutex);
            const auto* data = static_cast<const uint8_t*>(buffer->mAudioData);
            // The bytes must be copied here: once enqueued again, the buffer is filled with later
            // audio.
            log->bytes.insert(log->bytes.end(), data, data + buffer->mAudioDataByteSize);
            log->packetCounts.push_back(packets);
            log->threads.push_back(QThread::currentThread());
        }
        queue->enqueueBuffer(buffer);
    }
};

// Calls of a running-state listener: the thread each came on and the state it saw.
struct ListenerLog
{
    QMutex mutex;
    std::vector<std::pair<QThread*, bool>> calls;
    // Has to be set before the listener is added, because the listener dereferences it.
    AudioQueue* queue = nullptr;

    static void listener(void* userData, AudioQueue*, uint32_t propertyId)
    {
        auto* log = static_cast<ListenerLog*>(userData);
        // A failed ASSERT only leaves the listener, not the test; it compiles here because the
        // function returns void.
        ASSERT_EQ(propertyId, kAudioQueueProperty_IsRunning);
        QMutexLocker lock(&log->mutex);
        // The state is asked for when the call arrives, not when the change happened. A test that
        // wants to see both states must wait for one call before causing the next change.
        log->calls.emplace_back(QThread::currentThread(), log->queue->isRunning());
    }
    size_t count()
    {
        QMutexLocker lock(&mutex);
        return calls.size();
    }
};

// Hands back a queue that is not started, with the given number of buffers already enqueued; 0
// gives a queue with nowhere to put audio. The log must outlive the queue, which keeps its address
// for the callback.
std::unique_ptr<AudioInputQueue> makeInputQueue(InputLog& log, int buffers = 3)
{
    // Starts as a value other than success, so the check below proves that create() wrote it.
    int32_t status = -1;
    auto queue = AudioInputQueue::create(codectest::ima4Format(), &InputLog::callback, &log, &status);
    EXPECT_EQ(status, kAudioQueueNoError);
    for (int i = 0; i < buffers; ++i) {
        AudioQueueBuffer* buffer = nullptr;
        EXPECT_EQ(queue->allocateBuffer(kBufferBytes, &buffer), kAudioQueueNoError);
        EXPECT_EQ(queue->enqueueBuffer(buffer), kAudioQueueNoError);
    }
    return queue;
}

} // namespace

TEST(AudioInputQueue, FillsEachBufferWithWholePacketsAndCallsBackOnItsOwnThread)
{
    ManualInputDevice microphone;
    InputLog log;
    auto queue = makeInputQueue(log);
    ASSERT_EQ(queue->start(), kAudioQueueNoError);

    // Two and a half buffers, fed in pieces that cut packets apart.
    const std::vector<int16_t> heard = codectest::speechLike(kBufferFrames * 5 / 2);
    // 1000 frames are 15 packets and 40 frames, so the queue has to carry a partial packet from
    // one piece to the next. The 10880 frames make ten such pieces and one of 880.
    for (size_t at = 0; at < heard.size(); at += 1000)
        ASSERT_TRUE(microphone.feed({heard.begin() + long(at), heard.begin() + long(std::min(at + 1000, heard.size()))}));
    EXPECT_EQ(log.packetCounts, (std::vector<uint32_t>{68, 68}));

    // Flush hands over the half-filled buffer; the queue goes on recording into the next.
    EXPECT_EQ(queue->flush(), kAudioQueueNoError);
    // The remaining 2176 frames are 34 packets of 64, with no frame left over.
    EXPECT_EQ(log.packetCounts, (std::vector<uint32_t>{68, 68, 34}));
    // Comparing with one encoding of the whole recording shows that neither a buffer's edge nor
    // the flush restarts the encoder.
    EXPECT_EQ(log.bytes, codectest::encode(heard));
    // Callbacks must share one thread, and it must not be the main one.
    for (QThread* thread : log.threads) {
        EXPECT_NE(thread, QCoreApplication::instance()->thread());
        EXPECT_EQ(thread, log.threads.front());
    }
    EXPECT_TRUE(queue->isRunning());
}

TEST(AudioInputQueue, StopDeliversOrDropsThePartBufferAndAStoppedFlushCompletesTheLastPacket)
{
    // A buffer, ten packets and 20 frames.
    const std::vector<int16_t> heard = codectest::tone(440, 0.5, kBufferFrames + 640 + 20);
    // Each round has its own device, log and queue, so nothing left from the first way of stopping
    // can reach the second.
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "not immediate");
        ManualInputDevice microphone;
        InputLog log;
        auto queue = makeInputQueue(log);
        ASSERT_EQ(queue->start(), kAudioQueueNoError);
        ASSERT_TRUE(microphone.feed(heard));
        EXPECT_EQ(queue->stop(immediate), kAudioQueueNoError);
        // Of 5012 frames, 4352 filled the first buffer. The ten whole packets after it are dropped
        // by an immediate stop and delivered by the other; the last 20 frames do not make a packet
        // and are not reported yet.
        EXPECT_EQ(log.packetCounts, (immediate ? std::vector<uint32_t>{68} : std::vector<uint32_t>{68, 10}));
        EXPECT_FALSE(queue->isRunning());
        EXPECT_FALSE(microphone.feed(codectest::tone(440, 0.5, kBufferFrames))) << "a stopped queue records nothing";

        // After an immediate stop there is nothing left to hand over. Otherwise the 20 frames get
        // 44 of silence to make a packet of 64, which arrives as a third callback.
        EXPECT_EQ(queue->flush(), kAudioQueueNoError);
        if (immediate) {
            EXPECT_EQ(log.packetCounts, std::vector<uint32_t> { 68 });
        } else {
            // The 20 frames, completed with silence.
            EXPECT_EQ(log.packetCounts, (std::vector<uint32_t> { 68, 10, 1 }));
            EXPECT_EQ(log.bytes, codectest::encode(heard));
        }
    }
}

TEST(AudioInputQueue, AQueueThatContinuesAStoppedOneMakesOneUnbrokenStream)
{
    ManualInputDevice microphone;
    const std::vector<int16_t> heard = codectest::speechLike(3 * kBufferFrames);
    // Cuts at no packet's or buffer's edge; the last one leaves 5 frames for the flush.
    const size_t cuts[] = { 0, 1000, 4500, 4501, 9000, heard.size() - 5, heard.size() };
    InputLog log;
    std::unique_ptr<AudioInputQueue> previous;
    for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
        auto queue = makeInputQueue(log);
        if (previous) {
            // The order matters: the new queue takes over from the old one while that is stopped
            // but not yet disposed, and before it records anything itself.
            ASSERT_EQ(queue->continueFrom(*previous), kAudioQueueNoError);
            previous->dispose();
        }
        ASSERT_EQ(queue->start(), kAudioQueueNoError);
        // A queue cannot continue itself; the refusal must also leave the running recording
        // undisturbed, as the final comparison shows.
        EXPECT_EQ(queue->continueFrom(*queue), kAudioQueueErrInvalidParameter);
        ASSERT_TRUE(microphone.feed({ heard.begin() + long(cuts[i]), heard.begin() + long(cuts[i + 1]) }));
        ASSERT_EQ(queue->stop(false), kAudioQueueNoError);
        // Keeps the stopped queue alive for the next round to continue from, and after the loop
        // for the flush.
        previous = std::move(queue);
    }
    ASSERT_EQ(previous->flush(), kAudioQueueNoError);
    EXPECT_EQ(log.bytes, codectest::encode(heard)) << "the same packets as one recording of it all";
}

TEST(AudioInputQueue, AudioWithoutAnEnqueuedBufferIsLost)
{
    ManualInputDevice microphone;
    InputLog log;
    // No buffers from the helper: the test allocates one itself and at first holds it back.
    auto queue = makeInputQueue(log, 0);
    AudioQueueBuffer* buffer = nullptr;
    ASSERT_EQ(queue->allocateBuffer(kBufferBytes, &buffer), kAudioQueueNoError);
    ASSERT_EQ(queue->start(), kAudioQueueNoError);

    // feed() succeeds because the input runs, though the queue has no buffer to fill and so makes
    // no callback.
    ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 1000)));
    EXPECT_TRUE(log.packetCounts.empty());
    ASSERT_EQ(queue->enqueueBuffer(buffer), kAudioQueueNoError);
    // A buffer that is already waiting is refused, so it cannot stand in the queue twice.
    EXPECT_EQ(queue->enqueueBuffer(buffer), kAudioQueueErrBufferInQueue);
    const std::vector<int16_t> later = codectest::tone(300, 0.3, kBufferFrames);
    ASSERT_TRUE(microphone.feed(later));
    // Exactly one buffer comes back, from the later audio; the earlier 4352 frames were not kept
    // for it.
    EXPECT_EQ(log.packetCounts, std::vector<uint32_t>{68});

    // Built by hand instead of by allocateBuffer(), so the queue must refuse it although it points
    // at real memory.
    AudioQueueBuffer foreign{kBufferBytes, log.bytes.data(), 0};
    EXPECT_EQ(queue->enqueueBuffer(&foreign), kAudioQueueErrInvalidBuffer);
}

TEST(AudioInputQueue, MetersTheLastBufferAsRmsAndPeak)
{
    ManualInputDevice microphone;
    InputLog log;
    auto queue = makeInputQueue(log);
    ASSERT_EQ(queue->start(), kAudioQueueNoError);
    AudioQueueLevelMeterState level;
    // Passed in as the room available and checked afterwards as the size written: two floats, 8
    // bytes.
    uint32_t size = sizeof level;

    ASSERT_TRUE(microphone.feed(codectest::tone(441, 0.5, kBufferFrames)));
    ASSERT_EQ(queue->currentLevelMeter(&level, &size), kAudioQueueNoError);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(level.mAveragePower, 0.0f) << "metering is off";

    // Metering begins here, so the tone fed earlier does not count and each case below feeds a
    // full buffer of its own.
    queue->setLevelMeteringEnabled(true);
    // A sine of peak 0.5 has an RMS of 0.5/√2, about 0.354. A constant has RMS equal to its peak:
    // 8192/32768 = 0.25. Silence follows the tone, so a level held over from the buffer before
    // would show.
    const struct {
        const char* name;
        std::vector<int16_t> samples;
        float average;
        float peak;
    } cases[] = {
        {"half-scale tone", codectest::tone(441, 0.5, kBufferFrames), 0.5f / std::sqrt(2.0f), 0.5f},
        {"silence", std::vector<int16_t>(kBufferFrames, 0), 0.0f, 0.0f},
        {"quarter-scale constant", std::vector<int16_t>(kBufferFrames, 8192), 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(microphone.feed(c.samples));
        ASSERT_EQ(queue->currentLevelMeter(&level, &size), kAudioQueueNoError);
        EXPECT_NEAR(level.mAveragePower, c.average, 0.01);
        EXPECT_NEAR(level.mPeakPower, c.peak, 0.01);
    }
}

TEST(AudioQueue, ReportsRunningChangesOnTheListenerThreadAndNothingAfterDisposal)
{
    ManualInputDevice microphone;
    InputLog inputLog;
    auto queue = makeInputQueue(inputLog);
    ListenerLog log;
    log.queue = queue.get();
    ASSERT_EQ(queue->addPropertyListener(kAudioQueueProperty_IsRunning, &ListenerLog::listener, &log),
              kAudioQueueNoError);

    queue->start();
    // Waiting here keeps the stop from overtaking the first call, which would then read the state
    // as not running.
    ASSERT_EVENTUALLY_EQ(log.count(), size_t(1), 5000);
    queue->stop(true);
    ASSERT_EVENTUALLY_EQ(log.count(), size_t(2), 5000);
    queue->start();
    // The log is declared after the queue and therefore destroyed before it. Disposing and then
    // waiting for calls under way ensures that no listener touches the log once it is gone.
    queue->dispose();
    AudioQueue::waitForListenerCalls();
    {
        QMutexLocker lock(&log.mutex);
        // The third start may or may not be told before the disposal, so only the first two calls
        // are certain.
        ASSERT_GE(log.calls.size(), size_t(2));
        EXPECT_TRUE(log.calls[0].second);
        EXPECT_FALSE(log.calls[1].second);
        for (const auto& [thread, running] : log.calls)
            EXPECT_NE(thread, QCoreApplication::instance()->thread());
    }
}

namespace {

struct OutputLog
{
    // Needs no mutex, unlike the input log: these callbacks come on the main thread, which is also
    // where the tests read it.
    std::vector<AudioQueueBuffer*> finished;
    std::vector<QThread*> threads;

    static void callback(void* userData, AudioOutputQueue*, AudioQueueBuffer* buffer)
    {
        auto* log = static_cast<OutputLog*>(userData);
        log->finished.push_back(buffer);
        log->threads.push_back(QThread::currentThread());
    }
};

// Allocates a new buffer and copies a slice into it, leaving the enqueueing to the caller. The
// count must not exceed the 16384 bytes allocated.
AudioQueueBuffer* fill(AudioOutputQueue& queue, const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    AudioQueueBuffer* buffer = nullptr;
    EXPECT_EQ(queue.allocateBuffer(16384, &buffer), kAudioQueueNoError);
    std::copy_n(bytes.begin() + long(from), count, static_cast<uint8_t*>(buffer->mAudioData));
    buffer->mAudioDataByteSize = uint32_t(count);
    return buffer;
}

} // namespace

TEST(AudioOutputQueue, PlaysBuffersAsOneStreamAndCallsBackOnTheMainThreadInOrder)
{
    CaptureOutputDevice speaker;
    OutputLog log;
    ListenerLog listenerLog;
    int32_t status = -1;
    auto queue = AudioOutputQueue::create(codectest::ima4Format(), &OutputLog::callback, &log, &status);
    ASSERT_EQ(status, kAudioQueueNoError);
    listenerLog.queue = queue.get();
    queue->addPropertyListener(kAudioQueueProperty_IsRunning, &ListenerLog::listener, &listenerLog);

    // Raw reads cut packets apart: 16384-byte buffers are not a multiple of 34 bytes.
    const std::vector<int16_t> recorded = codectest::speechLike(20 * kIma4FramesPerPacket);
    const std::vector<uint8_t> bytes = codectest::encode(recorded);
    // The 20 packets are 680 bytes, cut into pieces of 50, 1, 349, 270 and 10. The first ends 16
    // bytes into the second packet, so the queue must join packets across buffers.
    const size_t cuts[] = {0, 50, 51, 400, bytes.size() - 10, bytes.size()};
    std::vector<AudioQueueBuffer*> buffers;
    for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
        buffers.push_back(fill(*queue, bytes, cuts[i], cuts[i + 1] - cuts[i]));
        ASSERT_EQ(queue->enqueueBuffer(buffers.back()), kAudioQueueNoError);
    }
    // Playing has not begun, so this buffer is surely still waiting.
    EXPECT_EQ(queue->enqueueBuffer(buffers.back()), kAudioQueueErrBufferInQueue);

    ASSERT_EQ(queue->start(), kAudioQueueNoError);
    ASSERT_EVENTUALLY_EQ(log.finished.size(), buffers.size(), 5000);
    EXPECT_EQ(log.finished, buffers);
    for (QThread* thread : log.threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    // Equality with one decoding of all the bytes shows that no cut lost a byte or reset the
    // decoder.
    EXPECT_EQ(speaker.samples(), codectest::decode(bytes));

    // Stopping without haste lets what is enqueued play, then the queue stops by itself.
    AudioQueueBuffer* last = fill(*queue, codectest::encode(recorded), 0, 34 * 4);
    queue->enqueueBuffer(last);
    queue->stop(false);
    ASSERT_EVENTUALLY(!queue->isRunning(), 5000);
    EXPECT_EQ(log.finished.back(), last);
    // 1280 frames from the first part and 256 from the four packets: an unhurried stop plays its
    // buffer to the end.
    EXPECT_EQ(speaker.samples().size(), recorded.size() + 4 * kIma4FramesPerPacket);
    // The listener is called on another thread and may lag behind isRunning(), so its second call
    // is awaited.
    ASSERT_EVENTUALLY_EQ(listenerLog.count(), size_t(2), 5000);
    EXPECT_FALSE(listenerLog.calls.back().second);
}

TEST(AudioOutputQueue, DisposalSilencesAtOnceWithoutCallbacks)
{
    CaptureOutputDevice speaker;
    OutputLog disposedLog, controlLog;
    ListenerLog listenerLog;
    auto disposed = AudioOutputQueue::create(codectest::ima4Format(), &OutputLog::callback, &disposedLog);
    auto control = AudioOutputQueue::create(codectest::ima4Format(), &OutputLog::callback, &controlLog);
    listenerLog.queue = disposed.get();
    disposed->addPropertyListener(kAudioQueueProperty_IsRunning, &ListenerLog::listener, &listenerLog);
    const std::vector<uint8_t> bytes = codectest::encode(codectest::tone(440, 0.5, 44100));
    // Both queues get the same buffer and the same orders, so the disposal is the only difference
    // between them.
    for (AudioOutputQueue* queue : {disposed.get(), control.get()}) {
        queue->enqueueBuffer(fill(*queue, bytes, 0, 16384));
        queue->start();
        queue->stop(false);
    }
    disposed->dispose();

    // By the time the twin has played out, the disposed queue would have called back too.
    ASSERT_EVENTUALLY(!control->isRunning(), 5000);
    AudioQueue::waitForListenerCalls();
    EXPECT_EQ(controlLog.finished.size(), size_t(1));
    EXPECT_TRUE(disposedLog.finished.empty());
    EXPECT_FALSE(disposed->isRunning());
    EXPECT_EQ(disposed->start(), kAudioQueueErrDisposed);
    QMutexLocker lock(&listenerLog.mutex);
    // The start may have been told before the disposal; a second call would be the stop, which
    // must stay untold.
    EXPECT_LE(listenerLog.calls.size(), size_t(1)) << "only the start may have been told";
}

TEST(AudioOutputQueue, RejectsFormatsItCannotPlay)
{
    OutputLog log;
    AudioStreamBasicDescription pcm = codectest::ima4Format();
    // Only the format ID differs from a playable format, so the refusal can rest on nothing else.
    pcm.mFormatID = kAudioFormatLinearPCM;
    const struct {
        const char* name;
        AudioStreamBasicDescription format;
    } cases[] = {
        {"linear PCM", pcm},
        {"no channel", codectest::ima4Format(0)},
        {"no sample rate", codectest::ima4Format(1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 0 so that the expected error can only come from create().
        int32_t status = 0;
        EXPECT_EQ(AudioOutputQueue::create(c.format, &OutputLog::callback, &log, &status), nullptr);
        EXPECT_EQ(status, kAudioQueueErrUnsupportedFormat);
    }
}
