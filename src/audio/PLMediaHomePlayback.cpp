// The playback half of PLMediaHome.

#include "audio/PLMediaHome.h"

#include "codec/AiffcFile.h"
#include "platform/AudioOutputQueue.h"
#include "platform/AudioSession.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kPacketsPerRefill = 66;
constexpr uint32_t kLargestPlaybackBuffer = 5 * 65536;
constexpr uint32_t kSmallestPlaybackBuffer = 16384;

// Sizes a buffer for the given seconds of audio, held to at least 16384 bytes. Mono IMA4 at 44100
// Hz, with 64 frames and 34 bytes per packet, needs 4685 bytes for 0.2 s, so the minimum applies.
uint32_t playbackBufferSize(const AudioStreamBasicDescription& format, uint32_t maxPacketSize, float seconds)
{
    if (format.mFramesPerPacket == 0)
        return std::max(maxPacketSize, kLargestPlaybackBuffer);
    // Decided before it becomes an integer: a file may state any rate, and a size beyond 32 bits
    // has no integer value.
    const double size
        = std::floor(format.mSampleRate / format.mFramesPerPacket * double(seconds) * maxPacketSize);
    // Above the cap a buffer still has to hold one whole packet, so a larger packet wins.
    if (size > kLargestPlaybackBuffer)
        return maxPacketSize >= size ? maxPacketSize : kLargestPlaybackBuffer;
    // The negated test also catches a size that is not a number, which must not reach the integer
    // cast.
    if (!(size >= kSmallestPlaybackBuffer))
        return kSmallestPlaybackBuffer;
    return uint32_t(size);
}

} // namespace

void PLMediaHome::movePlaybackToPercentage(float fraction, const QString& path)
{
    // Negated so that not-a-number is turned away too; 1.0 is refused because no packet starts
    // there.
    if (!(fraction >= 0.0f && fraction < 1.0f))
        return;
    // Comes before the open, since the totals below are read from a header that a paused recording
    // has yet to finish.
    closePausedRecording();
    if (std::unique_ptr<AiffcFile> file = AiffcFile::open(path)) {
        totalNumberPackets = file->packetCount();
        m_totalAudioSeconds = file->estimatedDuration();
    }
    m_playState.currentPacket = int64_t(fraction * float(totalNumberPackets));
    fudgeStartTimeByPercentage(fraction);
    startPlaybackAtPacket(int32_t(uint32_t(uint64_t(m_playState.currentPacket))), path);
}

// Shifts the clock's start so that the elapsed time matches the new position. With a start of 100,
// 30 s elapsed and a 60 s file, moving to 0.75 gives 100 - (45 - 30) = 85. This relies on
// m_elapsedTime, which getCurrentPercentage() last stored.
void PLMediaHome::fudgeStartTimeByPercentage(float fraction)
{
    mStartTime = mStartTime - (double(fraction) * m_totalAudioSeconds - m_elapsedTime);
}

void PLMediaHome::startPlaybackAtPacket(int32_t packet, const QString& path)
{
    // A recording paused for this playback can no longer be resumed: finish its file's header so
    // that it, and this playback, see all of its audio.
    closePausedRecording();
    AudioSession& session = AudioSession::shared();
    session.setCategory(AudioSession::kCategoryMediaPlayback);
    session.setActive(true);

    OutputQueueState& state = m_playState;
    state.currentPacket = packet;
    // Kept in step with currentPacket, so that the callback's raw read can take over at the same
    // place.
    state.bytePosition = uint32_t(packet) * kIma4BytesPerPacket;

    // Has to be set before the buffers are filled below: AudioOutputCallback does nothing in any
    // other state.
    CurrentState = kEnginePlaying;
    grabDescriptionFromFile(path, &state.dataFormat);
    state.audioFile = AiffcFile::open(path);
    if (!state.audioFile) {
        CurrentState = kEngineIdle;
        session.setActive(false);
        return;
    }
    m_totalAudioSeconds = state.audioFile->estimatedDuration();
    totalNumberPackets = state.audioFile->packetCount();
    state.dataFormat = state.audioFile->dataFormat();

    // A playback still under way is released here, on the main thread, before its successor.
    if (state.queue)
        state.queue->dispose();
    setOutputQueue(AudioOutputQueue::create(state.dataFormat, AudioOutputCallback, this));
    const std::shared_ptr<AudioOutputQueue> queue = state.queue;

    const uint32_t maxPacket = state.audioFile->packetSizeUpperBound();
    const uint32_t bufferBytes = playbackBufferSize(state.dataFormat, maxPacket, 0.2f);
    state.numberOfPacketsToRead = kPacketsPerRefill;
    if (state.dataFormat.mBytesPerPacket != 0 && state.dataFormat.mFramesPerPacket != 0)
        state.packetDescriptions.clear();
    else
        state.packetDescriptions.resize(state.numberOfPacketsToRead);
    // IMA4 files carry no magic cookie for the queue.

    CurrentState = kEnginePlaying;
    // Starts as an error so that a queue that could not be created takes the same way out through
    // stopPlayback() as a failed start.
    int32_t started = kAudioQueueErrInvalidQueue;
    if (queue) {
        // The callback is called directly to fill each buffer before the start. With 66 packets a
        // refill, a long file has 198 packets queued by then.
        for (AudioQueueBuffer*& buffer : state.buffers) {
            queue->allocateBuffer(bufferBytes, &buffer);
            AudioOutputCallback(this, queue.get(), buffer);
        }
        queue->addPropertyListener(kAudioQueueProperty_IsRunning, AQListenerCallback, this);
        started = queue->start();
    }

    // From the beginning the clock starts afresh, dropping any earlier shift. Elsewhere the time
    // since pauseTime is left out: a start shifted to 85, paused at 130 and resumed at 140,
    // becomes 95, and 140 - 95 is the 45 s asked for.
    if (packet == 0)
        mStartTime = getHostTime();
    else
        mStartTime = mStartTime + (getHostTime() - pauseTime);
    if (started != kAudioQueueNoError)
        stopPlayback();
}

void AudioOutputCallback(void* inUserData, AudioOutputQueue* inAQ, AudioQueueBuffer* inBuffer)
{
    auto* engine = static_cast<PLMediaHome*>(inUserData);
    if (CurrentState != kEnginePlaying) {
        Log::write("Current state not playing...");
        return;
    }
    OutputQueueState& state = engine->m_playState;
    if (!state.audioFile)
        return; // closed at the end of its data

    // At least 1, as it divides the capacity next.
    const uint32_t packetSize = std::max(state.audioFile->packetSizeUpperBound(), 1u);
    uint32_t packets = std::min(state.numberOfPacketsToRead, inBuffer->mAudioDataBytesCapacity / packetSize);
    uint32_t bytes = 0;
    if (state.audioFile->readPackets(state.currentPacket, &packets, inBuffer->mAudioData, &bytes) != AiffcFile::kNoError)
        packets = 0;
    // A short read lowers the request for later refills too. A file of 100 packets yields 66, then
    // 34, then 0, after which refills go straight to the raw bytes; startPlaybackAtPacket() sets
    // 66 again.
    state.numberOfPacketsToRead = packets;
    if (packets > 0) {
        inBuffer->mAudioDataByteSize = bytes;
        inAQ->enqueueBuffer(inBuffer);
        state.currentPacket += packets;
        state.bytePosition += bytes;
        return;
    }

    // The header may understate the audio, as in a file that was never closed: play on from
    // the raw bytes.
    Log::write("Number of packets gone to zero in playback..");
    uint32_t raw = inBuffer->mAudioDataBytesCapacity;
    if (state.audioFile->readBytes(state.bytePosition, &raw, inBuffer->mAudioData) == AiffcFile::kNoError && raw > 0) {
        inBuffer->mAudioDataByteSize = raw;
        inAQ->enqueueBuffer(inBuffer);
        state.bytePosition += raw;
        return;
    }

    // The end: what is enqueued plays out, then the queue stops and the listener ends playback.
    inAQ->flush();
    inAQ->stop(false);
    // With audioFile gone, buffers that come back later return at the check above, and nothing is
    // enqueued behind the stop.
    state.audioFile->close();
    state.audioFile.reset();
}

// Releases queue and file only while playing, but sets the engine idle and deactivates the session
// in either case. A failed flush is logged and the release goes on.
void PLMediaHome::stopPlayback()
{
    if (CurrentState == kEnginePlaying) {
        OutputQueueState& state = m_playState;
        if (!state.queue || state.queue->flush() != kAudioQueueNoError)
            Log::write("Couldn't flush queue from playback");
        if (state.queue)
            state.queue->dispose();
        setOutputQueue(nullptr);
        std::fill(std::begin(state.buffers), std::end(state.buffers), nullptr);
        if (state.audioFile) {
            state.audioFile->close();
            state.audioFile.reset();
        }
    }
    CurrentState = kEngineIdle;
    AudioSession::shared().setActive(false);
}

void PLMediaHome::stopPlaybackViaScrubber()
{
    if (CurrentState == kEnginePlaying) {
        // Taken before the stop; the next start away from packet 0 subtracts the time since then,
        // so dragging does not count as playing.
        pauseTime = getHostTime();
        stopPlayback();
    }
}

float PLMediaHome::getCurrentPercentage()
{
    const double elapsed = getHostTime() - mStartTime;
    if (!(elapsed >= 0))
        return 0;
    // Stored for fudgeStartTimeByPercentage(); a start time still ahead of the clock leaves the
    // old value.
    m_elapsedTime = elapsed;
    const auto progress = float(double(float(elapsed)) / m_totalAudioSeconds);
    // Not a number for a file of no length.
    if (!(progress >= 0))
        return 0;
    return std::min(progress, 1.0f);
}

// Leaves *format untouched when the file cannot be opened.
void PLMediaHome::grabDescriptionFromFile(const QString& path, AudioStreamBasicDescription* format)
{
    if (std::unique_ptr<AiffcFile> file = AiffcFile::open(path))
        *format = file->dataFormat();
}

double PLMediaHome::getAudioLengthForFile(const QString& path)
{
    // Measuring also rewinds the positions that AudioOutputCallback reads from. The result is 0 if
    // the file cannot be opened.
    m_playState.currentPacket = 0;
    m_playState.bytePosition = 0;
    grabDescriptionFromFile(path, &m_playState.dataFormat);
    double duration = 0;
    if (std::unique_ptr<AiffcFile> file = AiffcFile::open(path))
        duration = file->estimatedDuration();
    return duration;
}
