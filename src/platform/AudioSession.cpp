/*
 * Turns interruption reports from any thread into listener calls on the main thread. The public
 * reports only queue work; begin() and end() then check m_interrupted there, so repeated reports
 * collapse into one change. A lost input also gets a return watch, whose callback queues the
 * matching end.
 */
#include "platform/AudioSession.h"

#include "platform/AudioInputReturnWatch.h"
#include "platform/MainThread.h"

#include <QCoreApplication>

AudioSession& AudioSession::shared()
{
    static AudioSession session;
    return session;
}

namespace {
// The watch holds a device of Qt Multimedia, which must go before the application object does.
void dropReturnWatch()
{
    // Called for its side effect: a null listener makes initialize() destroy the watch.
    AudioSession::shared().initialize(nullptr, nullptr);
}
} // namespace

AudioSession::AudioSession()
{
    // The static session outlives the application object, so its destructor would drop the watch
    // too late.
    qAddPostRoutine(dropReturnWatch);
}

AudioSession::~AudioSession() = default;

int32_t AudioSession::initialize(InterruptionListener listener, void* clientData)
{
    m_listener = listener;
    m_clientData = clientData;
    if (!listener)
        clearInterruption();
    return 0;
}

int32_t AudioSession::setCategory(uint32_t category)
{
    m_category = category;
    return 0;
}

int32_t AudioSession::setActive(bool active)
{
    m_active = active;
    if (!active)
        clearInterruption();
    return 0;
}

void AudioSession::clearInterruption()
{
    m_interrupted = false;
    m_returnWatch.reset();
}

void AudioSession::beginInterruption()
{
    performOnMainThread([this] { begin(nullptr); }, false);
}

void AudioSession::endInterruption()
{
    performOnMainThread([this] { end(); }, false);
}

void AudioSession::reportInputLost(const QByteArray& deviceId)
{
    performOnMainThread([this, deviceId] { begin(&deviceId); }, false);
}

void AudioSession::restateInterruption()
{
    if (!m_interrupted)
        return;
    performOnMainThread(
        [this] {
            // Checked again because the interruption may have ended, or the listener gone, while
            // this call was queued.
            if (m_interrupted && m_listener)
                m_listener(m_clientData, kBeginInterruption);
        },
        false);
}

void AudioSession::begin(const QByteArray* lostDeviceId)
{
    if (m_interrupted)
        return;
    m_interrupted = true;
    // Without a device id there is nothing to watch, so such an interruption lasts until
    // endInterruption() or a silent clear. An empty id still arrives as a non-null pointer and
    // gets a watch.
    if (lostDeviceId)
        m_returnWatch = std::make_unique<AudioInputReturnWatch>(*lostDeviceId, [this] { endInterruption(); });
    if (m_listener)
        m_listener(m_clientData, kBeginInterruption);
}

void AudioSession::end()
{
    if (!m_interrupted)
        return;
    // Cleared before the call, so a listener that asks isInterrupted() already sees false.
    clearInterruption();
    if (m_listener)
        m_listener(m_clientData, kEndInterruption);
}
