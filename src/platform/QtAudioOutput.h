#pragma once

#include "platform/AudioOutputBackend.h"

#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>

#include <memory>

// The desktop's speaker through Qt Multimedia, fed in pull mode.
class QtAudioOutput : public AudioOutputBackend
{
public:
    // An empty id means the system's default output.
    explicit QtAudioOutput(const QByteArray& deviceId);
    ~QtAudioOutput() override;

    bool start(int sampleRate, int channels, PullFunction pull) override;
    void stop() override;
    int64_t playedFrames() const override;
    void dataAvailable() override;

private:
    class PullDevice;

    const QByteArray m_deviceId;
    int m_sampleRate = 0;
    std::unique_ptr<PullDevice> m_device;
    std::unique_ptr<QAudioSink> m_sink;
};
