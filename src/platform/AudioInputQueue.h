#pragma once

#include "platform/AudioQueue.h"

#include <QMutex>

#include <deque>
#include <memory>

class QThread;

// Records the microphone as IMA4 packets. Each enqueued buffer is filled with as many whole
// packets as it holds (68 in 2312 bytes) and handed to the callback on the queue's own thread;
// a buffer comes back only by being enqueued again. Audio that finds no enqueued buffer is lost.
class AudioInputQueue : public AudioQueue
{
public:
    using InputCallback = void (*)(void* userData, AudioInputQueue* queue, AudioQueueBuffer* buffer,
                                   uint32_t numPackets, const AudioStreamPacketDescription* descriptions);

    // The format must be IMA4, one channel, 44100 Hz. Null, with *status set, otherwise.
    static std::unique_ptr<AudioInputQueue> create(const AudioStreamBasicDescription& format, InputCallback callback,
                                                   void* userData, int32_t* status = nullptr);
    ~AudioInputQueue() override;

    uint32_t maximumOutputPacketSize() const { return kIma4BytesPerPacket; }

    int32_t enqueueBuffer(AudioQueueBuffer* buffer);
    // start, stop, flush and dispose return once the queue's thread has done them; a callback
    // under way finishes first. None of them may be called from the callback.
    int32_t start();
    // Immediate: the partly filled buffer is dropped. Otherwise it is delivered first.
    int32_t stop(bool immediate);
    // Delivers the partly filled buffer with the whole packets recorded so far.
    int32_t flush();
    // Stops, and ends the queue's thread; the queue can do nothing more.
    int32_t dispose();

private:
    class Worker;
    friend class Worker;

    AudioInputQueue(const AudioStreamBasicDescription& format, InputCallback callback, void* userData);
    template <typename Work>
    void runOnQueueThread(Work&& work);
    AudioQueueBuffer* takeBuffer();
    void returnBuffer(AudioQueueBuffer* buffer);
    void deliver(AudioQueueBuffer* buffer, uint32_t packets);

    const InputCallback m_callback;
    void* const m_userData;
    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr;
    std::atomic<bool> m_disposed{false};
    QMutex m_queueMutex;
    std::deque<AudioQueueBuffer*> m_enqueued;
};
