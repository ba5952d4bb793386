#pragma once

#include "codec/AudioStreamDescription.h"

#include <cstdint>
#include <functional>
#include <vector>

// Where the parts of an AIFF-C file of IMA4 packets are, as read from its chunks.
struct AiffcLayout {
    AudioStreamBasicDescription format;
    uint32_t bytesPerPacket = 0;
    uint64_t statedPackets = 0; // COMM's numSampleFrames, which counts packets for 'ima4'
    uint64_t packetCountOffset = 0; // file offset of that field
    uint64_t ssndOffset = 0; // file offset of the SSND chunk
    uint64_t dataStart = 0;
    uint64_t dataEnd = UINT64_MAX; // as the SSND size says; UINT64_MAX: to the end of the file

    // The audio data bytes present in a file of that size.
    uint64_t dataBytes(uint64_t fileSize) const
    {
        const uint64_t end = dataEnd < fileSize ? dataEnd : fileSize;
        return end > dataStart ? end - dataStart : 0;
    }
};

// Written as the FORM and SSND sizes while a file is being recorded: readers then take the audio
// data to run to the end of the file.
constexpr uint32_t kProvisionalChunkSize = 0xFFFFFFFF;
// More channels than anyone records is taken for a corrupt header.
constexpr uint32_t kMaxChannels = 64;

// Reads size bytes at offset; false when they are not all there.
using AiffcReadAt = std::function<bool(uint64_t offset, void* out, uint64_t size)>;

// An AiffcFile result code: kNoError, kBadFile or kUnsupported.
int32_t readAiffcLayout(const AiffcReadAt& readAt, uint64_t fileSize, AiffcLayout* layout);

// The header of a file being recorded in that format, up to the first audio byte; sets *result
// to kUnsupported or kParam (and gives nothing) for a format it cannot write.
std::vector<uint8_t> makeAiffcHeader(const AudioStreamBasicDescription& format, int32_t* result);

void putU32(uint8_t* bytes, uint32_t value);
