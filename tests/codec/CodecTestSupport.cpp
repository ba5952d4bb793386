/*
 * Makes repeatable test signals, turns them into IMA4 packets and back, and runs outside programs
 * for comparison. encode pads to whole packets and writeFile stores its result through AiffcFile;
 * readFile takes the way back, with a decoder for each channel. Codec state runs on from packet to
 * packet, so one encoder or decoder must see a channel's packets in order from the first. Several
 * helpers report trouble as gtest failures and then return what they have, so they belong inside a
 * running test.
 */
#include "CodecTestSupport.h"

#include "codec/AiffcFile.h"
#include "codec/Ima4Codec.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace codectest {

std::vector<int16_t> tone(double hz, double amplitude, size_t frames)
{
    std::vector<int16_t> samples(frames);
    // The amplitude must stay within 0..1: at 1 the peak is 32767, and anything larger would not
    // fit in int16_t. The rate is fixed at 44100 frames a second.
    for (size_t i = 0; i < frames; ++i)
        samples[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * double(i) / 44100)));
    return samples;
}

std::vector<int16_t> noise(double amplitude, size_t frames, uint32_t seed)
{
    std::vector<int16_t> samples(frames);
    uint32_t state = seed;
    for (auto& sample : samples) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state, divided by 2^23, run from 0 to just under 2, and less 1
        // from -1 to just under 1. State 0x80000000 gives 8388608 / 8388608 - 1 = 0.
        sample = int16_t(std::lround(amplitude * (double(state >> 8) / (1 << 23) - 1) * 32767));
    }
    return samples;
}

std::vector<int16_t> speechLike(size_t frames)
{
    const std::vector<int16_t> hiss = noise(0.3, frames, 7);
    std::vector<int16_t> samples(frames, 0);
    // 8820 frames, a fifth of a second. Syllables go in fours: two voiced, one of hiss, one
    // silent.
    const size_t syllable = 44100 / 5;
    for (size_t i = 0; i < frames; ++i) {
        const size_t n = i / syllable;
        const double t = double(i % syllable) / syllable;
        if (n % 4 == 3)
            continue; // pause
        // Half a sine wave, zero where the syllable begins and ends, so neighbouring syllables
        // join without a jump.
        const double envelope = std::sin(M_PI * t);
        // Steps through 110, 150, 190, 230 and 270 Hz. Five pitches against groups of four make
        // the pattern repeat only after 20 syllables.
        const double pitch = 110 + 40 * double(n % 5);
        // The two parts add up to at most 0.85 of full scale, so the sum cannot overflow the
        // 16-bit sample.
        const double voiced = 0.6 * std::sin(2 * M_PI * pitch * double(i) / 44100)
            + 0.25 * std::sin(2 * M_PI * 3.1 * pitch * double(i) / 44100);
        const double value = n % 4 == 2 ? hiss[i] / 32767.0 : voiced;
        samples[i] = int16_t(std::lround(envelope * value * 32767));
    }
    return samples;
}

double snr(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded)
{
    double signal = 0;
    double error = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        signal += double(original[i]) * original[i];
        // at() throws when decoded is shorter than the original; extra samples at its end, such as
        // packet padding, are ignored.
        const double e = double(original[i]) - decoded.at(i);
        error += e * e;
    }
    // The floor avoids dividing by zero when the decode is exact. An error energy of 1/10000 of
    // the signal gives 40 dB. An all-zero original gives minus infinity, so silence has to be
    // compared directly.
    return 10 * std::log10(signal / std::max(error, 1e-9));
}

AudioStreamBasicDescription ima4Format(uint32_t channels, double sampleRate)
{
    AudioStreamBasicDescription format;
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatAppleIMA4;
    format.mChannelsPerFrame = channels;
    completeAudioFormat(format);
    return format;
}

std::vector<uint8_t> encode(const std::vector<int16_t>& samples)
{
    std::vector<int16_t> padded = samples;
    // Rounds up to a multiple of 64: 110250 + 63 = 110313, divided by 64 is 1723, which makes
    // 110272 frames. Exact multiples stay as they are, and no samples give no packets.
    padded.resize(
        (samples.size() + kIma4FramesPerPacket - 1) / kIma4FramesPerPacket * kIma4FramesPerPacket, 0);
    const size_t packets = padded.size() / kIma4FramesPerPacket;
    std::vector<uint8_t> bytes(packets * kIma4BytesPerPacket);
    Ima4Encoder encoder;
    encoder.encodePackets(padded.data(), packets, bytes.data());
    return bytes;
}

std::vector<int16_t> decode(const std::vector<uint8_t>& packets)
{
    // Whole packets only; the division drops any bytes left over at the end. The packets are taken
    // as mono.
    const size_t count = packets.size() / kIma4BytesPerPacket;
    std::vector<int16_t> samples(count * kIma4FramesPerPacket);
    Ima4Decoder decoder;
    decoder.decodePackets(packets.data(), count, samples.data());
    return samples;
}

void writeFile(const QString& path, const std::vector<int16_t>& samples)
{
    const std::vector<uint8_t> packets = encode(samples);
    int32_t result = -1;
    auto file = AiffcFile::create(path, ima4Format(), &result);
    ASSERT_TRUE(file) << result;
    const uint32_t count = uint32_t(packets.size() / kIma4BytesPerPacket);
    ASSERT_EQ(file->writePackets(0, count, packets.data(), uint32_t(packets.size())), AiffcFile::kNoError);
    ASSERT_EQ(file->close(), AiffcFile::kNoError);
}

std::vector<int16_t> readFile(const QString& path)
{
    int32_t result = -1;
    auto file = AiffcFile::open(path, false, &result);
    EXPECT_TRUE(file) << result;
    if (!file)
        return {};
    const uint32_t channels = file->dataFormat().mChannelsPerFrame;
    std::vector<uint8_t> packets(file->packetCount() * file->packetSizeUpperBound());
    // In and out: the number of packets asked for, then the number read, which sizes the sample
    // buffer below.
    uint32_t count = uint32_t(file->packetCount());
    uint32_t bytes = 0;
    EXPECT_EQ(file->readPackets(0, &count, packets.data(), &bytes), AiffcFile::kNoError);
    std::vector<Ima4Decoder> decoders(channels);
    std::vector<int16_t> samples(size_t(count) * kIma4FramesPerPacket * channels);
    int16_t decoded[kIma4FramesPerPacket];
    for (size_t p = 0; p < count; ++p) {
        for (uint32_t c = 0; c < channels; ++c) {
            // Each file packet holds one 34-byte block per channel, side by side. In stereo,
            // packet 2, channel 1 starts at byte (2 * 2 + 1) * 34 = 170, and its sample 3 goes to
            // index (2 * 64 + 3) * 2 + 1 = 263.
            decoders[c].decodePacket(packets.data() + (p * channels + c) * kIma4BytesPerPacket, decoded);
            for (uint32_t i = 0; i < kIma4FramesPerPacket; ++i)
                samples[(p * kIma4FramesPerPacket + i) * channels + c] = decoded[i];
        }
    }
    return samples;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened fails the test but still returns, with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

std::vector<int16_t> samplesFromS16le(const QByteArray& bytes)
{
    std::vector<int16_t> samples(size_t(bytes.size()) / 2);
    // The casts to uint8_t matter where char is signed, as a low byte of 0x80 would otherwise set
    // all the higher bits. Bytes 80 FF give 0xFF80 = -128. An odd last byte is dropped.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(bytes[int(2 * i)]) | (uint8_t(bytes[int(2 * i + 1)]) << 8));
    return samples;
}

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted()) {
        ADD_FAILURE() << program.toStdString() << " could not be started (scripts/install-deps installs it)";
        return run;
    }
    // Gives the tool end-of-file on its standard input, so one that reads from there does not wait
    // for more.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A crashed tool has no exit code of its own, so it is reported as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

} // namespace codectest
