/*
 * Records mono IMA4: samples from the backend are gathered into packets, encoded into the buffers
 * the client enqueued, and handed to its callback. All of this happens on the queue's own thread,
 * and the public calls that touch the encoding state run their part there and wait for it, so the
 * Worker needs no lock. The list of enqueued buffers is used from both sides and is guarded by
 * m_queueMutex. A stopped queue can pass its encoder and leftover samples to another through
 * continueFrom, and dispose ends the thread for good.
 */
#include "platform/AudioInputQueue.h"

#include "codec/Ima4Codec.h"
#include "platform/AudioBackends.h"
#include "platform/AudioInputBackend.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <utility>

// Lives on the queue's thread: runs the backend and packs its samples into the enqueued buffers.
class AudioInputQueue::Worker : public QObject
{
public:
    explicit Worker(AudioInputQueue* queue)
        : m_queue(queue)
    {
    }

    int32_t start()
    {
        // Starting again while recording succeeds and keeps the present backend.
        if (m_backend)
            return kAudioQueueNoError;
        m_backend = AudioBackends::createInput();
        if (!m_backend->start([this](const int16_t* samples, size_t frames) { take(samples, frames); })) {
            // Dropped so that a later start creates a new backend instead of taking this one for a
            // running one.
            m_backend.reset();
            return kAudioQueueErrDeviceUnavailable;
        }
        return kAudioQueueNoError;
    }

    void stop(bool immediate)
    {
        if (m_backend) {
            // The backend hands over its last samples through take() during this call, so it must
            // come before what follows. Even an immediate stop may therefore still deliver a
            // buffer that these samples fill.
            m_backend->stop();
            m_backend.reset();
        }
        if (!immediate) {
            // Samples short of a whole packet stay in m_pcm, for a later flush to pad or takeCarry
            // to pass on.
            deliverPartial();
            return;
        }
        m_pending = 0;
        // The unfinished buffer goes back to the queue undelivered. Its packets are dropped, as
        // the count starts at 0 when it is taken again.
        if (m_current)
            m_queue->returnBuffer(std::exchange(m_current, nullptr));
    }

    void flush()
    {
        // The last packet is padded with silence only once the backend is gone. While recording,
        // padding would put a gap into the sound, so a flush then delivers just the whole packets
        // encoded so far.
        if (!m_backend && m_pending > 0) {
            std::fill(m_pcm + m_pending, m_pcm + kIma4FramesPerPacket, int16_t(0));
            m_pending = 0;
            encodePacket();
        }
        deliverPartial();
    }

    void deliverPartial()
    {
        if (m_current && m_packets > 0)
            deliverCurrent();
    }

    // Where the encoding stands between two packets.
    struct Carry {
        Ima4Encoder encoder;
        int16_t pcm[kIma4FramesPerPacket] = {};
        size_t pending = 0;
    };

    Carry takeCarry()
    {
        Carry carry;
        // The encoder goes along because IMA4 is adaptive: each packet is coded from the state the
        // one before it left.
        carry.encoder = m_encoder;
        std::copy_n(m_pcm, m_pending, carry.pcm);
        // Emptied here, so that the leftover samples are not encoded by both queues.
        carry.pending = std::exchange(m_pending, 0);
        return carry;
    }

    void continueFrom(const Carry& carry)
    {
        m_encoder = carry.encoder;
        std::copy_n(carry.pcm, carry.pending, m_pcm);
        m_pending = carry.pending;
    }

private:
    // Cuts input of any length into whole packets. With 64 frames to a packet, 100 frames arriving
    // on an empty m_pcm encode one packet and leave 36 pending for the next call.
    void take(const int16_t* samples, size_t frames)
    {
        while (frames > 0) {
            const size_t n = std::min<size_t>(frames, kIma4FramesPerPacket - m_pending);
            std::copy_n(samples, n, m_pcm + m_pending);
            m_pending += n;
            samples += n;
            frames -= n;
            if (m_pending == kIma4FramesPerPacket) {
                m_pending = 0;
                encodePacket();
            }
        }
    }

    void encodePacket()
    {
        if (!m_current) {
            m_current = m_queue->takeBuffer();
            // The encoder is not advanced for a lost packet, so the next one continues from the
            // last packet that was stored.
            if (!m_current)
                return; // no buffer to record into: this packet is lost
            m_packets = 0;
            m_meterSamples.clear();
        }
        // Changes m_pcm in place, so the encoder and the level meter both get the scaled samples.
        // Samples still pending have not been scaled yet, so carrying them over does not apply the
        // volume twice.
        m_queue->applyVolume(m_pcm, kIma4FramesPerPacket);
        auto* data = static_cast<uint8_t*>(m_current->mAudioData);
        m_encoder.encodePacket(m_pcm, data + m_packets * kIma4BytesPerPacket);
        ++m_packets;
        if (m_queue->levelMeteringEnabled())
            m_meterSamples.insert(m_meterSamples.end(), m_pcm, m_pcm + kIma4FramesPerPacket);
        // Delivers as soon as one more packet would not fit. With 34-byte packets and a capacity
        // of 100, the buffer goes out after two, as 3 * 34 = 102.
        if ((m_packets + 1) * kIma4BytesPerPacket > m_current->mAudioDataBytesCapacity)
            deliverCurrent();
    }

    void deliverCurrent()
    {
        // Cleared before the callback runs, since the client may enqueue the buffer again from
        // there; the next packet then takes its buffer from the list.
        AudioQueueBuffer* buffer = std::exchange(m_current, nullptr);
        buffer->mAudioDataByteSize = m_packets * kIma4BytesPerPacket;
        m_queue->meterSamples(m_meterSamples.data(), m_meterSamples.size());
        m_queue->deliver(buffer, m_packets);
    }

    AudioInputQueue* const m_queue;
    std::unique_ptr<AudioInputBackend> m_backend;
    Ima4Encoder m_encoder;
    int16_t m_pcm[kIma4FramesPerPacket] = {};
    size_t m_pending = 0;
    AudioQueueBuffer* m_current = nullptr;
    uint32_t m_packets = 0;
    std::vector<int16_t> m_meterSamples;
};

std::unique_ptr<AudioInputQueue> AudioInputQueue::create(const AudioStreamBasicDescription& format,
                                                         InputCallback callback, void* userData, int32_t* status)
{
    const bool supported = format.mFormatID == kAudioFormatAppleIMA4 && format.mChannelsPerFrame == 1
        && format.mSampleRate == AudioInputBackend::kSampleRate;
    // A missing callback is reported ahead of an unsupported format. The status is written on
    // success too, and may be null.
    if (status)
        *status = !callback ? kAudioQueueErrInvalidParameter
            : supported     ? kAudioQueueNoError
                            : kAudioQueueErrUnsupportedFormat;
    if (!callback || !supported)
        return nullptr;
    AudioStreamBasicDescription complete = format;
    completeAudioFormat(complete);
    return std::unique_ptr<AudioInputQueue>(new AudioInputQueue(complete, callback, userData));
}

AudioInputQueue::AudioInputQueue(const AudioStreamBasicDescription& format, InputCallback callback, void* userData)
    : AudioQueue(format)
    , m_callback(callback)
    , m_userData(userData)
    , m_thread(std::make_unique<QThread>())
    , m_worker(new Worker(this))
{
    m_thread->setObjectName(QStringLiteral("AudioInputQueue"));
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

AudioInputQueue::~AudioInputQueue()
{
    dispose();
}

template <typename Work>
void AudioInputQueue::runOnQueueThread(Work&& work)
{
    // Whatever the queue's thread did up to the end of the work is seen here afterwards. Qt's
    // blocking call orders it too, but inside Qt, where ThreadSanitizer cannot see it.
    std::atomic<bool> done { false };
    // Capturing by reference works because the caller waits until the work has run. Called on the
    // queue's own thread, this would wait for itself for ever.
    QMetaObject::invokeMethod(
        m_worker,
        [&work, &done] {
            work();
            done.store(true, std::memory_order_release);
        },
        Qt::BlockingQueuedConnection);
    (void)done.load(std::memory_order_acquire);
}

int32_t AudioInputQueue::enqueueBuffer(AudioQueueBuffer* buffer)
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    if (!ownsBuffer(buffer))
        return kAudioQueueErrInvalidBuffer;
    // encodePacket writes a buffer's first packet without checking for room, so every buffer must
    // hold at least one.
    if (buffer->mAudioDataBytesCapacity < kIma4BytesPerPacket)
        return kAudioQueueErrInvalidParameter;
    QMutexLocker lock(&m_queueMutex);
    if (std::find(m_enqueued.begin(), m_enqueued.end(), buffer) != m_enqueued.end())
        return kAudioQueueErrBufferInQueue;
    buffer->mAudioDataByteSize = 0;
    m_enqueued.push_back(buffer);
    return kAudioQueueNoError;
}

AudioQueueBuffer* AudioInputQueue::takeBuffer()
{
    QMutexLocker lock(&m_queueMutex);
    if (m_enqueued.empty())
        return nullptr;
    AudioQueueBuffer* buffer = m_enqueued.front();
    m_enqueued.pop_front();
    return buffer;
}

void AudioInputQueue::returnBuffer(AudioQueueBuffer* buffer)
{
    QMutexLocker lock(&m_queueMutex);
    // Put at the front, so that it is the next one taken and the client's order is kept.
    m_enqueued.push_front(buffer);
}

void AudioInputQueue::deliver(AudioQueueBuffer* buffer, uint32_t packets)
{
    // Runs on the queue's thread without m_queueMutex held, so the client can call enqueueBuffer
    // from here. It must not call start, stop, flush or dispose, which block on this same thread.
    m_callback(m_userData, this, buffer, packets, nullptr);
}

int32_t AudioInputQueue::start()
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    int32_t result = kAudioQueueNoError;
    runOnQueueThread([this, &result] { result = m_worker->start(); });
    // A failed start leaves the running state as it was.
    if (result == kAudioQueueNoError)
        setRunning(true);
    return result;
}

int32_t AudioInputQueue::stop(bool immediate)
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    runOnQueueThread([this, immediate] { m_worker->stop(immediate); });
    setRunning(false);
    return kAudioQueueNoError;
}

int32_t AudioInputQueue::flush()
{
    if (m_disposed)
        return kAudioQueueErrDisposed;
    runOnQueueThread([this] { m_worker->flush(); });
    return kAudioQueueNoError;
}

int32_t AudioInputQueue::continueFrom(AudioInputQueue& previous)
{
    if (m_disposed || previous.m_disposed)
        return kAudioQueueErrDisposed;
    // Both queues must be stopped, or samples still arriving would be encoded between taking the
    // state and continuing from it.
    if (&previous == this || isRunning() || previous.isRunning())
        return kAudioQueueErrInvalidParameter;
    Worker::Carry carry;
    // Two blocking calls in turn, so each worker is touched only on its own thread and the carry
    // is complete before the second one reads it.
    previous.runOnQueueThread([&previous, &carry] { carry = previous.m_worker->takeCarry(); });
    runOnQueueThread([this, &carry] { m_worker->continueFrom(carry); });
    return kAudioQueueNoError;
}

int32_t AudioInputQueue::dispose()
{
    // Repeating this does nothing, so the destructor can follow an explicit dispose.
    if (m_disposed)
        return kAudioQueueNoError;
    detachListeners();
    // The order matters: the worker stops while its event loop still runs, then the thread ends,
    // and only then is the worker deleted, when nothing can be running in it.
    runOnQueueThread([this] { m_worker->stop(true); });
    m_disposed = true;
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    m_worker = nullptr;
    setRunning(false);
    return kAudioQueueNoError;
}
