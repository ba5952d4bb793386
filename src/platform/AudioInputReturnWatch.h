#pragma once

#include "platform/QtAudioCapture.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// Waits, on the main thread, for a lost or suspended input device to deliver audio again: while
// the device is listed it keeps a probe recording open and calls back at its first samples.
class AudioInputReturnWatch : public QObject
{
public:
    AudioInputReturnWatch(const QByteArray& deviceId, std::function<void()> returned);
    ~AudioInputReturnWatch() override;

private:
    void look();
    void closeProbe();

    const QByteArray m_deviceId;
    const std::function<void()> m_returned;
    QTimer m_timer;
    std::shared_ptr<QtAudioCapture::Ring> m_probe;
};
