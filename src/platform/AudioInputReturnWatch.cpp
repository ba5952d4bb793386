#include "platform/AudioInputReturnWatch.h"

#include "platform/AudioInputBackend.h"
#include "platform/QtAudioInput.h"

namespace {
constexpr int kLookMs = 500;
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
    if (device.isNull()) {
        closeProbe();
        return;
    }
    if (m_probe)
        return;
    QAudioFormat format;
    format.setSampleRate(AudioInputBackend::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_probe = std::make_unique<QAudioSource>(device, format);
    m_io = m_probe->start();
    if (!m_io) {
        closeProbe();
        return;
    }
    connect(m_io, &QIODevice::readyRead, this, [this] {
        if (m_done || m_io->readAll().isEmpty())
            return;
        m_done = true;
        m_timer.stop();
        m_returned();
    });
}

void AudioInputReturnWatch::closeProbe()
{
    if (!m_probe)
        return;
    m_probe->stop();
    m_probe.reset();
    m_io = nullptr;
}
