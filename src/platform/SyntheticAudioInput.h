#pragma once

#include "platform/AudioInputBackend.h"
#include "platform/WavFileReader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

// A microphone for machines without one: a sine tone, silence, or a WAV file followed by silence,
// delivered at the pace of real time, or as fast as it can with the simulated clock in use.
class SyntheticAudioInput : public QObject, public AudioInputBackend
{
public:
    static std::unique_ptr<SyntheticAudioInput> tone(double hz);
    static std::unique_ptr<SyntheticAudioInput> silence();
    static std::unique_ptr<SyntheticAudioInput> wavFile(const QString& path);

    bool start(SampleHandler handler) override;
    void stop() override;

private:
    SyntheticAudioInput() = default;
    void deliverDue();
    void generate(int16_t* samples, size_t frames);

    bool m_fullPace = false;
    double m_hz = 0;
    QString m_path;
    std::unique_ptr<WavFileReader> m_wav;
    SampleHandler m_handler;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int64_t m_delivered = 0;
    std::vector<int16_t> m_chunk;
};
