/*
 * Keeps one atomic count of delivered frames and turns it into seconds on demand: after 22,050
 * frames, now() gives 0.5.
 */
#include "platform/SimulatedClock.h"

#include "platform/AudioInputBackend.h"

#include <QString>

#include <atomic>

namespace SimulatedClock {

namespace {
std::atomic<int64_t> delivered { 0 };
} // namespace

bool inUse()
{
    return qEnvironmentVariable("MURMUR_AUDIO_PACE") == QLatin1String("full");
}

double now()
{
    return double(delivered.load()) / AudioInputBackend::kSampleRate;
}

void advance(int64_t frames)
{
    delivered += frames;
}

} // namespace SimulatedClock
