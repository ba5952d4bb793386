#pragma once

#include "platform/AudioOutputBackend.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

// A silent speaker that takes samples at the pace of real time, for machines without sound.
class NullAudioOutput : public QObject, public AudioOutputBackend
{
public:
    bool start(int sampleRate, int channels, PullFunction pull) override;
    void stop() override;
    int64_t playedFrames() const override { return m_played; }

private:
    void consumeDue();

    int m_sampleRate = 0;
    int m_channels = 0;
    PullFunction m_pull;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int64_t m_played = 0;
    int64_t m_origin = 0; // frames the clock's zero stands for; moves on after an underrun
    std::vector<int16_t> m_scratch;
};
