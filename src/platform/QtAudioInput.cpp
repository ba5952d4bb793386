/*
 * Finds the microphone, starts a capture for it and moves the samples to the handler by timer. One
 * timer empties the capture's ring every 10 ms; a slower one checks twice a second whether the
 * device is still there and delivering. Both run only between a successful start() and stop(),
 * which is why their slots use the ring without a null check.
 */
#include "platform/QtAudioInput.h"

#include "platform/AudioSession.h"
#include "platform/Log.h"

#include <QMediaDevices>

namespace {
constexpr int kDrainMs = 10;
constexpr int kWatchMs = 500;
// A source that delivered and then nothing for this long is suspended; well above the bursts of
// a sound server's longest latency. One that never delivers is given longer to open.
constexpr qint64 kSilentDeviceMs = 2500;
constexpr qint64 kSilentOpeningMs = 6000;
} // namespace

QtAudioInput::QtAudioInput(const QByteArray& deviceId)
    : m_deviceId(deviceId)
{
    m_drainTimer.setInterval(kDrainMs);
    connect(&m_drainTimer, &QTimer::timeout, this, &QtAudioInput::drain);
    m_watchTimer.setInterval(kWatchMs);
    connect(&m_watchTimer, &QTimer::timeout, this, &QtAudioInput::watchDevice);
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

QAudioFormat QtAudioInput::recordingFormat()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool QtAudioInput::start(SampleHandler handler)
{
    const QAudioDevice device = findDevice(m_deviceId);
    if (device.isNull()) {
        if (!m_deviceId.isEmpty())
            Log::write("Audio input device %@ not found", QString::fromUtf8(m_deviceId));
        reportLost();
        return false;
    }
    m_handler = std::move(handler);
    // The device may still be opening here, so true means only that the capture was launched; a
    // failed opening surfaces later through watchDevice().
    m_ring = QtAudioCapture::start(device, recordingFormat());
    m_sinceStart.start();
    m_drainTimer.start();
    m_watchTimer.start();
    return true;
}

void QtAudioInput::stop()
{
    m_drainTimer.stop();
    m_watchTimer.stop();
    if (m_ring) {
        // The last samples are fetched before close(), which empties the ring.
        if (m_handler)
            drain();
        m_ring->close();
        m_ring.reset();
    }
    m_handler = {};
    m_carry.clear();
}

void QtAudioInput::drain()
{
    m_carry.append(m_ring->take());
    // A frame is one 2-byte sample. Of 5 bytes, 2 frames go to the handler and the odd byte waits
    // in m_carry for its other half.
    const qsizetype frames = m_carry.size() / 2;
    if (frames == 0)
        return;
    m_handler(reinterpret_cast<const int16_t*>(m_carry.constData()), size_t(frames));
    m_carry.remove(0, frames * 2);
}

void QtAudioInput::watchDevice()
{
    const bool gone = findDevice(m_deviceId).isNull();
    const bool silent = m_ring->hasDelivered() ? m_ring->msSinceDelivery() > kSilentDeviceMs
                                               : m_sinceStart.elapsed() > kSilentOpeningMs;
    if (gone || silent || m_ring->failed())
        reportLost();
}

void QtAudioInput::reportLost()
{
    if (m_lost)
        return;
    // Not reset afterwards, so the ticks that follow a loss do not report it again.
    m_lost = true;
    AudioSession::shared().reportInputLost(m_deviceId);
}
