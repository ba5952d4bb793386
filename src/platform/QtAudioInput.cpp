#include "platform/QtAudioInput.h"

#include "platform/AudioSession.h"

#include <QAudioSource>
#include <QMediaDevices>

namespace {
constexpr int kWatchMs = 500;
// A running source that delivered before and then nothing for this long is suspended. Well above
// the bursts of a sound server's longest latency.
constexpr qint64 kSilentDeviceMs = 2500;
} // namespace

QtAudioInput::QtAudioInput(const QByteArray& deviceId)
    : m_deviceId(deviceId)
{
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &QtAudioInput::watchDevice);
}

QtAudioInput::~QtAudioInput()
{
    stop();
}

QAudioDevice QtAudioInput::findDevice(const QByteArray& id)
{
    if (id.isEmpty())
        return QMediaDevices::defaultAudioInput();
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (device.id() == id)
            return device;
    }
    return {};
}

bool QtAudioInput::start(SampleHandler handler)
{
    const QAudioDevice device = findDevice(m_deviceId);
    if (device.isNull()) {
        reportLost();
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_source = std::make_unique<QAudioSource>(device, format);
    connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source->error() != QAudio::NoError)
            reportLost();
    });
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        m_source.reset();
        m_io = nullptr;
        reportLost();
        return false;
    }
    m_handler = std::move(handler);
    connect(m_io, &QIODevice::readyRead, this, &QtAudioInput::readAvailable);
    m_sinceData.invalidate();
    m_watch.start();
    return true;
}

void QtAudioInput::stop()
{
    m_watch.stop();
    if (m_source) {
        m_source->disconnect(this);
        m_source->stop();
        m_source.reset();
    }
    m_io = nullptr;
    m_handler = {};
    m_carry.clear();
}

void QtAudioInput::readAvailable()
{
    if (!m_io)
        return;
    const QByteArray bytes = m_io->readAll();
    if (bytes.isEmpty())
        return;
    m_sinceData.start();
    m_carry.append(bytes);
    const qsizetype frames = m_carry.size() / 2;
    if (frames == 0)
        return;
    m_handler(reinterpret_cast<const int16_t*>(m_carry.constData()), size_t(frames));
    m_carry.remove(0, frames * 2);
}

void QtAudioInput::watchDevice()
{
    const bool gone = findDevice(m_deviceId).isNull();
    const bool silent = m_sinceData.isValid() && m_sinceData.elapsed() > kSilentDeviceMs;
    if (gone || silent)
        reportLost();
}

void QtAudioInput::reportLost()
{
    if (m_lost)
        return;
    m_lost = true;
    AudioSession::shared().reportInputLost(m_deviceId);
}
