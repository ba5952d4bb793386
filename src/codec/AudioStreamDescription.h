#pragma once

#include <cstdint>

// A stream's format, in the layout the engine keeps (40 bytes).
struct AudioStreamBasicDescription
{
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

constexpr uint32_t fourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16)
        | (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

constexpr uint32_t kAudioFormatAppleIMA4 = fourCC("ima4");
constexpr uint32_t kAudioFormatLinearPCM = fourCC("lpcm");
constexpr uint32_t kIma4FramesPerPacket = 64;
constexpr uint32_t kIma4BytesPerPacket = 34; // per channel

// Completes a description from its format ID, as the platform's format information does: for
// 'ima4', 64 frames and 34 bytes (per channel) per packet, 0 bytes per frame and bits per channel.
void completeAudioFormat(AudioStreamBasicDescription& description);
