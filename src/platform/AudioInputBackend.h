#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The microphone behind an input queue: mono 16-bit samples at kSampleRate. Created, started and
// stopped on the queue's thread, whose event loop it delivers from.
class AudioInputBackend
{
public:
    static constexpr int kSampleRate = 44100;
    using SampleHandler = std::function<void(const int16_t* samples, size_t frames)>;

    virtual ~AudioInputBackend() = default;
    // False when the source cannot be opened.
    virtual bool start(SampleHandler handler) = 0;
    // Hands the handler what has been recorded and not yet delivered, then stops.
    virtual void stop() = 0;
};
