#include "platform/SyntheticAudioInput.h"

#include "platform/Log.h"
#include "platform/SimulatedClock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Often enough that a 0.1-second buffer fills on time, rarely enough to cost almost nothing.
constexpr int kTickMs = 20;
// At full pace each turn of the event loop delivers this much: a tenth of a second.
constexpr int64_t kFullPaceFrames = 4410;
constexpr double kToneAmplitude = 0.5 * 32767;
} // namespace

std::unique_ptr<SyntheticAudioInput> SyntheticAudioInput::tone(double hz)
{
    std::unique_ptr<SyntheticAudioInput> input(new SyntheticAudioInput);
    input->m_hz = hz;
    return input;
}

std::unique_ptr<SyntheticAudioInput> SyntheticAudioInput::silence()
{
    return std::unique_ptr<SyntheticAudioInput>(new SyntheticAudioInput);
}

std::unique_ptr<SyntheticAudioInput> SyntheticAudioInput::wavFile(const QString& path)
{
    std::unique_ptr<SyntheticAudioInput> input(new SyntheticAudioInput);
    input->m_path = path;
    return input;
}

bool SyntheticAudioInput::start(SampleHandler handler)
{
    if (!m_path.isEmpty()) {
        m_wav = std::make_unique<WavFileReader>();
        if (!m_wav->open(m_path)) {
            Log::write("Cannot record from %@: %@", m_path, m_wav->error());
            m_wav.reset();
            return false;
        }
        if (m_wav->sampleRate() != kSampleRate) {
            Log::write("Cannot record from %@: its rate is %d Hz, not %d", m_path, m_wav->sampleRate(), kSampleRate);
            m_wav.reset();
            return false;
        }
    }
    m_handler = std::move(handler);
    m_delivered = 0;
    m_fullPace = SimulatedClock::inUse();
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(m_fullPace ? 0 : kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SyntheticAudioInput::deliverDue, Qt::UniqueConnection);
    m_timer.start();
    return true;
}

void SyntheticAudioInput::stop()
{
    if (m_handler && !m_fullPace) // at full pace nothing is due between two turns
        deliverDue();
    m_timer.stop();
    m_wav.reset();
    m_handler = {};
}

void SyntheticAudioInput::deliverDue()
{
    const int64_t due
        = m_fullPace ? kFullPaceFrames : m_clock.nsecsElapsed() * kSampleRate / 1000000000 - m_delivered;
    if (due <= 0)
        return;
    m_chunk.resize(size_t(due));
    generate(m_chunk.data(), m_chunk.size());
    m_delivered += due;
    if (m_fullPace)
        SimulatedClock::advance(due);
    m_handler(m_chunk.data(), m_chunk.size());
}

void SyntheticAudioInput::generate(int16_t* samples, size_t frames)
{
    size_t filled = 0;
    if (m_wav)
        filled = m_wav->read(samples, frames);
    else if (m_hz > 0) {
        // One sine and cosine per chunk, a rotation for the samples in between: a sine call per
        // sample would cost more than encoding them.
        const double step = 2 * std::numbers::pi * m_hz / kSampleRate;
        const double stepSin = std::sin(step);
        const double stepCos = std::cos(step);
        double s = std::sin(step * double(m_delivered));
        double c = std::cos(step * double(m_delivered));
        for (; filled < frames; ++filled) {
            const double value = kToneAmplitude * s;
            samples[filled] = int16_t(value >= 0 ? value + 0.5 : value - 0.5);
            const double next = s * stepCos + c * stepSin;
            c = c * stepCos - s * stepSin;
            s = next;
        }
    }
    std::fill(samples + filled, samples + frames, int16_t(0));
}
