#pragma once

#include "codec/AudioStreamDescription.h"
#include "platform/AudioQueueTypes.h"

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// What the input and the output queue share: the stream description, buffers allocated on the
// queue, volume, level metering and the running state with its listeners.
class AudioQueue
{
public:
    // Called on the queue listener thread, never on the thread that changed the state. The queue
    // may be disposed of by the time the call runs: use it only to tell queues apart.
    using PropertyListener = void (*)(void* userData, AudioQueue* queue, uint32_t propertyId);

    virtual ~AudioQueue();
    AudioQueue(const AudioQueue&) = delete;
    AudioQueue& operator=(const AudioQueue&) = delete;

    AudioStreamBasicDescription streamDescription() const { return m_format; }

    int32_t allocateBuffer(uint32_t capacity, AudioQueueBuffer** outBuffer);

    // Gain applied to the samples, 0 to 1.
    int32_t setVolume(float volume);
    float volume() const { return m_volume.load(); }

    // Only kAudioQueueProperty_IsRunning is reported; one listener per queue.
    int32_t addPropertyListener(uint32_t propertyId, PropertyListener listener, void* userData);
    bool isRunning() const { return m_running.load(); }

    int32_t setLevelMeteringEnabled(bool enabled);
    // Copies the latest level of each channel, as many as *ioSize bytes hold; *ioSize becomes the
    // bytes copied. All zero until metering is on and audio has passed.
    int32_t currentLevelMeter(AudioQueueLevelMeterState* levels, uint32_t* ioSize) const;

    // Main thread: returns once no listener call of any queue is pending or running, serving the
    // main thread's events meanwhile, since listeners may wait for the main thread.
    static void waitForListenerCalls();

protected:
    explicit AudioQueue(const AudioStreamBasicDescription& format);

    bool ownsBuffer(const AudioQueueBuffer* buffer) const;
    void setRunning(bool running);
    // No listener call starts after this returns; one already running finishes.
    void detachListeners();
    bool levelMeteringEnabled() const { return m_metering.load(); }
    // Measures interleaved samples of the queue's channel count and keeps them as the current level.
    void meterSamples(const int16_t* samples, size_t frames);
    void applyVolume(int16_t* samples, size_t count) const;

    const AudioStreamBasicDescription m_format;

private:
    struct Listeners;

    std::shared_ptr<Listeners> m_listeners;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_metering{false};
    std::atomic<float> m_volume{1.0f};
    mutable QMutex m_mutex; // buffers and levels
    std::vector<std::unique_ptr<uint8_t[]>> m_storage;
    std::vector<std::unique_ptr<AudioQueueBuffer>> m_buffers;
    std::vector<AudioQueueLevelMeterState> m_levels;
};
