/*
 * Derives the dependent size fields of a description in place; a format ID it does not handle, or
 * PCM without a bit depth, leaves them untouched.
 */
#include "codec/AudioStreamDescription.h"

void completeAudioFormat(AudioStreamBasicDescription& description)
{
    if (description.mFormatID == kAudioFormatAppleIMA4) {
        description.mFramesPerPacket = kIma4FramesPerPacket;
        description.mBytesPerPacket = kIma4BytesPerPacket * description.mChannelsPerFrame;
        description.mBytesPerFrame = 0;
        description.mBitsPerChannel = 0;
    } else if (description.mFormatID == kAudioFormatLinearPCM && description.mBitsPerChannel > 0) {
        description.mFramesPerPacket = 1;
        // Bits round up to whole bytes per channel: 12-bit stereo takes 4 bytes per frame.
        description.mBytesPerFrame = description.mChannelsPerFrame * ((description.mBitsPerChannel + 7) / 8);
        description.mBytesPerPacket = description.mBytesPerFrame;
    }
}
