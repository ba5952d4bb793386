/*
 * Converts between the chunks of an AIFF-C file and an AiffcLayout. Reading walks the chunk list
 * through the caller's readAt until COMM and SSND have both turned up, then checks the COMM fields
 * and derives the packet format from them. Writing builds the whole header in one buffer, with
 * provisional sizes and a zero packet count. Both directions go through the same big-endian
 * helpers, and no state is kept between calls.
 */
#include "codec/AiffcLayout.h"

#include "codec/AiffcFile.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kFormatVersion1 = 0xA2805140;
// u16 channels, u32 numSampleFrames, u16 sampleSize, 80-bit rate, compression type.
constexpr uint32_t kCommFieldsSize = 22;
constexpr uint32_t kSsndFieldsSize = 8; // u32 offset, u32 blockSize
// A Pascal string of even length, as the compression name must be.
constexpr char kCompressionName[] = "\x07IMA 4:1";
constexpr uint16_t kDecodedSampleSize = 16;

uint16_t getU16(const uint8_t* bytes)
{
    return uint16_t((bytes[0] << 8) | bytes[1]);
}

uint32_t getU32(const uint8_t* bytes)
{
    // The casts come before the shifts because a uint8_t promotes to signed int, where a top byte
    // of 0x80 or more would be shifted into the sign bit.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

void putU16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = uint8_t(value >> 8);
    bytes[1] = uint8_t(value);
}

// IEEE 754 80-bit extended: sign, 15-bit exponent biased by 16383, 64-bit mantissa with an explicit
// integer bit. NaN for the infinities and NaNs.
double getExtended(const uint8_t* bytes)
{
    const int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    if (exponent == 0x7FFF)
        return NAN;
    uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = (mantissa << 8) | bytes[i];
    // The mantissa is an integer here, so its 63 fraction bits come off the exponent: 44100 is
    // stored as exponent 16398 and mantissa 0xAC44 << 48, giving 0xAC44 x 2^(48 + 15 - 63).
    const double magnitude = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return (bytes[0] & 0x80) ? -magnitude : magnitude;
}

void putExtended(uint8_t* bytes, double value)
{
    std::memset(bytes, 0, 10);
    // Written as !(value > 0) so that NaN is caught too. Such a value leaves ten zero bytes, which
    // getExtended reads back as 0.
    if (!(value > 0) || !std::isfinite(value))
        return;
    int exponent = 0;
    const double fraction
        = std::frexp(value, &exponent); // value = fraction x 2^exponent, fraction in [0.5, 1)
    // The format wants a mantissa in [1, 2), one power of two above frexp's fraction: 44100 gives
    // exponent 16, stored as 16398.
    putU16(bytes, uint16_t(exponent - 1 + 16383));
    // A fraction of at least 0.5 sets bit 63, the explicit integer bit, and one below 1 keeps the
    // product within 64 bits.
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 64));
    for (int i = 0; i < 8; ++i)
        bytes[2 + i] = uint8_t(mantissa >> (56 - 8 * i));
}

} // namespace

void putU32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

// The layout is filled in as chunks are found, so after a failure it may hold some offsets; it is
// complete only with kNoError.
int32_t readAiffcLayout(const AiffcReadAt& readAt, uint64_t fileSize, AiffcLayout* layout)
{
    uint8_t form[12];
    if (fileSize < sizeof form || !readAt(0, form, sizeof form) || getU32(form) != fourCC("FORM"))
        return AiffcFile::kBadFile;
    // The FORM size is not trusted: files whose header was never finished state 0 or too much.
    const uint32_t formType = getU32(form + 8);
    if (formType == fourCC("AIFF"))
        return AiffcFile::kUnsupported; // uncompressed
    if (formType != fourCC("AIFC"))
        return AiffcFile::kBadFile;

    bool haveComm = false;
    bool haveSsnd = false;
    uint8_t comm[kCommFieldsSize];
    uint64_t position = sizeof form;
    while (!(haveComm && haveSsnd) && position + 8 <= fileSize) {
        // The first half takes the chunk's ID and size, the second SSND's own two fields.
        uint8_t chunk[8 + kSsndFieldsSize];
        if (!readAt(position, chunk, 8))
            return AiffcFile::kBadFile;
        const uint32_t id = getU32(chunk);
        const uint32_t size = getU32(chunk + 4);
        const uint64_t body = position + 8;
        if (id == fourCC("COMM") && !haveComm) {
            if (size < kCommFieldsSize || !readAt(body, comm, kCommFieldsSize))
                return AiffcFile::kBadFile;
            haveComm = true;
            // The count follows the 2-byte channel field.
            layout->packetCountOffset = body + 2;
        } else if (id == fourCC("SSND") && !haveSsnd) {
            if (!readAt(body, chunk + 8, kSsndFieldsSize))
                return AiffcFile::kBadFile;
            haveSsnd = true;
            layout->ssndOffset = position;
            // SSND's offset field moves the first audio byte further into the chunk; dataEnd below
            // still counts from the chunk body.
            layout->dataStart = body + kSsndFieldsSize + getU32(chunk + 8);
            // A size that cannot be right is what a recording cut short leaves: the data then
            // runs to the end of the file, and no chunk after it can be found.
            if (size < kSsndFieldsSize || body + size > fileSize) {
                layout->dataEnd = UINT64_MAX;
                break;
            }
            layout->dataEnd = body + size;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a 5-byte body
        // takes 6. The sum is 64-bit, so a size near 4 GB cannot wrap and send the walk backwards.
        position = body + size + (size & 1);
    }
    if (!haveComm || !haveSsnd)
        return AiffcFile::kBadFile;

    if (getU32(comm + 18) != kAudioFormatAppleIMA4)
        return AiffcFile::kUnsupported;
    const uint32_t channels = getU16(comm);
    const double sampleRate = getExtended(comm + 8);
    // A NaN rate fails the > 0 test, and an exponent too large for a double arrives as infinity.
    if (channels == 0 || channels > kMaxChannels || !(sampleRate > 0) || !std::isfinite(sampleRate))
        return AiffcFile::kBadFile;

    AudioStreamBasicDescription format;
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatAppleIMA4;
    format.mChannelsPerFrame = channels;
    completeAudioFormat(format);
    layout->format = format;
    layout->bytesPerPacket = format.mBytesPerPacket;
    layout->statedPackets = getU32(comm + 2);
    return AiffcFile::kNoError;
}

std::vector<uint8_t> makeAiffcHeader(const AudioStreamBasicDescription& format, int32_t* result)
{
    const uint32_t channels = format.mChannelsPerFrame;
    if (format.mFormatID != kAudioFormatAppleIMA4) {
        *result = AiffcFile::kUnsupported;
        return {};
    }
    // Zero packet fields count as not filled in and are accepted; otherwise they must match IMA4,
    // such as 64 frames and 68 bytes for two channels.
    if (channels == 0 || channels > kMaxChannels || !(format.mSampleRate > 0)
        || !std::isfinite(format.mSampleRate)
        || (format.mFramesPerPacket != 0 && format.mFramesPerPacket != kIma4FramesPerPacket)
        || (format.mBytesPerPacket != 0 && format.mBytesPerPacket != kIma4BytesPerPacket * channels)) {
        *result = AiffcFile::kParam;
        return {};
    }

    // Drops only the terminating NUL: the length byte and 7 characters make 8, so COMM is 30 bytes
    // and the header 78.
    const uint32_t nameSize = sizeof kCompressionName - 1;
    const uint32_t commSize = kCommFieldsSize + nameSize;
    std::vector<uint8_t> header(12 + 12 + 8 + commSize + 8 + kSsndFieldsSize, 0);
    uint8_t* p = header.data();
    putU32(p, fourCC("FORM"));
    putU32(p + 4, kProvisionalChunkSize);
    putU32(p + 8, fourCC("AIFC"));
    p += 12;
    putU32(p, fourCC("FVER"));
    putU32(p + 4, 4);
    putU32(p + 8, kFormatVersion1);
    p += 12;
    putU32(p, fourCC("COMM"));
    putU32(p + 4, commSize);
    putU16(p + 8, uint16_t(channels));
    putU32(p + 10, 0); // packets, written on close
    putU16(p + 14, kDecodedSampleSize);
    putExtended(p + 16, format.mSampleRate);
    putU32(p + 26, kAudioFormatAppleIMA4);
    std::memcpy(p + 30, kCompressionName, nameSize);
    p += 8 + commSize;
    putU32(p, fourCC("SSND"));
    putU32(p + 4, kProvisionalChunkSize);
    // offset and blockSize stay 0
    *result = AiffcFile::kNoError;
    return header;
}
