#pragma once

#include "platform/AudioInputBackend.h"
#include "platform/QtAudioCapture.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

// The desktop's microphone through Qt Multimedia. While it runs it watches the device: when the
// device leaves the system, fails, or stops delivering (suspended), it tells the audio session,
// which treats that as an interruption.
class QtAudioInput : public QObject, public AudioInputBackend
{
public:
    // An empty id means the system's default input.
    explicit QtAudioInput(const QByteArray& deviceId);
    ~QtAudioInput() override;

    bool start(SampleHandler handler) override;
    void stop() override;

    // The device with that id (PulseAudio source name), or the default for an empty id; a null
    // device when there is none.
    static QAudioDevice findDevice(const QByteArray& id);
    static QAudioFormat recordingFormat();

private:
    void drain();
    void watchDevice();
    void reportLost();

    const QByteArray m_deviceId;
    SampleHandler m_handler;
    std::shared_ptr<QtAudioCapture::Ring> m_ring;
    QTimer m_drainTimer;
    QTimer m_watchTimer;
    QElapsedTimer m_sinceStart;
    QByteArray m_carry;
    bool m_lost = false;
};
