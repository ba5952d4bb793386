#pragma once

#include "codec/AudioStreamDescription.h"
#include "platform/AudioQueueTypes.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AiffcFile;
class AudioInputQueue;
class AudioOutputQueue;
class AudioQueue;

// The engine's values, one of each per process. The screens read CurrentState directly; the
// queue listener thread reads it too. The others belong to the main thread.
enum : int32_t {
    kEngineIdle = 0,
    kEnginePlaying = 1,
    kEngineRecording = 2,
    kEngineRecordingPaused = 3,
};
extern std::atomic<int32_t> CurrentState;
extern double mStartTime;           // the instant from which elapsed time counts, seconds
extern double pauseTime;            // the last pause of a recording, or the scrubber's touch-down; 0: none
extern uint64_t totalNumberPackets; // packets of the file being played

// Posted on the main thread when the engine needs an alert shown, with the user-info keys
// "title", "message" and "cancelButtonTitle"; the screens' layer shows it.
inline const QString kAlertRequestNotification = QStringLiteral("MurmurAlertRequest");
// Posted on the main thread when an interruption pauses the recording and when it ends.
inline const QString kRecordingInterruptedNotification = QStringLiteral("RecordingInterrupted");
inline const QString kRecordingResumedNotification = QStringLiteral("RecordingResumed");
// Posted on the main thread when playback reaches the end of the file.
inline const QString kEndOfVoiceNotification = QStringLiteral("EndOfVoice");
// The engine also posts "RecordingInterrupted" when it stops a recording by itself, since its file
// can hold no more: the screens then stop showing it as running.

struct InputQueueState
{
    AudioStreamBasicDescription dataFormat;
    std::unique_ptr<AudioInputQueue> queue;
    AudioQueueBuffer* buffers[3] = {};
    AiffcFile* audioFile = nullptr; // the engine's recordingFile
    std::atomic<int64_t> currentPacket{0};
};

struct OutputQueueState
{
    AudioStreamBasicDescription dataFormat;
    std::shared_ptr<AudioOutputQueue> queue;
    AudioQueueBuffer* buffers[3] = {};
    std::unique_ptr<AiffcFile> audioFile;
    int64_t currentPacket = 0;
    uint32_t numberOfPacketsToRead = 0;
    std::vector<AudioStreamPacketDescription> packetDescriptions; // empty: constant packet size
    uint32_t bytePosition = 0;
};

// The application's one audio engine: records the microphone into an AIFF-C file of IMA4
// packets, with pause and resume, plays files back from any position, and keeps the level
// readings and the clock that the screens show. Every operation is for the main thread.
class PLMediaHome
{
public:
    PLMediaHome();
    ~PLMediaHome();
    PLMediaHome(const PLMediaHome&) = delete;
    PLMediaHome& operator=(const PLMediaHome&) = delete;

    // Recording
    void startRecording(const QString& path);
    void pauseSystem();
    void pauseSystemFromInterupt();
    void stopRecording();
    void enableLevelMetering(bool recording);
    void getAudioLevels(float* averageLevel, float* peakLevel, bool recording);
    double getElapsedTimeForRecording();
    double getHostTimeForRecord();
    double getHostTime();
    void setupAudioFormat(AudioStreamBasicDescription* format);

    // Playback
    void movePlaybackToPercentage(float fraction, const QString& path);
    void startPlaybackAtPacket(int32_t packet, const QString& path);
    void stopPlayback();
    void stopPlaybackViaScrubber();
    float getCurrentPercentage();
    void fudgeStartTimeByPercentage(float fraction);
    void grabDescriptionFromFile(const QString& path, AudioStreamBasicDescription* format);
    double getAudioLengthForFile(const QString& path);
    OutputQueueState* getPlayState() { return &m_playState; }
    void sendNotif();

    double elapsedTime() const { return m_elapsedTime; }
    double totalAudioSeconds() const { return m_totalAudioSeconds; }
    const std::vector<AudioQueueLevelMeterState>& audioLevels() const { return m_audioLevels; }
    const InputQueueState& recordState() const { return m_recordState; }
    int32_t currentRecordingPacketPosition() const { return m_currentRecordingPacketPosition; }

    // The clock behind every "now" of the engine, in seconds; tests set their own. An empty
    // function restores the default, a monotonic clock.
    using TimeSource = std::function<double()>;
    static void setTimeSource(TimeSource source);
    // Tests: a recording stops at that many packets instead of at the most its file can hold; 0
    // restores that.
    static void setLargestRecording(uint64_t packets);

private:
    friend void interruptionListener(void* inClientData, uint32_t inInterruptionState);
    friend void AudioInputCallback(void* inUserData, AudioInputQueue* inAQ, AudioQueueBuffer* inBuffer,
                                   uint32_t inNumPackets, const AudioStreamPacketDescription* inPacketDesc);
    friend void AudioOutputCallback(void* inUserData, AudioOutputQueue* inAQ, AudioQueueBuffer* inBuffer);
    friend void AQListenerCallback(void* inUserData, AudioQueue* inAQ, uint32_t inID);

    void pauseRecording();
    void closePausedRecording();
    void stopFullRecording(const AiffcFile* file);
    std::shared_ptr<AudioOutputQueue> outputQueue() const;
    void setOutputQueue(std::shared_ptr<AudioOutputQueue> queue);

    InputQueueState m_recordState;
    OutputQueueState m_playState;
    std::vector<AudioQueueLevelMeterState> m_audioLevels;
    double m_totalAudioSeconds = 0;
    std::unique_ptr<AiffcFile> m_recordingFile;
    int32_t m_currentRecordingPacketPosition = 0;
    double m_elapsedTime = 0;

    // Why the recording file is missing, for the write errors that follow.
    int32_t m_recordingFileError = 0;
    // The write-error alert comes once per recording; every failure is still logged.
    std::atomic<bool> m_writeErrorShown{false};
    // Set when the recording's file can hold no more: what comes after is not written.
    std::atomic<bool> m_recordingFull { false };
    // Calls left on the main thread's queue for later hold it weakly: they find the engine gone.
    const std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    // The listener thread reads the output queue while the main thread may replace it.
    mutable QMutex m_playQueueMutex;
};

void interruptionListener(void* inClientData, uint32_t inInterruptionState);
void AudioInputCallback(void* inUserData, AudioInputQueue* inAQ, AudioQueueBuffer* inBuffer, uint32_t inNumPackets,
                        const AudioStreamPacketDescription* inPacketDesc);
void AudioOutputCallback(void* inUserData, AudioOutputQueue* inAQ, AudioQueueBuffer* inBuffer);
void AQListenerCallback(void* inUserData, AudioQueue* inAQ, uint32_t inID);
