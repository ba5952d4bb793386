#pragma once

#include "codec/AudioStreamDescription.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class AudioInputReturnWatch;

// The process's audio session: what the application uses audio for, whether it is active, and
// the interruption listener. On this system an interruption begins when the microphone in use is
// lost or suspended and ends when it records again.
class AudioSession
{
public:
    using InterruptionListener = void (*)(void* clientData, uint32_t interruptionState);
    static constexpr uint32_t kEndInterruption = 0;
    static constexpr uint32_t kBeginInterruption = 1;
    static constexpr uint32_t kCategoryRecordAudio = fourCC("reca");
    static constexpr uint32_t kCategoryMediaPlayback = fourCC("medi");

    static AudioSession& shared();

    // Main thread, as are category and activation. The listener is called on the main thread. A
    // new listener replaces the last; none (null) also ends any interruption silently.
    int32_t initialize(InterruptionListener listener, void* clientData);
    int32_t setCategory(uint32_t category);
    uint32_t category() const { return m_category; }
    // Deactivating ends any interruption silently: nobody records any more.
    int32_t setActive(bool active);
    bool isActive() const { return m_active; }
    bool isInterrupted() const { return m_interrupted; }

    // From any thread. The listener hears of each on the main thread, later; a begin while
    // interrupted, or an end while not, is ignored.
    void beginInterruption();
    void endInterruption();
    // From a device backend, any thread: the input device with that id (empty: the default) is
    // gone or silent. The interruption ends once that device delivers audio again.
    void reportInputLost(const QByteArray& deviceId);
    // Main thread, when recording starts while an interruption lasts: the listener hears of it
    // again, later, since recording is no more possible than when it began.
    void restateInterruption();

private:
    AudioSession();
    ~AudioSession();
    void begin(const QByteArray* lostDeviceId);
    void end();
    void clearInterruption();

    InterruptionListener m_listener = nullptr;
    void* m_clientData = nullptr;
    uint32_t m_category = 0;
    bool m_active = false;
    bool m_interrupted = false;
    std::unique_ptr<AudioInputReturnWatch> m_returnWatch;
};
