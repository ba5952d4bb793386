#include "AudioTestDevices.h"

#include "platform/AudioBackends.h"
#include "platform/AudioInputBackend.h"
#include "platform/AudioOutputBackend.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>
#include <QTimer>

namespace audiotest {

struct ManualInputDevice::State
{
    QMutex mutex;
    // Not owned. start() sets it and stop() clears it, also from the destructor, so it does not
    // outlast the input.
    ManualInput* running = nullptr;
    int starts = 0;
    bool opens = true;
};

// Being a QObject ties the input to a thread, which is how feed() gets its delivery to run there.
class ManualInput : public QObject, public AudioInputBackend
{
public:
    explicit ManualInput(std::shared_ptr<ManualInputDevice::State> state)
        : m_state(std::move(state))
    {
    }
    ~ManualInput() override { stop(); }

    bool start(SampleHandler handler) override
    {
        QMutexLocker lock(&m_state->mutex);
        if (!m_state->opens)
            return false;
        m_handler = std::move(handler);
        m_state->running = this;
        ++m_state->starts;
        return true;
    }
    void stop() override
    {
        QMutexLocker lock(&m_state->mutex);
        // Another input may have started since and taken the place; stopping the older one must
        // not clear it.
        if (m_state->running == this)
            m_state->running = nullptr;
    }
    void deliver(const std::vector<int16_t>& samples) { m_handler(samples.data(), samples.size()); }

private:
    std::shared_ptr<ManualInputDevice::State> m_state;
    SampleHandler m_handler;
};

ManualInputDevice::ManualInputDevice()
    : m_state(std::make_shared<State>())
{
    // Captures the State and not this, so the factory does not depend on the device's address.
    AudioBackends::setInputFactory([state = m_state] { return std::make_unique<ManualInput>(state); });
}

ManualInputDevice::~ManualInputDevice()
{
    AudioBackends::setInputFactory({});
}

bool ManualInputDevice::feed(const std::vector<int16_t>& samples)
{
    ManualInput* input;
    {
        // Released before the delivery below: callbacks made during it may reach start() or
        // stop(), which take the same mutex.
        QMutexLocker lock(&m_state->mutex);
        input = m_state->running;
    }
    // The test stops inputs only from this thread, so the input outlives this call.
    if (!input)
        return false;
    // Blocks until the delivery is done, which is why samples can be passed by reference. Calling
    // it from the input's own thread would deadlock.
    QMetaObject::invokeMethod(input, [input, &samples] { input->deliver(samples); }, Qt::BlockingQueuedConnection);
    return true;
}

int ManualInputDevice::starts() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->starts;
}

void ManualInputDevice::setOpens(bool opens)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->opens = opens;
}

struct CaptureOutputDevice::State
{
    QMutex mutex;
    std::vector<int16_t> samples;
};

namespace {

class CaptureOutput : public QObject, public AudioOutputBackend
{
public:
    explicit CaptureOutput(std::shared_ptr<CaptureOutputDevice::State> state)
        : m_state(std::move(state))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { take(); });
    }

    bool start(int, int channels, PullFunction pull) override
    {
        m_channels = channels;
        m_pull = std::move(pull);
        // An interval of 0 fires whenever the event loop has nothing else to do, so playing is not
        // bound to real time.
        m_timer.start(0);
        return true;
    }
    void stop() override { m_timer.stop(); }
    int64_t playedFrames() const override { return m_played; }

private:
    void take()
    {
        std::vector<int16_t> chunk(size_t(4096) * size_t(m_channels));
        // The pull may give fewer than 4096 frames, and only those are kept: 256 stereo frames add
        // 512 samples. It runs before the lock is taken, so reading samples() never waits for it.
        const size_t frames = m_pull(chunk.data(), 4096);
        m_played += int64_t(frames);
        QMutexLocker lock(&m_state->mutex);
        m_state->samples.insert(m_state->samples.end(), chunk.begin(), chunk.begin() + long(frames) * m_channels);
    }

    std::shared_ptr<CaptureOutputDevice::State> m_state;
    QTimer m_timer;
    PullFunction m_pull;
    int m_channels = 1;
    int64_t m_played = 0;
};

} // namespace

CaptureOutputDevice::CaptureOutputDevice()
    : m_state(std::make_shared<State>())
{
    AudioBackends::setOutputFactory([state = m_state] { return std::make_unique<CaptureOutput>(state); });
}

CaptureOutputDevice::~CaptureOutputDevice()
{
    AudioBackends::setOutputFactory({});
}

std::vector<int16_t> CaptureOutputDevice::samples() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->samples;
}

} // namespace audiotest
