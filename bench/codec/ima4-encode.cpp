// ima4-encode IN.wav OUT.aifc: 16-bit PCM WAV (any channel count) to an AIFF-C file of IMA4
// packets, written the way the recorder writes them. The last packet is padded with silence.
#include "codec/AiffcFile.h"
#include "codec/Ima4Codec.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

uint32_t le32(const uint8_t* b)
{
    // The top byte is widened before the shift: as a plain int, a value of 0x80 or more shifted by
    // 24 would run into the sign bit. The bytes 44 AC 00 00 give 0x44 + 0xAC00 = 44100.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}
uint16_t le16(const uint8_t* b)
{
    return uint16_t(b[0] | (b[1] << 8));
}

// Leaves the file at the first byte of the data chunk.
bool readWavHeader(FILE* in, uint32_t* rate, uint32_t* channels)
{
    uint8_t riff[12];
    // Bytes 4 to 7 hold the RIFF size, which is not looked at; the chunk walk below relies on the
    // chunks' own sizes.
    if (fread(riff, 1, 12, in) != 12 || memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    uint8_t chunk[8];
    while (fread(chunk, 1, 8, in) == 8) {
        const uint32_t size = le32(chunk + 4);
        // Stops with the chunk's header read and its samples next. A data chunk that comes before
        // any usable format chunk is refused, since rate and channels would not be set.
        if (memcmp(chunk, "data", 4) == 0)
            return haveFormat;
        if (memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            uint8_t fmt[16];
            if (fread(fmt, 1, 16, in) != 16)
                return false;
            const uint16_t tag = le16(fmt);
            // Tag 1 is plain PCM and 0xFFFE the extensible form; the field at offset 14 is the
            // bits per sample. Other depths are refused because the samples are read straight into
            // int16_t.
            if ((tag != 1 && tag != 0xFFFE) || le16(fmt + 14) != 16)
                return false;
            *channels = le16(fmt + 2);
            *rate = le32(fmt + 4);
            haveFormat = true;
            // Skips what a longer format chunk has after its first 16 bytes, and the pad byte that
            // follows a chunk of odd size. A size of 18 skips 2 bytes; a size of 17 skips 1 + 1.
            if (fseek(in, long(size - 16 + (size & 1)), SEEK_CUR) != 0)
                return false;
        } else if (fseek(in, long(size + (size & 1)), SEEK_CUR) != 0) {
            return false;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: ima4-encode IN.wav OUT.aifc\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    uint32_t rate = 0;
    uint32_t channels = 0;
    // The order matters: the header is read only if the file opened, and channels is looked at
    // only once the header has been accepted. Zero channels would leave the buffers and the
    // encoder list empty.
    if (!in || !readWavHeader(in, &rate, &channels) || channels == 0) {
        fprintf(stderr, "ima4-encode: %s is not a 16-bit PCM WAV file\n", argv[1]);
        return 1;
    }
    AudioStreamBasicDescription format;
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatAppleIMA4;
    format.mChannelsPerFrame = channels;
    // Only the rate, the format and the channel count are set by hand. This has to run before the
    // file is created and before mBytesPerPacket is used to size the packet buffer.
    completeAudioFormat(format);
    int32_t result = 0;
    auto file = AiffcFile::create(QString::fromLocal8Bit(argv[2]), format, &result);
    if (!file) {
        fprintf(stderr, "ima4-encode: cannot create %s (%d)\n", argv[2], result);
        return 1;
    }

    constexpr size_t kPacketsPerChunk = 4096;
    // A whole number of packets, so a full chunk never needs padding. Only the short chunk at the
    // end can, and silence never lands in the middle of the recording.
    const size_t framesPerChunk = kPacketsPerChunk * kIma4FramesPerPacket;
    std::vector<int16_t> interleaved(framesPerChunk * channels);
    std::vector<int16_t> channelSamples(kIma4FramesPerPacket);
    std::vector<uint8_t> packets(kPacketsPerChunk * format.mBytesPerPacket);
    // Declared outside the loop so that each channel keeps its own encoder from the first chunk to
    // the last.
    std::vector<Ima4Encoder> encoders(channels);
    int64_t packetIndex = 0;
    for (;;) {
        // One item is a whole frame, 2 bytes for each channel, so the result counts frames and an
        // incomplete frame at the end is not counted.
        const size_t frames = fread(interleaved.data(), 2 * channels, framesPerChunk, in);
        if (frames == 0)
            break;
        // Rounds up to whole packets. At IMA4's 64 frames a packet, 100 frames give (100 + 63) /
        // 64 = 2 packets.
        const size_t numPackets = (frames + kIma4FramesPerPacket - 1) / kIma4FramesPerPacket;
        // Silences the rest of the last packet, frames 100 to 127 in that example. Without this
        // the buffer would still hold samples of the chunk before. After a full chunk the range is
        // empty.
        std::fill(interleaved.begin() + frames * channels,
            interleaved.begin() + numPackets * kIma4FramesPerPacket * channels, 0);
        if (channels == 1) {
            encoders[0].encodePackets(interleaved.data(), numPackets, packets.data());
        } else {
            // Picks one channel's samples out of the interleaved frames, encodes them, and puts
            // the block at its channel's place within the packet. Mono skips this because its
            // samples already lie next to each other.
            for (size_t p = 0; p < numPackets; ++p) {
                for (uint32_t c = 0; c < channels; ++c) {
                    for (uint32_t i = 0; i < kIma4FramesPerPacket; ++i)
                        channelSamples[i] = interleaved[(p * kIma4FramesPerPacket + i) * channels + c];
                    encoders[c].encodePacket(
                        channelSamples.data(), packets.data() + (p * channels + c) * kIma4BytesPerPacket);
                }
            }
        }
        result = file->writePackets(
            packetIndex, uint32_t(numPackets), packets.data(), uint32_t(numPackets * format.mBytesPerPacket));
        if (result != AiffcFile::kNoError) {
            fprintf(stderr, "ima4-encode: write failed (%d)\n", result);
            return 1;
        }
        // Counted in packets, not frames or bytes, as writePackets takes its starting position.
        packetIndex += int64_t(numPackets);
        // A short read means there is nothing more to read, so the padded packet just written is
        // the last one.
        if (frames < framesPerChunk)
            break;
    }
    fclose(in);
    // Closing can fail even after every write has succeeded, so its result decides whether the
    // output counts as written.
    result = file->close();
    if (result != AiffcFile::kNoError) {
        fprintf(stderr, "ima4-encode: close failed (%d)\n", result);
        return 1;
    }
    return 0;
}
