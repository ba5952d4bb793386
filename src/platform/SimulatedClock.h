#pragma once

#include <cstdint>

// The time of recordings made faster than real time: with MURMUR_AUDIO_PACE=full the synthetic
// microphone delivers as fast as it can, and this clock moves only by the audio it delivers, one
// second per 44,100 frames, so that the engine's clock and the audio agree however fast they go.
// Any thread.
namespace SimulatedClock {

// Whether the setting asks for it; read anew each time.
bool inUse();
double now();
void advance(int64_t frames);

} // namespace SimulatedClock
