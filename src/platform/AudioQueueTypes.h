#pragma once

#include <cstdint>

// Plain records shared by the audio queues and their users.

// Where one packet lies in a buffer, for formats without a constant packet size (16 bytes).
struct AudioStreamPacketDescription
{
    int64_t mStartOffset = 0;
    uint32_t mVariableFramesInPacket = 0;
    uint32_t mDataByteSize = 0;
};
static_assert(sizeof(AudioStreamPacketDescription) == 16);

// One channel's level, both values linear from 0 to 1: the RMS of the samples, then their peak.
struct AudioQueueLevelMeterState
{
    float mAveragePower = 0;
    float mPeakPower = 0;
};
static_assert(sizeof(AudioQueueLevelMeterState) == 8);

// A buffer allocated on a queue; its memory belongs to the queue.
struct AudioQueueBuffer
{
    const uint32_t mAudioDataBytesCapacity;
    void* const mAudioData;
    uint32_t mAudioDataByteSize = 0;
};

// Result codes of the queues and the session: 0 for success, negative otherwise.
enum AudioQueueResult : int32_t {
    kAudioQueueNoError = 0,
    kAudioQueueErrInvalidQueue = -2100,     // no queue (it was never created)
    kAudioQueueErrInvalidBuffer = -2101,    // not a buffer of this queue
    kAudioQueueErrBufferInQueue = -2102,    // the buffer is already enqueued
    kAudioQueueErrUnsupportedFormat = -2103,
    kAudioQueueErrInvalidParameter = -2104,
    kAudioQueueErrDeviceUnavailable = -2105,
    kAudioQueueErrDisposed = -2106,
};

// The only queue property whose changes are reported to listeners.
constexpr uint32_t kAudioQueueProperty_IsRunning = 0x6171726e; // 'aqrn'
