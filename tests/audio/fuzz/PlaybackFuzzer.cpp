// libFuzzer target for playback: any bytes given as a file go through the engine's length reading
// and a playback started at a fraction taken from the input, with every refill the speaker asks
// for, into a speaker that takes all it is given at once.
#include "audio/PLMediaHome.h"
#include "platform/AudioBackends.h"
#include "platform/AudioOutputBackend.h"
#include "platform/AudioQueue.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "playback_fuzzer: %s\n", what);
        abort();
    }
}

class GreedySpeaker : public AudioOutputBackend {
public:
    bool start(int sampleRate, int channels, PullFunction pull) override
    {
        require(sampleRate > 0 && channels > 0, "the queue opened a speaker for a format it cannot play");
        m_samples.resize(size_t(4096) * size_t(channels));
        m_pull = std::move(pull);
        QObject::connect(
            &m_timer, &QTimer::timeout, [this] { m_played += int64_t(m_pull(m_samples.data(), 4096)); });
        m_timer.start(0);
        return true;
    }
    void stop() override { m_timer.stop(); }
    int64_t playedFrames() const override { return m_played; }

private:
    QTimer m_timer;
    PullFunction m_pull;
    std::vector<int16_t> m_samples;
    int64_t m_played = 0;
};

PLMediaHome* engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    AudioBackends::setOutputFactory([] { return std::make_unique<GreedySpeaker>(); });
    engine = new PLMediaHome;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("playback-fuzz", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    require(fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size), "memfd");

    const double length = engine->getAudioLengthForFile(path);
    require(length >= 0, "negative length");
    const float fraction = size > 0 ? float(data[size - 1]) / 256.0f : 0.0f;
    engine->movePlaybackToPercentage(fraction, path);
    if (const OutputQueueState* state = engine->getPlayState(); state->queue) {
        for (const AudioQueueBuffer* buffer : state->buffers)
            require(buffer->mAudioDataBytesCapacity >= 16384 && buffer->mAudioDataBytesCapacity <= 327680,
                "playback buffer size out of its bounds");
    }
    for (int turn = 0; turn < 64 && CurrentState == kEnginePlaying; ++turn) {
        QCoreApplication::processEvents();
        const float progress = engine->getCurrentPercentage();
        require(progress >= 0 && progress <= 1, "progress out of 0..1");
    }
    engine->stopPlayback();
    require(CurrentState == kEngineIdle, "not idle after stopping");
    // Each input ends with nothing pending, as it began: the queues' listener calls done, and
    // the objects they left for later deleted (outside exec(), nothing else would).
    AudioQueue::waitForListenerCalls();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
