/*
 * Chooses the audio source and sink for a new queue: an installed factory comes first, then the
 * environment settings, then the desktop's device. The factories are shared between threads and
 * guarded by one mutex, while the environment is read at each call. Unusable settings are logged
 * and replaced by silence for a tone, or by the desktop's speaker for output.
 */
#include "platform/AudioBackends.h"

#include "platform/Log.h"
#include "platform/NullAudioOutput.h"
#include "platform/QtAudioInput.h"
#include "platform/QtAudioOutput.h"
#include "platform/SyntheticAudioInput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>

namespace AudioBackends {

namespace {
QMutex factoryMutex;
InputFactory inputFactory;
OutputFactory outputFactory;

bool desktopInput(const QString& setting)
{
    // A variable set to an empty string counts as unset.
    return setting.isEmpty();
}
} // namespace

void setInputFactory(InputFactory factory)
{
    QMutexLocker lock(&factoryMutex);
    inputFactory = std::move(factory);
}

void setOutputFactory(OutputFactory factory)
{
    QMutexLocker lock(&factoryMutex);
    outputFactory = std::move(factory);
}

std::unique_ptr<AudioInputBackend> createInput()
{
    {
        QMutexLocker lock(&factoryMutex);
        // The factory runs with the mutex held, so it must not call setInputFactory or
        // setOutputFactory: the mutex is not recursive and would deadlock.
        if (inputFactory)
            return inputFactory();
    }
    const QString input = qEnvironmentVariable("MURMUR_AUDIO_INPUT");
    if (desktopInput(input))
        return std::make_unique<QtAudioInput>(inputDeviceId());
    if (input.startsWith(QLatin1String("tone:"))) {
        bool ok = false;
        const double hz = input.mid(5).toDouble(&ok);
        // A tone must lie below half the sample rate, 22050 Hz: "tone:440" is accepted, while
        // "tone:30000" and "tone:abc" record silence.
        if (ok && hz > 0 && hz < AudioInputBackend::kSampleRate / 2.0)
            return SyntheticAudioInput::tone(hz);
        Log::write("MURMUR_AUDIO_INPUT: not a tone frequency: %@; recording silence", input);
        return SyntheticAudioInput::silence();
    }
    return SyntheticAudioInput::wavFile(input);
}

std::unique_ptr<AudioOutputBackend> createOutput()
{
    {
        QMutexLocker lock(&factoryMutex);
        if (outputFactory)
            return outputFactory();
    }
    const QString output = qEnvironmentVariable("MURMUR_AUDIO_OUTPUT");
    if (output == QLatin1String("null"))
        return std::make_unique<NullAudioOutput>();
    if (!output.isEmpty())
        Log::write("MURMUR_AUDIO_OUTPUT: unknown value %@; playing on the desktop's output", output);
    return std::make_unique<QtAudioOutput>(outputDeviceId());
}

QByteArray inputDeviceId()
{
    return qgetenv("MURMUR_AUDIO_DEVICE_IN");
}

QByteArray outputDeviceId()
{
    return qgetenv("MURMUR_AUDIO_DEVICE_OUT");
}

void primeDeviceList()
{
    // The list itself is not needed; asking for it is what ties Qt's device list to this thread.
    if (desktopInput(qEnvironmentVariable("MURMUR_AUDIO_INPUT")))
        QMediaDevices::audioInputs();
}

} // namespace AudioBackends
