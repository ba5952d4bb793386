#pragma once

#include <cstddef>
#include <cstdint>

// IMA4 (IMA ADPCM in 34-byte packets of 64 frames), one channel per coder object. Several channels
// interleave whole packets in channel order; use one coder per channel.
class Ima4Encoder
{
public:
    // Encodes 64 samples into one 34-byte packet. The full predictor and step index carry on into
    // the next packet.
    void encodePacket(const int16_t* samples, uint8_t* packet);
    // numPackets x 64 samples into numPackets consecutive packets.
    void encodePackets(const int16_t* samples, size_t numPackets, uint8_t* packets);
    void reset();

private:
    int m_predictor = 0;
    int m_stepIndex = 0;
};

class Ima4Decoder
{
public:
    // Decodes one 34-byte packet into 64 samples. Keeps its own running predictor when the
    // packet's header agrees with it (same step index, predictor within 0x7F), and loads the
    // header otherwise, so that the output matches the widely used decoders sample for sample.
    // A step index above 88 in the header is clamped to 88.
    void decodePacket(const uint8_t* packet, int16_t* samples);
    // numPackets consecutive packets into numPackets x 64 samples.
    void decodePackets(const uint8_t* packets, size_t numPackets, int16_t* samples);
    // Forget the running state (start of a file, or after a seek).
    void reset();

private:
    int m_predictor = 0;
    int m_stepIndex = 0;
    bool m_primed = false;
};
