#pragma once

#include "platform/AudioQueue.h"

#include <QMutex>

#include <deque>
#include <memory>

class QThread;

// Records the microphone as IMA4 packets. Each enqueued buffer is filled with as many whole
// packets as it holds (68 in 2312 bytes) and handed to the callback on the queue's own thread;
// a buffer comes back only by being enqueued again. Audio that finds no enqueued buffer is lost.
// The frames short of a whole packet wait for the next samples; a stop that is not immediate
// keeps them, with the encoder's state, for a flush or for a queue that continues the recording.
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
    // Immediate: the partly filled buffer and the frames short of a packet are dropped. Otherwise
    // the device hands over what it still holds and the partly filled buffer is delivered first.
    int32_t stop(bool immediate);
    // Delivers the partly filled buffer with the whole packets recorded so far. A stopped queue
    // also delivers the frames it kept, completed with silence to one more packet: the end of a
    // recording, where nothing heard may be left out.
    int32_t flush();
    // Before start: carries on where previous, stopped, left the recording: its encoder's state
    // and the frames it kept short of a packet, which previous then no longer has. The packets
    // of both queues are then those of one unbroken recording.
    int32_t continueFrom(AudioInputQueue& previous);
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
