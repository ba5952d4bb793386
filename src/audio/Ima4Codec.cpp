#include "audio/Ima4Codec.h"

#include "audio/AudioStreamDescription.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMaxStepIndex = 88;

constexpr int16_t kStepTable[kMaxStepIndex + 1] = {
    7,
    8,
    9,
    10,
    11,
    12,
    13,
    14,
    16,
    17,
    19,
    21,
    23,
    25,
    28,
    31,
    34,
    37,
    41,
    45,
    50,
    55,
    60,
    66,
    73,
    80,
    88,
    97,
    107,
    118,
    130,
    143,
    157,
    173,
    190,
    209,
    230,
    253,
    279,
    307,
    337,
    371,
    408,
    449,
    494,
    544,
    598,
    658,
    724,
    796,
    876,
    963,
    1060,
    1166,
    1282,
    1411,
    1552,
    1707,
    1878,
    2066,
    2272,
    2499,
    2749,
    3024,
    3327,
    3660,
    4026,
    4428,
    4871,
    5358,
    5894,
    6484,
    7132,
    7845,
    8630,
    9493,
    10442,
    11487,
    12635,
    13899,
    15289,
    16818,
    18500,
    20350,
    22385,
    24623,
    27086,
    29794,
    32767,
};

constexpr int8_t kIndexAdjust[16] = { -1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8 };

constexpr int kPacketHeaderBytes = 2;
constexpr int kFramesPerPacket = kIma4FramesPerPacket;

// The shift-and-add reconstruction; the encoder calls it too so that both sides agree exactly.
inline void applyCode(int code, int& predictor, int& stepIndex)
{
    const int step = kStepTable[stepIndex];
    int diff = step >> 3;
    diff += step & -((code >> 2) & 1);
    diff += (step >> 1) & -((code >> 1) & 1);
    diff += (step >> 2) & -(code & 1);
    const int negative = -((code >> 3) & 1);
    predictor = std::clamp(predictor + ((diff ^ negative) - negative), -32768, 32767);
    stepIndex = std::clamp(stepIndex + kIndexAdjust[code], 0, kMaxStepIndex);
}

inline int encodeSample(int sample, int& predictor, int& stepIndex)
{
    int step = kStepTable[stepIndex];
    int delta = sample - predictor;
    int code = 0;
    if (delta < 0) {
        code = 8;
        delta = -delta;
    }
    if (delta >= step) {
        code |= 4;
        delta -= step;
    }
    step >>= 1;
    if (delta >= step) {
        code |= 2;
        delta -= step;
    }
    step >>= 1;
    if (delta >= step)
        code |= 1;
    applyCode(code, predictor, stepIndex);
    return code;
}

} // namespace

void Ima4Encoder::encodePacket(const int16_t* samples, uint8_t* packet)
{
    int predictor = m_predictor;
    int stepIndex = m_stepIndex;
    const unsigned header = (unsigned(predictor) & 0xFF80u) | unsigned(stepIndex);
    packet[0] = uint8_t(header >> 8);
    packet[1] = uint8_t(header);
    uint8_t* codes = packet + kPacketHeaderBytes;
    for (int i = 0; i < kFramesPerPacket; i += 2) {
        const int low = encodeSample(samples[i], predictor, stepIndex);
        const int high = encodeSample(samples[i + 1], predictor, stepIndex);
        codes[i / 2] = uint8_t(low | (high << 4));
    }
    m_predictor = predictor;
    m_stepIndex = stepIndex;
}

void Ima4Encoder::encodePackets(const int16_t* samples, size_t numPackets, uint8_t* packets)
{
    for (size_t i = 0; i < numPackets; ++i)
        encodePacket(samples + i * kFramesPerPacket, packets + i * kIma4BytesPerPacket);
}

void Ima4Encoder::reset()
{
    m_predictor = 0;
    m_stepIndex = 0;
}

void Ima4Decoder::decodePacket(const uint8_t* packet, int16_t* samples)
{
    const unsigned header = (unsigned(packet[0]) << 8) | packet[1];
    const int headerPredictor = int16_t(header & 0xFF80u);
    const int headerStepIndex = int(header & 0x7Fu);
    // The header holds only the top 9 bits of the encoder's predictor, so a decoder that is in step
    // with the encoder keeps its own, more exact value.
    if (!m_primed || headerStepIndex != m_stepIndex || std::abs(headerPredictor - m_predictor) > 0x7F) {
        m_predictor = headerPredictor;
        m_stepIndex = std::min(headerStepIndex, kMaxStepIndex);
        m_primed = true;
    }
    int predictor = m_predictor;
    int stepIndex = m_stepIndex;
    const uint8_t* codes = packet + kPacketHeaderBytes;
    for (int i = 0; i < kFramesPerPacket; i += 2) {
        const int byte = codes[i / 2];
        applyCode(byte & 0x0F, predictor, stepIndex);
        samples[i] = int16_t(predictor);
        applyCode(byte >> 4, predictor, stepIndex);
        samples[i + 1] = int16_t(predictor);
    }
    m_predictor = predictor;
    m_stepIndex = stepIndex;
}

void Ima4Decoder::decodePackets(const uint8_t* packets, size_t numPackets, int16_t* samples)
{
    for (size_t i = 0; i < numPackets; ++i)
        decodePacket(packets + i * kIma4BytesPerPacket, samples + i * kFramesPerPacket);
}

void Ima4Decoder::reset()
{
    m_predictor = 0;
    m_stepIndex = 0;
    m_primed = false;
}
