/*
 * Pulls samples on a timer, as many as the elapsed time calls for, and discards them.
 */
#include "platform/NullAudioOutput.h"

namespace {
constexpr int kTickMs = 10;
} // namespace

bool NullAudioOutput::start(int sampleRate, int channels, PullFunction pull)
{
    if (sampleRate <= 0 || channels <= 0)
        return false;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_pull = std::move(pull);
    m_played = 0;
    m_origin = 0;
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    // A unique connection keeps a repeated start() from consuming twice per tick.
    connect(&m_timer, &QTimer::timeout, this, &NullAudioOutput::consumeDue, Qt::UniqueConnection);
    m_timer.start();
    return true;
}

void NullAudioOutput::stop()
{
    m_timer.stop();
    m_pull = {};
}

void NullAudioOutput::consumeDue()
{
    const int64_t now = m_origin + m_clock.nsecsElapsed() * m_sampleRate / 1000000000;
    // At 44100 Hz, 10 ms makes 441 frames due. If only 100 arrive, m_origin drops by 341, so the
    // next tick again asks for 441.
    const int64_t due = now - m_played;
    if (due <= 0)
        return;
    m_scratch.resize(size_t(due) * size_t(m_channels));
    const auto got = int64_t(m_pull(m_scratch.data(), size_t(due)));
    m_played += got;
    // After an underrun, play on from here rather than catching up in a burst.
    if (got < due)
        m_origin -= due - got;
}
