// ima4-decode IN.aifc OUT.raw: an AIFF-C file of IMA4 packets to interleaved signed 16-bit
// little-endian samples, through the reader and decoder that playback uses.
#include "codec/AiffcFile.h"
#include "codec/Ima4Codec.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    // argv[0] counts towards argc, so 3 means two paths. A usage mistake exits with 2, while
    // failures on the files themselves exit with 1.
    if (argc != 3) {
        fprintf(stderr, "usage: ima4-decode IN.aifc OUT.raw\n");
        return 2;
    }
    int32_t result = 0;
    auto file = AiffcFile::open(QString::fromLocal8Bit(argv[1]), false, &result);
    if (!file) {
        fprintf(stderr, "ima4-decode: cannot read %s (%d)\n", argv[1], result);
        return 1;
    }
    FILE* out = fopen(argv[2], "wb");
    if (!out) {
        fprintf(stderr, "ima4-decode: cannot write %s\n", argv[2]);
        return 1;
    }
    const uint32_t channels = file->dataFormat().mChannelsPerFrame;
    const uint32_t packetSize = file->packetSizeUpperBound();
    constexpr uint32_t kPacketsPerChunk = 4096;
    // Room for a full chunk at the largest packet size the file reports, so readPackets can be
    // given the same buffer on every pass.
    std::vector<uint8_t> packets(size_t(kPacketsPerChunk) * packetSize);
    std::vector<int16_t> channelSamples(kIma4FramesPerPacket);
    std::vector<int16_t> samples(size_t(kPacketsPerChunk) * kIma4FramesPerPacket * channels);
    // One decoder for each channel, kept for the whole file, so that whatever a decoder carries
    // from packet to packet stays with its own channel.
    std::vector<Ima4Decoder> decoders(channels);
    int64_t next = 0;
    for (;;) {
        // Goes in as the room in the buffer and comes back as the packets read, so it has to be
        // set again on every pass. Zero packets without an error is the end of the file.
        uint32_t numPackets = kPacketsPerChunk;
        uint32_t bytes = 0;
        result = file->readPackets(next, &numPackets, packets.data(), &bytes);
        if (result != AiffcFile::kNoError) {
            fprintf(stderr, "ima4-decode: read failed (%d)\n", result);
            return 1;
        }
        if (numPackets == 0)
            break;
        if (channels == 1) {
            decoders[0].decodePackets(packets.data(), numPackets, samples.data());
        } else {
            for (uint32_t p = 0; p < numPackets; ++p) {
                for (uint32_t c = 0; c < channels; ++c) {
                    // A packet holds one block per channel, one after the other. In stereo, packet
                    // 1 of channel 0 is block 1 * 2 + 0 = 2. The decoded block goes through
                    // channelSamples because its samples have to be spread out, one in every
                    // `channels` places.
                    decoders[c].decodePacket(
                        packets.data() + (size_t(p) * channels + c) * kIma4BytesPerPacket,
                        channelSamples.data());
                    for (uint32_t i = 0; i < kIma4FramesPerPacket; ++i)
                        samples[(size_t(p) * kIma4FramesPerPacket + i) * channels + c] = channelSamples[i];
                }
            }
        }
        const size_t count = size_t(numPackets) * kIma4FramesPerPacket * channels;
        if (fwrite(samples.data(), 2, count, out) != count) {
            fprintf(stderr, "ima4-decode: cannot write %s\n", argv[2]);
            return 1;
        }
        next += numPackets;
    }
    // Buffered samples may reach the disk only here, so a failing fclose has to fail the run too.
    return fclose(out) == 0 ? 0 : 1;
}
