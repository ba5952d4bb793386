/*
 * Records the microphone to an IMA4 file and reports levels, elapsed time and the end of playback.
 * startRecording sets up a queue whose callback writes each filled buffer at currentPacket; a
 * pause stops that queue but leaves the file open, and the next startRecording carries on in the
 * same file with a new queue. CurrentState decides what many of the methods and callbacks may do,
 * so when it is set, relative to the queue and the file, matters. Callbacks hand alerts, forced
 * stops and the end of playback to the main thread. Elapsed time is a difference of clock
 * readings, not a count of packets.
 */
#include "audio/PLMediaHome.h"

#include "codec/AiffcFile.h"
#include "platform/AudioInputQueue.h"
#include "platform/AudioOutputQueue.h"
#include "platform/AudioSession.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/NotificationCenter.h"
#include "platform/SimulatedClock.h"

#include <QMutexLocker>

#include <chrono>
#include <cmath>

// Atomic because AQListenerCallback reads it before it has moved to the main thread.
std::atomic<int32_t> CurrentState{kEngineIdle};
// The clock reading at which the recording would have begun had it never been paused; each resume
// moves it forward.
double mStartTime = 0;
double pauseTime = 0;
uint64_t totalNumberPackets = 0;

namespace {

PLMediaHome::TimeSource& timeSource()
{
    // Created on first use, so a source can be set however early the call comes. While it is
    // empty, now() falls through to the other clocks.
    static PLMediaHome::TimeSource source;
    return source;
}

// In packets; 0 sets no limit beyond the file's own capacity.
std::atomic<uint64_t> largestRecording { 0 };

double now()
{
    if (const PLMediaHome::TimeSource& source = timeSource())
        return source();
    if (SimulatedClock::inUse())
        return SimulatedClock::now();
    // A steady clock, so that a change of the system's time cannot alter the length of a
    // recording.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Bytes for that much audio of the format: whole packets of at most maxPacketSize bytes.
uint32_t recordBufferSize(const AudioStreamBasicDescription& format, uint32_t maxPacketSize, float seconds)
{
    // For mono IMA4, with 64 frames and 34 bytes a packet, 0.1f seconds at 44100 Hz gives 4411
    // frames (0.1f is a hair above 0.1 and ceil rounds up), hence 68 whole packets and 2312 bytes.
    const auto frames = uint32_t(std::ceil(double(seconds) * format.mSampleRate));
    if (format.mBytesPerFrame > 0)
        return frames * format.mBytesPerFrame;
    // A format with no fixed packet size gets room for the largest packet the queue can produce.
    const uint32_t maxPacket = format.mBytesPerPacket > 0 ? format.mBytesPerPacket : maxPacketSize;
    uint32_t packets = format.mFramesPerPacket > 0 ? frames / format.mFramesPerPacket : frames;
    // A time shorter than one packet still needs a buffer that can hold one.
    if (packets == 0)
        packets = 1;
    return packets * maxPacket;
}

void requestAlert(const QString& title, const QString& message, const QString& button)
{
    // The texts are captured by value and the call does not wait, so the audio callback can ask
    // for an alert without being held up by the screen.
    performOnMainThread(
        [title, message, button] {
            NotificationCenter::defaultCenter().post(kAlertRequestNotification, nullptr,
                                                     {{"title", title}, {"message", message}, {"cancelButtonTitle", button}});
        },
        false);
}

} // namespace

void PLMediaHome::setTimeSource(TimeSource source)
{
    timeSource() = std::move(source);
}

void PLMediaHome::setLargestRecording(uint64_t packets)
{
    largestRecording = packets;
}

PLMediaHome::PLMediaHome()
{
    AudioSession::shared().initialize(interruptionListener, this);
}

PLMediaHome::~PLMediaHome()
{
    if (CurrentState == kEnginePlaying)
        stopPlayback();
    // A paused recording still has its file open, so it is stopped here as well.
    if (CurrentState == kEngineRecording || CurrentState == kEngineRecordingPaused)
        stopRecording();
    if (m_playState.queue) {
        m_playState.queue->dispose();
        setOutputQueue(nullptr);
    }
    // A listener call under way may still be waiting for this engine on the main thread.
    AudioQueue::waitForListenerCalls();
    AudioSession::shared().initialize(nullptr, nullptr);
}

double PLMediaHome::getHostTimeForRecord()
{
    return now();
}

double PLMediaHome::getHostTime()
{
    return now();
}

void PLMediaHome::setupAudioFormat(AudioStreamBasicDescription* format)
{
    *format = {};
    // Only rate, codec and channel count are chosen here; the other fields stay zero until
    // startRecording has them completed and then takes over the queue's own description.
    format->mSampleRate = 44100.0;
    format->mFormatID = kAudioFormatAppleIMA4;
    format->mChannelsPerFrame = 1;
}

void interruptionListener(void* inClientData, uint32_t inInterruptionState)
{
    Q_UNUSED(inClientData);
    // Changes no state itself. A beginning is passed on only while recording and an end only while
    // paused, so interruptions during playback or when idle go unannounced.
    if (inInterruptionState == AudioSession::kBeginInterruption && CurrentState == kEngineRecording) {
        Log::write("Incomming Call");
        NotificationCenter::defaultCenter().post(kRecordingInterruptedNotification);
    } else if (inInterruptionState == AudioSession::kEndInterruption && CurrentState == kEngineRecordingPaused) {
        Log::write("Incomming Call Declined");
        NotificationCenter::defaultCenter().post(kRecordingResumedNotification);
    }
}

void PLMediaHome::startRecording(const QString& path)
{
    AudioSession& session = AudioSession::shared();
    session.setCategory(AudioSession::kCategoryRecordAudio);
    session.setActive(true);

    InputQueueState& state = m_recordState;
    setupAudioFormat(&state.dataFormat);
    state.currentPacket = 0;
    completeAudioFormat(state.dataFormat);

    // Read before CurrentState is overwritten below: it tells a resume, which ignores `path`, from
    // a new recording.
    const bool resuming = CurrentState == kEngineRecordingPaused;
    std::unique_ptr<AudioInputQueue> previous = std::move(state.queue);
    state.queue = AudioInputQueue::create(state.dataFormat, AudioInputCallback, this);
    if (state.queue) {
        // Taken from the queue before the file is created and the buffers are sized, so that both
        // match what the queue delivers.
        state.dataFormat = state.queue->streamDescription();
        state.queue->setVolume(1.0f);
    }
    // The queue stopped at a pause hands its successor the frames short of a packet, so that the
    // file holds one unbroken stream, and goes.
    if (previous) {
        if (resuming && state.queue)
            state.queue->continueFrom(*previous);
        previous->dispose();
    }

    if (resuming) {
        state.audioFile = m_recordingFile.get();
        // Undoes the zero set above. With packets 0 to 999 written before the pause, the next
        // write goes to packet 1000.
        state.currentPacket = int64_t(m_currentRecordingPacketPosition);
    } else {
        if (m_recordingFile) // a recording under way is replaced: finish its file first
            m_recordingFile->close();
        int32_t result = AiffcFile::kNoError;
        m_recordingFile = AiffcFile::create(path, state.dataFormat, &result);
        // A failed creation does not end the start; the input callback finds no file and reports
        // this error instead.
        m_recordingFileError = result;
        state.audioFile = m_recordingFile.get();
        // Cleared for a new recording but not on a resume, so the write error alert shows at most
        // once per recording.
        m_writeErrorShown = false;
        m_recordingFull = false;
        pauseTime = 0;
    }
    // IMA4 has no magic cookie, so there is none to copy from the queue to the file.

    // The clock's reading for the start comes before the queue's: audio recorded after this
    // instant, and no earlier, is counted.
    const double startedAt = now();
    // Stays an error when no queue could be made, so that the end of this method treats it like a
    // device that would not open.
    int32_t started = kAudioQueueErrInvalidQueue;
    if (state.queue) {
        const uint32_t bytes = recordBufferSize(state.dataFormat, state.queue->maximumOutputPacketSize(), 0.1f);
        // All buffers are queued before the start, so that the first samples have somewhere to go.
        for (AudioQueueBuffer*& buffer : state.buffers) {
            state.queue->allocateBuffer(bytes, &buffer);
            state.queue->enqueueBuffer(buffer);
        }
        started = state.queue->start();
        state.queue->addPropertyListener(kAudioQueueProperty_IsRunning, AQListenerCallback, this);
    }

    if (resuming) {
        // Takes the pause out of the elapsed time. Started at 100, paused at 110 and resumed at
        // 130, the start becomes 120, so a reading at 135 gives 15 seconds.
        mStartTime = mStartTime + (startedAt - pauseTime);
    } else {
        pauseTime = 0;
        mStartTime = startedAt;
    }
    // Must come before the interruption calls below, since interruptionListener passes on a
    // beginning only in this state.
    CurrentState = kEngineRecording;

    // Nothing is recorded while the microphone is gone or cannot be opened: the listener hears
    // of an interruption (again), so that the screens show the recording paused until the
    // device delivers once more.
    if (session.isInterrupted())
        session.restateInterruption();
    else if (started != kAudioQueueNoError)
        session.beginInterruption();
}

void AudioInputCallback(void* inUserData, AudioInputQueue* inAQ, AudioQueueBuffer* inBuffer, uint32_t inNumPackets,
                        const AudioStreamPacketDescription* inPacketDesc)
{
    Q_UNUSED(inPacketDesc); // IMA4 packets are all one size
    auto* engine = static_cast<PLMediaHome*>(inUserData);
    InputQueueState& state = engine->m_recordState;
    uint32_t packets = inNumPackets;
    // Reported when there is neither a file nor an error from creating one.
    int32_t status = AiffcFile::kParam;
    if (AiffcFile* file = state.audioFile) {
        // What would pass the file's 32-bit sizes is not written: the recording stops and is
        // kept instead.
        uint64_t capacity = file->packetCapacity();
        if (const uint64_t largest = largestRecording.load())
            capacity = std::min(capacity, largest);
        const auto at = uint64_t(state.currentPacket.load());
        // With a capacity of 1000 and 990 packets written, a buffer of 68 is cut to 10; buffers
        // after it write none until the stop takes effect.
        const uint64_t room = capacity > at ? capacity - at : 0;
        if (packets > room) {
            packets = uint32_t(room);
            // Only the first buffer that does not fit asks for the stop, though more may arrive
            // before the main thread gets to it.
            if (!engine->m_recordingFull.exchange(true)) {
                // The engine may be destroyed before this runs, so the weak pointer to m_lifetime
                // is tested before the engine is touched.
                performOnMainThread(
                    [engine, file, alive = std::weak_ptr<int>(engine->m_lifetime)] {
                        if (alive.lock())
                            engine->stopFullRecording(file);
                    },
                    false);
            }
        }
        status = file->writePackets(
            state.currentPacket, packets, inBuffer->mAudioData, packets * state.dataFormat.mBytesPerPacket);
    } else if (engine->m_recordingFileError != AiffcFile::kNoError) {
        status = engine->m_recordingFileError;
    }

    if (status == AiffcFile::kNoError) {
        // Advances only after a successful write, so a failed buffer leaves no gap: the next one
        // is written at the same position.
        state.currentPacket += packets;
    } else {
        Log::write("Input Callback: AudioFileWritePackets: Error: %d", status);
        if (!engine->m_writeErrorShown.exchange(true))
            requestAlert(QStringLiteral("Error"), stringWithFormat("An error occured during recording %d", status),
                         QStringLiteral("OK"));
    }

    // Handed back even after a failed write, or the queue would run out of buffers to fill.
    const int32_t enqueued = inAQ->enqueueBuffer(inBuffer);
    if (enqueued != kAudioQueueNoError)
        Log::write("Input Callback: AudioQueueEnqueueBuffer: Error: %d", enqueued);
}

void PLMediaHome::pauseSystem()
{
    // A second pause would move pauseTime forward and so count paused time as recorded.
    if (CurrentState == kEngineRecording)
        pauseRecording();
}

void PLMediaHome::pauseSystemFromInterupt()
{
    Log::write("start time %d elapsed time %f", mStartTime, m_elapsedTime);
    pauseRecording();
}

void PLMediaHome::pauseRecording()
{
    // Not at once: what was heard up to the pause reaches the file. The instant is read after the
    // queue has stopped, so that what it recorded until then is counted.
    if (m_recordState.queue)
        m_recordState.queue->stop(false);
    pauseTime = now();
    // Kept apart because startRecording zeroes currentPacket before it knows where to continue.
    // The stopped queue and the open file also stay, for the resume.
    m_currentRecordingPacketPosition = int32_t(uint32_t(uint64_t(m_recordState.currentPacket.load())));
    CurrentState = kEngineRecordingPaused;
}

void PLMediaHome::stopRecording()
{
    // Idle from here on, so an interruption that comes while the queue winds down is not announced
    // as a pause.
    CurrentState = kEngineIdle;
    InputQueueState& state = m_recordState;
    AudioInputQueue* queue = state.queue.get();
    // Stopped first, so that the flush also delivers the device's last samples and the frames
    // short of a packet.
    if (queue && queue->isRunning())
        queue->stop(false);
    // A step that fails, or has no queue to work on, is logged and the rest still run, so that the
    // file and the audio session are released in any case.
    if (!queue || queue->flush() != kAudioQueueNoError)
        Log::write("Couldn't flush queue from recording");
    if (!queue || queue->stop(true) != kAudioQueueNoError)
        Log::write("Couldn't stop queue");
    if (!queue || queue->dispose() != kAudioQueueNoError)
        Log::write("Couldn't dispose queue");
    state.queue.reset();
    // Closed only after the queue is disposed of: the flush and the stop can still deliver
    // packets, which the input callback writes through audioFile.
    if (!state.audioFile || state.audioFile->close() != AiffcFile::kNoError)
        Log::write("Couldn't close file");
    state.audioFile = nullptr;
    m_recordingFile.reset();
    AudioSession::shared().setActive(false);
    pauseTime = 0;
}

void PLMediaHome::closePausedRecording()
{
    // Finishes the file without leaving the paused state or releasing the audio session; a later
    // stopRecording then finds neither queue nor file.
    if (CurrentState != kEngineRecordingPaused)
        return;
    if (m_recordState.queue) {
        // Flushed while audioFile is still set, so that the last frames reach the file before it
        // is closed.
        m_recordState.queue->flush();
        m_recordState.queue->dispose();
        m_recordState.queue.reset();
    }
    if (m_recordingFile)
        m_recordingFile->close();
    m_recordState.audioFile = nullptr;
    m_recordingFile.reset();
}

void PLMediaHome::stopFullRecording(const AiffcFile* file)
{
    const int32_t state = CurrentState;
    // `file` is only compared, never dereferenced, because its recording may have been closed and
    // freed before this ran.
    if (m_recordingFile.get() != file || (state != kEngineRecording && state != kEngineRecordingPaused))
        return; // that recording has ended meanwhile
    Log::write(
        "Recording stopped: its file can hold no more than %d packets", m_recordState.currentPacket.load());
    NotificationCenter::defaultCenter().post(kRecordingInterruptedNotification);
    stopRecording();
    requestAlert(QStringLiteral("Recording Stopped"),
        QStringLiteral("This recording has reached the largest size an audio file can hold, about 50 "
                       "hours, and was stopped. Everything recorded is kept."),
        QStringLiteral("OK"));
}

void PLMediaHome::enableLevelMetering(bool recording)
{
    const AudioStreamBasicDescription& format = recording ? m_recordState.dataFormat : m_playState.dataFormat;
    if (m_audioLevels.empty())
        m_audioLevels.resize(std::max<uint32_t>(format.mChannelsPerFrame, 1));
    // The cast gives both branches a common type, as the input and output queues are different
    // classes.
    AudioQueue* queue = recording ? static_cast<AudioQueue*>(m_recordState.queue.get()) : m_playState.queue.get();
    const int32_t status = queue ? queue->setLevelMeteringEnabled(true) : int32_t(kAudioQueueErrInvalidQueue);
    if (!recording && status != kAudioQueueNoError)
        Log::write("Error setting property level metering %d", status);
}

void PLMediaHome::getAudioLevels(float* averageLevel, float* peakLevel, bool recording)
{
    const AudioStreamBasicDescription& format = recording ? m_recordState.dataFormat : m_playState.dataFormat;
    const uint32_t channels = std::max<uint32_t>(format.mChannelsPerFrame, 1);
    // Sized for the queue read from, even before metering was first turned on.
    if (m_audioLevels.size() < channels)
        m_audioLevels.resize(channels);
    // The vector never shrinks, so the size passed is that of this queue's channels, not of the
    // whole vector. Only the first channel's levels are returned, and without a queue the previous
    // reading is returned again.
    uint32_t size = channels * uint32_t(sizeof(AudioQueueLevelMeterState));
    AudioQueue* queue = recording ? static_cast<AudioQueue*>(m_recordState.queue.get()) : m_playState.queue.get();
    const int32_t status = queue ? queue->currentLevelMeter(m_audioLevels.data(), &size)
                                 : int32_t(kAudioQueueErrInvalidQueue);
    if (!recording && status != kAudioQueueNoError)
        Log::write("Error obtaining audio level %d", status);
    *averageLevel = m_audioLevels.front().mAveragePower;
    *peakLevel = m_audioLevels.front().mPeakPower;
}

double PLMediaHome::getElapsedTimeForRecording()
{
    // Earlier pauses are already out, through the shifted mStartTime; a pause still going on is
    // taken out only at the resume.
    m_elapsedTime = getHostTimeForRecord() - mStartTime;
    return m_elapsedTime;
}

std::shared_ptr<AudioOutputQueue> PLMediaHome::outputQueue() const
{
    QMutexLocker lock(&m_playQueueMutex);
    // The copy made under the lock keeps the queue alive for the caller even if setOutputQueue
    // replaces it a moment later.
    return m_playState.queue;
}

void PLMediaHome::setOutputQueue(std::shared_ptr<AudioOutputQueue> queue)
{
    QMutexLocker lock(&m_playQueueMutex);
    m_playState.queue = std::move(queue);
}

void AQListenerCallback(void* inUserData, AudioQueue* inAQ, uint32_t inID)
{
    Q_UNUSED(inAQ); // whichever queue changed, what counts is the output queue
    if (inID != kAudioQueueProperty_IsRunning)
        return;
    auto* engine = static_cast<PLMediaHome*>(inUserData);
    const std::shared_ptr<AudioOutputQueue> queue = engine->outputQueue();
    // A first test away from the main thread, which drops the changes that cannot be the end of a
    // playback; recording queues report here too.
    if (!queue || queue->isRunning() || CurrentState != kEnginePlaying)
        return;
    // Waits for the main thread, so the engine pointer is in use until the block returns; the
    // destructor's wait for listener calls relies on that. The captured queue stays alive for the
    // comparison.
    performOnMainThread(
        [engine, queue] {
            // Stopped or started anew while this call came: that playback is not ending.
            if (CurrentState != kEnginePlaying || engine->m_playState.queue != queue || queue->isRunning())
                return;
            // Stopped before the news goes out, so that a playback started by a receiver is not
            // the one stopped here.
            engine->stopPlayback();
            engine->sendNotif();
        },
        true);
}

void PLMediaHome::sendNotif()
{
    NotificationCenter::defaultCenter().post(kEndOfVoiceNotification);
}
