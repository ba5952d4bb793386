/*
 * Tests the IMA4 codec in two ways: whole signals go through encode and decode to check quality
 * and header contents, and packets built by hand go straight into Ima4Decoder to show when it
 * trusts its running state over the header. A packet is a 16-bit big-endian header, with the
 * predictor in the top nine bits and the step index in the low seven, then 32 bytes of 4-bit codes
 * for 64 samples.
 */
#include "codec/Ima4Codec.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace codectest;

namespace {

using Packet = std::array<uint8_t, 34>;

// Fills the whole packet with the code byte, then puts the header over the first two bytes. The
// low half of a byte is decoded first, so 0x08 means code 8 and then code 0, over and over.
Packet packet(uint16_t header, uint8_t codeByte)
{
    Packet p;
    p.fill(codeByte);
    p[0] = uint8_t(header >> 8);
    p[1] = uint8_t(header);
    return p;
}

} // namespace

TEST(Ima4Codec, RoundTripKeepsTheSignal)
{
    std::vector<int16_t> square(4096);
    // Jumps across the full range every 400 samples. The step size needs several samples to grow
    // enough to follow, hence the low floor of 8 dB for this signal.
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 400) % 2 ? 32767 : -32768;
    const struct {
        const char* name;
        std::vector<int16_t> signal;
        double minSnr;
    } cases[] = {
        { "tone", tone(440, 0.5, 44100), 40 },
        { "quiet tone", tone(1000, 0.01, 44100), 33 },
        { "speech-like", speechLike(44100), 25 },
        { "white noise", noise(0.5, 44100), 12 },
        { "full-scale square", square, 8 },
    };
    for (const auto& c : cases) {
        const std::vector<int16_t> decoded = decode(encode(c.signal));
        ASSERT_GE(decoded.size(), c.signal.size()) << c.name;
        EXPECT_GT(snr(c.signal, decoded), c.minSnr) << c.name;
    }
    // Compared sample by sample, since the ratio has no meaning without a signal. 640 is ten whole
    // packets, so no padding changes the length.
    EXPECT_EQ(decode(encode(std::vector<int16_t>(640, 0))), std::vector<int16_t>(640, 0)) << "silence";
}

// The header holds the top 9 bits of the predictor that the previous packet ended on.
TEST(Ima4Codec, PacketHeaderCarriesTheRunningPredictor)
{
    const std::vector<uint8_t> packets = encode(speechLike(64 * 200));
    const std::vector<int16_t> decoded = decode(packets);
    // The encoder starts with predictor 0 and step index 0, so the first header is all zero bits.
    EXPECT_EQ(packets[0], 0);
    EXPECT_EQ(packets[1], 0);
    for (size_t k = 1; k < packets.size() / 34; ++k) {
        const int header = (packets[k * 34] << 8) | packets[k * 34 + 1];
        // decoded[k * 64 - 1] is the last sample of the packet before. The cast to uint16_t
        // compares bit patterns, so negative values work too: -100 is 0xFF9C, and its top nine
        // bits are 0xFF80.
        ASSERT_EQ(header & 0xFF80, uint16_t(decoded[k * 64 - 1]) & 0xFF80) << "packet " << k;
        ASSERT_LE(header & 0x7F, 88) << "packet " << k;
    }
}

// After a packet that saturates at +32767 or -32768 with step index 88, the next packet's header
// either agrees with the decoder (kept) or not (loaded); the first two samples show which.
TEST(Ima4Decoder, KeepsItsPredictorOnlyWhileTheHeaderAgrees)
{
    const Packet risesToMax = packet(0x7FD0, 0x77); // from 32640, index 80: ends at 32767, index 88
    const Packet fallsToMin = packet(0x8050, 0xFF); // from -32768, index 80: ends at -32768, index 88
    // The first sample is the starting predictor plus or minus an eighth of the step. Kept: 32767
    // - 32767 / 8 = 28672. Loaded from 0x7FD8: 32640 - 4095 = 28545. The second sample uses the
    // next lower step, 29794, which adds 3724: 28672 + 3724 = 32396.
    const struct {
        const char* name;
        std::optional<Packet> before;
        bool resetBetween;
        Packet next;
        int16_t first, second;
    } cases[] = {
        { "header 127 below, same index: kept", risesToMax, false, packet(0x7FD8, 0x08), 28672, 32396 },
        { "header 128 above, same index: loaded", fallsToMin, false, packet(0x80D8, 0x80), -28545, -32269 },
        { "other step index: loaded", risesToMax, false, packet(0x7FD7, 0x08), 28916, 32301 },
        { "step index above 88: loaded as 88", risesToMax, false, packet(0x7FFF, 0x08), 28545, 32269 },
        { "after a reset: loaded", risesToMax, true, packet(0x7FD8, 0x08), 28545, 32269 },
        { "first packet: loaded", std::nullopt, false, packet(0x7FD8, 0x08), 28545, 32269 },
    };
    for (const auto& c : cases) {
        Ima4Decoder decoder;
        int16_t samples[64];
        if (c.before)
            decoder.decodePacket(c.before->data(), samples);
        // The header is within 127 of the predictor the decoder had reached, so without the reset
        // this case would give the kept values.
        if (c.resetBetween)
            decoder.reset();
        decoder.decodePacket(c.next.data(), samples);
        EXPECT_EQ(samples[0], c.first) << c.name;
        EXPECT_EQ(samples[1], c.second) << c.name;
    }
}

TEST(Ima4Encoder, ResetStartsAgainFromSilence)
{
    const std::vector<int16_t> signal = tone(300, 0.4, 64 * 4);
    Ima4Encoder encoder;
    // Without the reset, the second run's first header would carry the predictor and step index
    // that the fourth packet ended on.
    std::vector<uint8_t> first(4 * 34), second(4 * 34);
    encoder.encodePackets(signal.data(), 4, first.data());
    encoder.reset();
    encoder.encodePackets(signal.data(), 4, second.data());
    EXPECT_EQ(first, second);
}
