/*
 * Polls the device list by timer: a listed device gets a probe recording, an unlisted one or a
 * failed probe has it closed, and the first audio delivered ends the watch with one callback.
 */
#include "platform/AudioInputReturnWatch.h"

#include "platform/QtAudioInput.h"

namespace {
constexpr int kLookMs = 250;
} // namespace

AudioInputReturnWatch::AudioInputReturnWatch(const QByteArray& deviceId, std::function<void()> returned)
    : m_deviceId(deviceId)
    , m_returned(std::move(returned))
{
    m_timer.setInterval(kLookMs);
    connect(&m_timer, &QTimer::timeout, this, &AudioInputReturnWatch::look);
    m_timer.start();
}

AudioInputReturnWatch::~AudioInputReturnWatch()
{
    closeProbe();
}

void AudioInputReturnWatch::look()
{
    const QAudioDevice device = QtAudioInput::findDevice(m_deviceId);
    // A failed probe is dropped here and replaced at the next look, 250 ms later.
    if (device.isNull() || (m_probe && m_probe->failed())) {
        closeProbe();
        return;
    }
    if (!m_probe) {
        m_probe = QtAudioCapture::start(device, QtAudioInput::recordingFormat());
        return;
    }
    if (m_probe->hasDelivered()) {
        // Stopped before the callback, so no later look reports the return twice.
        m_timer.stop();
        closeProbe();
        m_returned();
    }
}

void AudioInputReturnWatch::closeProbe()
{
    if (m_probe) {
        m_probe->close();
        m_probe.reset();
    }
}
