#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The speaker behind an output queue, on the main thread. It pulls interleaved 16-bit samples as
// it needs them; a pull that returns fewer frames than asked is an underrun, not the end.
class AudioOutputBackend
{
public:
    using PullFunction = std::function<size_t(int16_t* samples, size_t maxFrames)>;

    virtual ~AudioOutputBackend() = default;
    // False when the device cannot be opened.
    virtual bool start(int sampleRate, int channels, PullFunction pull) = 0;
    virtual void stop() = 0;
    // Frames that have reached the listener so far (not merely been pulled).
    virtual int64_t playedFrames() const = 0;
    // More samples are available after an underrun.
    virtual void dataAvailable() {}
};
