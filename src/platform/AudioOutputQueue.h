#pragma once

#include "codec/Ima4Codec.h"
#include "platform/AudioQueue.h"

#include <deque>
#include <memory>
#include <vector>

class AudioOutputBackend;
class QObject;
class QTimer;

// Plays IMA4 packets. Created and used on the main thread; the callback runs there too, once for
// each enqueued buffer whose audio the device has taken, so the buffer can be refilled. The bytes
// of consecutive buffers form one stream: a packet may straddle two buffers.
class AudioOutputQueue : public AudioQueue, public std::enable_shared_from_this<AudioOutputQueue>
{
public:
    using OutputCallback = void (*)(void* userData, AudioOutputQueue* queue, AudioQueueBuffer* buffer);

    // The format must be IMA4 (any channel count). Null, with *status set, otherwise.
    static std::shared_ptr<AudioOutputQueue> create(const AudioStreamBasicDescription& format,
                                                    OutputCallback callback, void* userData,
                                                    int32_t* status = nullptr);
    ~AudioOutputQueue() override;

    int32_t enqueueBuffer(AudioQueueBuffer* buffer);
    int32_t start();
    // Immediate: silence at once, enqueued buffers are dropped without callbacks. Otherwise the
    // queue plays what is enqueued, then stops running (and tells its listener).
    int32_t stop(bool immediate);
    // Later buffers start a fresh stream: the decoder state and any partial packet are dropped.
    int32_t flush();
    // Silences and releases the queue at once; no callback or listener call follows.
    int32_t dispose();

private:
    struct Pending
    {
        AudioQueueBuffer* buffer;
        int64_t endFrame; // the buffer is done once this many frames have been pulled
    };

    AudioOutputQueue(const AudioStreamBasicDescription& format, OutputCallback callback, void* userData);
    size_t pull(int16_t* samples, size_t maxFrames);
    void releaseFinishedBuffers();
    void scheduleRelease();
    void checkDrained();
    void resetStream();

    const OutputCallback m_callback;
    void* const m_userData;
    const uint32_t m_channels;
    std::unique_ptr<QObject> m_context; // receives the queued work; gone after dispose
    QTimer* m_drainTimer = nullptr;
    std::unique_ptr<AudioOutputBackend> m_backend;
    std::vector<Ima4Decoder> m_decoders;
    std::vector<uint8_t> m_partialPacket;
    std::deque<int16_t> m_samples;
    std::deque<Pending> m_pending;
    int64_t m_enqueuedFrames = 0;
    int64_t m_pulledFrames = 0;
    int64_t m_backendPulled = 0; // pulled by the current backend, which counts what it played from 0
    bool m_started = false;
    bool m_stopping = false;
    bool m_releaseScheduled = false;
    bool m_disposed = false;
};
