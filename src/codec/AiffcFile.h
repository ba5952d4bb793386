#pragma once

#include "codec/AudioStreamDescription.h"

#include <QString>

#include <cstdint>
#include <memory>

// An AIFF-C file of IMA4 packets: the engine's audio file. Result codes are 0 for success, else
// negative codes in the platform's style (kEndOfFile is -39).
class AiffcFile
{
public:
    enum Result : int32_t {
        kNoError = 0,
        kEndOfFile = -39,
        kFileNotFound = -43,
        kPermission = -54,
        kIOError = -36,
        kDiskFull = -34,
        kBadFile = -1000, // not an AIFF-C file we can read
        kUnsupported = -1001, // a compression other than 'ima4'
        kNotWritable = -1002,
        kTooLarge = -1003, // more than the file's 32-bit sizes can count
        kParam = -50,
    };

    ~AiffcFile();
    AiffcFile(const AiffcFile&) = delete;
    AiffcFile& operator=(const AiffcFile&) = delete;

    // Creates the file (erasing one that exists) with a provisional header; packets are then
    // written at packet indexes, and close() writes the final header.
    static std::unique_ptr<AiffcFile> create(const QString& path, const AudioStreamBasicDescription& format,
                                             int32_t* result = nullptr);
    // Opens for reading (and, with writable, for writing more packets).
    static std::unique_ptr<AiffcFile> open(const QString& path, bool writable = false, int32_t* result = nullptr);

    AudioStreamBasicDescription dataFormat() const;
    // The packet count the header states (COMM), but never more than the whole packets present in
    // the data; 0 for a file whose header was never finished.
    uint64_t packetCount() const;
    // Bytes of audio data really in the file: min(SSND end, file end), whatever the header says.
    uint64_t audioDataByteCount() const;
    double estimatedDuration() const; // packetCount() x 64 / sample rate
    uint32_t packetSizeUpperBound() const;
    // The most packets the file can hold: its chunk sizes are 32-bit. About 50.9 hours of one
    // channel at 44100 Hz.
    uint64_t packetCapacity() const;

    // Writes numPackets whole packets (bytes = numPackets x bytesPerPacket) at startPacket;
    // kTooLarge, writing nothing, when they would pass packetCapacity().
    int32_t writePackets(int64_t startPacket, uint32_t numPackets, const void* data, uint32_t bytes);
    // Reads up to *ioNumPackets packets from startPacket, within packetCount(); on return
    // *ioNumPackets and *outBytes say how many were read (0 at the end: not an error).
    int32_t readPackets(int64_t startPacket, uint32_t* ioNumPackets, void* out, uint32_t* outBytes);
    // Reads raw bytes of the audio data from offset, up to the real end of the data in the file
    // (a file whose header was never finished included). kEndOfFile when nothing is left.
    int32_t readBytes(int64_t offset, uint32_t* ioBytes, void* out);

    // For a file that its writer never closed (a crash, a full disk): cuts whatever follows the
    // whole packets present and states them in the header, as close() does after writing. Needs a
    // writable handle.
    int32_t finishHeader();

    // Writes the final header (sizes and packet count) and closes the file.
    int32_t close();

private:
    AiffcFile();
    struct Impl;
    std::unique_ptr<Impl> d;
};
