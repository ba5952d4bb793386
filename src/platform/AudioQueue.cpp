/*
 * Owns a queue's buffers, scales and measures samples, and reports changes of the running state on
 * a separate thread. One mutex guards buffers and levels; running state, metering switch and
 * volume are atomics, read without it. The listener sits in a block shared with the calls already
 * posted, so a call that starts after the queue is gone finds it detached and does nothing.
 */
#include "platform/AudioQueue.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

struct AudioQueue::Listeners
{
    QMutex mutex;
    PropertyListener listener = nullptr;
    void* userData = nullptr;
    // Never returns to false: once set, addPropertyListener refuses new listeners.
    bool detached = false;
};

namespace {

// One thread for every queue's listener calls, so that the calls of a queue keep their order.
struct ListenerThread
{
    ListenerThread() { pool.setMaxThreadCount(1); }
    QThreadPool pool;
};

QThreadPool& listenerThread()
{
    static ListenerThread thread;
    return thread.pool;
}

// Released as a call is handed to the listener thread and acquired as it starts there: what the
// handing thread did before is seen by the call. Qt's pool orders it too, but inside Qt, where
// ThreadSanitizer cannot see it.
std::atomic<uint64_t> listenerCallsHandedOver { 0 };

} // namespace

AudioQueue::AudioQueue(const AudioStreamBasicDescription& format)
    : m_format(format)
    , m_listeners(std::make_shared<Listeners>())
    , m_levels(std::max<uint32_t>(format.mChannelsPerFrame, 1))
{
}

AudioQueue::~AudioQueue()
{
    detachListeners();
}

int32_t AudioQueue::allocateBuffer(uint32_t capacity, AudioQueueBuffer** outBuffer)
{
    if (!outBuffer || capacity == 0)
        return kAudioQueueErrInvalidParameter;
    auto storage = std::make_unique<uint8_t[]>(capacity);
    auto buffer = std::make_unique<AudioQueueBuffer>(AudioQueueBuffer{capacity, storage.get(), 0});
    QMutexLocker lock(&m_mutex);
    *outBuffer = buffer.get();
    // Moving the unique_ptrs leaves the heap blocks where they are, so the pointer given out and
    // its mAudioData hold until the queue is destroyed; nothing frees a buffer earlier.
    m_storage.push_back(std::move(storage));
    m_buffers.push_back(std::move(buffer));
    return kAudioQueueNoError;
}

bool AudioQueue::ownsBuffer(const AudioQueueBuffer* buffer) const
{
    QMutexLocker lock(&m_mutex);
    // Compares addresses without dereferencing the argument, so a pointer that was never a buffer
    // of this queue is simply not found.
    return std::any_of(m_buffers.begin(), m_buffers.end(),
                       [buffer](const std::unique_ptr<AudioQueueBuffer>& b) { return b.get() == buffer; });
}

int32_t AudioQueue::setVolume(float volume)
{
    // Written as a negation so that NaN, for which both comparisons fail, is refused too.
    if (!(volume >= 0.0f && volume <= 1.0f))
        return kAudioQueueErrInvalidParameter;
    m_volume = volume;
    return kAudioQueueNoError;
}

void AudioQueue::applyVolume(int16_t* samples, size_t count) const
{
    const float gain = m_volume.load();
    if (gain == 1.0f)
        return;
    // A gain of at most 1 cannot push a sample out of the 16-bit range. Halves round away from
    // zero: -3 at gain 0.5 becomes -2.
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::lround(samples[i] * gain));
}

int32_t AudioQueue::addPropertyListener(uint32_t propertyId, PropertyListener listener, void* userData)
{
    if (propertyId != kAudioQueueProperty_IsRunning || !listener)
        return kAudioQueueErrInvalidParameter;
    QMutexLocker lock(&m_listeners->mutex);
    if (m_listeners->detached)
        return kAudioQueueErrDisposed;
    // A second listener replaces the first.
    m_listeners->listener = listener;
    m_listeners->userData = userData;
    return kAudioQueueNoError;
}

void AudioQueue::setRunning(bool running)
{
    // The exchange lets only a real change through: setting the same state again posts no call.
    if (m_running.exchange(running) == running)
        return;
    std::shared_ptr<Listeners> listeners = m_listeners;
    AudioQueue* self = this;
    std::function<void()> call = [listeners, self] {
        (void)listenerCallsHandedOver.load(std::memory_order_acquire);
        PropertyListener listener;
        void* userData;
        {
            // The lock is let go before the listener runs. Held longer, it would block
            // detachListeners until the listener returned, and a listener adding a listener to the
            // same queue would deadlock.
            QMutexLocker lock(&listeners->mutex);
            if (listeners->detached || !listeners->listener)
                return;
            listener = listeners->listener;
            userData = listeners->userData;
        }
        listener(userData, self, kAudioQueueProperty_IsRunning);
    };
    listenerCallsHandedOver.fetch_add(1, std::memory_order_release);
    listenerThread().start(std::move(call));
}

void AudioQueue::detachListeners()
{
    QMutexLocker lock(&m_listeners->mutex);
    m_listeners->detached = true;
    m_listeners->listener = nullptr;
}

// Each round serves the main thread's events, then waits at most 1 ms for the pool to empty. An
// unlimited wait would hang when a listener itself waits for the main thread.
void AudioQueue::waitForListenerCalls()
{
    // Served first: the call under way most likely waits for the main thread.
    do
        QCoreApplication::processEvents();
    while (!listenerThread().waitForDone(1));
}

int32_t AudioQueue::setLevelMeteringEnabled(bool enabled)
{
    // Switching off keeps the last measured levels, which currentLevelMeter goes on returning.
    m_metering = enabled;
    return kAudioQueueNoError;
}

int32_t AudioQueue::currentLevelMeter(AudioQueueLevelMeterState* levels, uint32_t* ioSize) const
{
    if (!levels || !ioSize)
        return kAudioQueueErrInvalidParameter;
    QMutexLocker lock(&m_mutex);
    // Rounds down to whole entries: room for one and a half copies one.
    const size_t count = std::min<size_t>(*ioSize / sizeof(AudioQueueLevelMeterState), m_levels.size());
    std::memcpy(levels, m_levels.data(), count * sizeof(AudioQueueLevelMeterState));
    *ioSize = static_cast<uint32_t>(count * sizeof(AudioQueueLevelMeterState));
    return kAudioQueueNoError;
}

void AudioQueue::meterSamples(const int16_t* samples, size_t frames)
{
    if (!levelMeteringEnabled() || frames == 0)
        return;
    const size_t channels = std::max<uint32_t>(m_format.mChannelsPerFrame, 1);
    std::vector<AudioQueueLevelMeterState> measured(channels);
    for (size_t c = 0; c < channels; ++c) {
        double sumOfSquares = 0;
        int peak = 0;
        for (size_t f = 0; f < frames; ++f) {
            // Held as int, so that the magnitude of -32768 fits; it gives a peak of exactly 1.0.
            const int s = samples[f * channels + c];
            sumOfSquares += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        // Root mean square relative to full scale: the samples 16384 and 0 give about 0.354, with
        // a peak of 0.5.
        measured[c].mAveragePower = float(std::min(1.0, std::sqrt(sumOfSquares / double(frames)) / 32768.0));
        measured[c].mPeakPower = float(std::min(1.0, peak / 32768.0));
    }
    // Measured without the lock and swapped in under it, so a reader gets every channel from the
    // same block of samples.
    QMutexLocker lock(&m_mutex);
    m_levels = std::move(measured);
}
