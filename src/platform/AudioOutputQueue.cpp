/*
 * Decodes IMA4 packets to interleaved samples as buffers are enqueued, and lets the output device
 * pull them at its own pace. Each buffer is kept with the frame count at which its audio ends;
 * once the pulls reach that count, a queued call hands it back through the callback, which can
 * refill and enqueue it again. Enqueued and pulled frames are both counted from the last stream
 * reset, so the two can be compared. A stop that is not immediate leaves all this running until a
 * timer finds samples, buffers and playback finished.
 */
#include "platform/AudioOutputQueue.h"

#include "platform/AudioBackends.h"
#include "platform/AudioOutputBackend.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {
// How often a stopping queue looks whether the device has played everything.
constexpr int kDrainPollMs = 10;
} // namespace

std::shared_ptr<AudioOutputQueue> AudioOutputQueue::create(const AudioStreamBasicDescription& format,
                                                           OutputCallback callback, void* userData,
                                                           int32_t* status)
{
    const bool supported = format.mFormatID == kAudioFormatAppleIMA4 && format.mChannelsPerFrame >= 1
        && format.mChannelsPerFrame <= 8 && format.mSampleRate >= 1000 && format.mSampleRate <= 192000;
    if (status)
        *status = !callback ? kAudioQueueErrInvalidParameter
            : supported     ? kAudioQueueNoError
                            : kAudioQueueErrUnsupportedFormat;
    if (!callback || !supported)
        return nullptr;
    AudioStreamBasicDescription complete = format;
    completeAudioFormat(complete);
    // Plain new, since make_shared cannot reach the private constructor. The queue has to live in
    // a shared_ptr: releasing buffers takes weak and shared references to it.
    return std::shared_ptr<AudioOutputQueue>(new AudioOutputQueue(complete, callback, userData));
}

AudioOutputQueue::AudioOutputQueue(const AudioStreamBasicDescription& format, OutputCallback callback,
                                   void* userData)
    : AudioQueue(format)
    , m_callback(callback)
    , m_userData(userData)
    , m_channels(format.mChannelsPerFrame)
    , m_context(std::make_unique<QObject>())
    , m_decoders(format.mChannelsPerFrame)
{
    m_drainTimer = new QTimer(m_context.get());
    m_drainTimer->setInterval(kDrainPollMs);
    QObject::connect(m_drainTimer, &QTimer::timeout, m_context.get(), [this] { checkDrained(); });
}

AudioOutputQueue::~AudioOutputQueue()
{
    dispose();
}

int32_t AudioOutputQueue::enqueueBuffer(AudioQueueBuffer* buffer)
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    if (!ownsBuffer(buffer))
        return kAudioQueueErrInvalidBuffer;
    if (buffer->mAudioDataByteSize > buffer->mAudioDataBytesCapacity)
        return kAudioQueueErrInvalidParameter;
    // A buffer can wait in the queue only once. It leaves m_pending just before its callback, so
    // the callback may enqueue it again.
    if (std::any_of(m_pending.begin(), m_pending.end(), [buffer](const Pending& p) { return p.buffer == buffer; }))
        return kAudioQueueErrBufferInQueue;

    // The bytes are copied behind those left from earlier buffers, and only whole packets of all
    // channels are decoded. In stereo that unit is 2 * 34 = 68 bytes: a first buffer of 100 bytes
    // gives one, and 32 bytes wait for the next buffer.
    const auto* bytes = static_cast<const uint8_t*>(buffer->mAudioData);
    m_partialPacket.insert(m_partialPacket.end(), bytes, bytes + buffer->mAudioDataByteSize);
    const size_t frameBytes = size_t(kIma4BytesPerPacket) * m_channels;
    const size_t packets = m_partialPacket.size() / frameBytes;
    std::vector<int16_t> decoded(kIma4FramesPerPacket);
    std::vector<int16_t> interleaved(size_t(kIma4FramesPerPacket) * m_channels);
    for (size_t p = 0; p < packets; ++p) {
        for (uint32_t c = 0; c < m_channels; ++c) {
            // The channels' packets follow one another, so in stereo the second channel starts 34
            // bytes in. Each channel keeps its own decoder because the decoding state carries over
            // from packet to packet.
            m_decoders[c].decodePacket(m_partialPacket.data() + p * frameBytes + c * kIma4BytesPerPacket,
                                       decoded.data());
            for (uint32_t f = 0; f < kIma4FramesPerPacket; ++f)
                interleaved[f * m_channels + c] = decoded[f];
        }
        // Volume is applied at decoding, so a later setVolume does not change samples already
        // waiting.
        applyVolume(interleaved.data(), interleaved.size());
        m_samples.insert(m_samples.end(), interleaved.begin(), interleaved.end());
    }
    m_partialPacket.erase(m_partialPacket.begin(), m_partialPacket.begin() + long(packets * frameBytes));
    m_enqueuedFrames += int64_t(packets) * kIma4FramesPerPacket;
    // Only whole packets count: a buffer ending in mid-packet is done once its last complete
    // packet has been pulled, its remaining bytes having been copied already.
    m_pending.push_back({buffer, m_enqueuedFrames});

    if (m_backend) {
        m_backend->dataAvailable();
        scheduleRelease(); // a buffer that added no whole packet is done at once
    }
    return kAudioQueueNoError;
}

int32_t AudioOutputQueue::start()
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    if (m_started)
        return kAudioQueueNoError;
    m_backend = AudioBackends::createOutput();
    m_backendPulled = 0;
    const bool opened = m_backend->start(int(m_format.mSampleRate), int(m_channels),
                                         [this](int16_t* samples, size_t maxFrames) { return pull(samples, maxFrames); });
    if (!opened) {
        m_backend.reset();
        return kAudioQueueErrDeviceUnavailable;
    }
    m_started = true;
    setRunning(true);
    // Buffers enqueued before start without completing a packet are due already, and no pull is
    // needed to release them.
    scheduleRelease();
    // A stop asked for before start was only noted; the queue now plays what it holds and then
    // stops by itself.
    if (m_stopping)
        m_drainTimer->start();
    return kAudioQueueNoError;
}

int32_t AudioOutputQueue::stop(bool immediate)
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    if (!immediate) {
        m_stopping = true;
        if (m_started)
            m_drainTimer->start();
        return kAudioQueueNoError;
    }
    m_drainTimer->stop();
    if (m_backend) {
        m_backend->stop();
        m_backend.reset();
    }
    resetStream();
    m_started = false;
    m_stopping = false;
    setRunning(false);
    return kAudioQueueNoError;
}

int32_t AudioOutputQueue::flush()
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    // Samples already decoded and the buffers waiting for their callback stay and play on; only
    // the decoding begins afresh.
    m_partialPacket.clear();
    for (Ima4Decoder& decoder : m_decoders)
        decoder.reset();
    return kAudioQueueNoError;
}

int32_t AudioOutputQueue::dispose()
{
    if (m_disposed)
        return kAudioQueueNoError;
    m_disposed = true;
    // Detached before setRunning(false), so that this last change reaches no listener.
    detachListeners();
    if (m_backend) {
        m_backend->stop();
        m_backend.reset();
    }
    resetStream();
    setRunning(false);
    // The context may be the receiver of the call that got us here.
    m_drainTimer->stop();
    m_context.release()->deleteLater();
    m_drainTimer = nullptr;
    return kAudioQueueNoError;
}

// The counters return to zero together with m_pending, whose end frames are measured against them.
// m_backendPulled is left alone, as start sets it for each new backend.
void AudioOutputQueue::resetStream()
{
    m_samples.clear();
    m_pending.clear();
    m_partialPacket.clear();
    for (Ima4Decoder& decoder : m_decoders)
        decoder.reset();
    m_enqueuedFrames = 0;
    m_pulledFrames = 0;
}

size_t AudioOutputQueue::pull(int16_t* samples, size_t maxFrames)
{
    // Whole frames only: with 1000 stereo samples waiting and 600 frames asked for, 500 frames are
    // handed over.
    const size_t frames = std::min(maxFrames, m_samples.size() / m_channels);
    const size_t count = frames * m_channels;
    std::copy_n(m_samples.begin(), count, samples);
    m_samples.erase(m_samples.begin(), m_samples.begin() + long(count));
    m_pulledFrames += int64_t(frames);
    m_backendPulled += int64_t(frames);
    // Metered as the device takes the samples, not as they are enqueued, so the level stays close
    // to what is heard.
    meterSamples(samples, frames);
    scheduleRelease();
    return frames;
}

void AudioOutputQueue::scheduleRelease()
{
    // End frames never decrease along m_pending, so looking at the front is enough. One queued
    // call serves all buffers due by then, hence the flag.
    if (m_releaseScheduled || m_pending.empty() || m_pending.front().endFrame > m_pulledFrames)
        return;
    m_releaseScheduled = true;
    // Queued, never from inside the device's pull: the callback enqueues and reads files.
    std::weak_ptr<AudioOutputQueue> weak = weak_from_this();
    QMetaObject::invokeMethod(
        m_context.get(),
        [weak] {
            if (std::shared_ptr<AudioOutputQueue> self = weak.lock()) {
                // Cleared before the callbacks run, so that a buffer enqueued by one of them can
                // schedule the next release.
                self->m_releaseScheduled = false;
                self->releaseFinishedBuffers();
            }
        },
        Qt::QueuedConnection);
}

void AudioOutputQueue::releaseFinishedBuffers()
{
    // A callback may give up the last outside reference to the queue, or stop or dispose of it;
    // hence the reference held here and the conditions checked anew for each buffer.
    std::shared_ptr<AudioOutputQueue> keepAlive = shared_from_this();
    while (!m_disposed && m_started && !m_pending.empty() && m_pending.front().endFrame <= m_pulledFrames) {
        AudioQueueBuffer* buffer = m_pending.front().buffer;
        m_pending.pop_front();
        m_callback(m_userData, this, buffer);
    }
}

void AudioOutputQueue::checkDrained()
{
    // Waiting for m_pending too lets the last callbacks run, and audio they enqueue is still
    // played. Bytes short of a whole packet do not delay the end; resetStream drops them.
    if (!m_backend || !m_samples.empty() || !m_pending.empty())
        return;
    // Up to 10 ms short counts as played: the device's clock is coarser than a frame.
    const int64_t tolerance = int64_t(m_format.mSampleRate / 100);
    // At 44100 Hz the tolerance is 441 frames: with 88200 pulled, the queue counts as drained once
    // 87759 have been played.
    if (m_backend->playedFrames() + tolerance < m_backendPulled)
        return;
    m_drainTimer->stop();
    m_backend->stop();
    m_backend.reset();
    m_started = false;
    m_stopping = false;
    resetStream();
    setRunning(false);
}
