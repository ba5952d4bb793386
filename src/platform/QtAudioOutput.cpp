/*
 * Plays 16-bit audio by letting the sink pull it. start() wraps the caller's pull function in a
 * QIODevice, and a read by the sink becomes a request for whole frames, which are counted on the
 * way through. That count and the sink's processed time give playedFrames() its answer.
 */
#include "platform/QtAudioOutput.h"

#include <QMediaDevices>

// What the sink reads from: the queue's samples, pulled as the sink asks.
class QtAudioOutput::PullDevice : public QIODevice
{
public:
    PullDevice(int channels, PullFunction pull)
        : m_frameBytes(qint64(channels) * 2)
        , m_pull(std::move(pull))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    int64_t pulledFrames() const { return m_pulled; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Only whole frames are asked for: in stereo a frame is 4 bytes, so a read of up to 4,098
        // bytes asks for 1,024 frames, or 4,096 bytes.
        const auto frames = int64_t(m_pull(reinterpret_cast<int16_t*>(data), size_t(maxSize / m_frameBytes)));
        m_pulled += frames;
        return frames * m_frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const qint64 m_frameBytes;
    const PullFunction m_pull;
    int64_t m_pulled = 0;
};

QtAudioOutput::QtAudioOutput(const QByteArray& deviceId)
    : m_deviceId(deviceId)
{
}

QtAudioOutput::~QtAudioOutput()
{
    stop();
}

bool QtAudioOutput::start(int sampleRate, int channels, PullFunction pull)
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!m_deviceId.isEmpty()) {
        // A named device that is missing ends in failure, not in a switch to the default.
        device = {};
        for (const QAudioDevice& candidate : QMediaDevices::audioOutputs()) {
            if (candidate.id() == m_deviceId)
                device = candidate;
        }
    }
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sampleRate = sampleRate;
    m_device = std::make_unique<PullDevice>(channels, std::move(pull));
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->start(m_device.get());
    if (m_sink->error() != QAudio::NoError) {
        stop();
        return false;
    }
    return true;
}

void QtAudioOutput::stop()
{
    if (m_sink) {
        // The sink reads through a raw pointer to m_device, so it goes first.
        m_sink->stop();
        m_sink.reset();
    }
    m_device.reset();
}

int64_t QtAudioOutput::playedFrames() const
{
    if (!m_sink)
        return 0;
    // Idle with an empty buffer: everything pulled has been heard.
    if (m_sink->state() == QAudio::IdleState && m_sink->bytesFree() == m_sink->bufferSize())
        return m_device->pulledFrames();
    // Multiplying before dividing keeps the precision: 500,000 µs at 44,100 Hz gives 22,050
    // frames.
    return m_sink->processedUSecs() * m_sampleRate / 1000000;
}

void QtAudioOutput::dataAvailable()
{
    if (m_device)
        Q_EMIT m_device->readyRead();
}
