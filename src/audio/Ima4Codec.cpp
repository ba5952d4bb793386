#include "audio/Ima4Codec.h"

#include "audio/AudioStreamDescription.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kMaxStepIndex = 88;
constexpr int kPacketHeaderBytes = 2;
constexpr int kFramesPerPacket = kIma4FramesPerPacket;

// clang-format off
constexpr int16_t kStepTable[kMaxStepIndex + 1] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60,
    66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878,
    2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845,
    8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086,
    29794, 32767,
};
// clang-format on

constexpr int8_t kIndexAdjust[8] = { -1, -1, -1, -1, 2, 4, 6, 8 }; // by the code's magnitude bits

// The step index, and its step, that follow each index and code magnitude (the code's low three
// bits), stored by 7 - magnitude, which is what the encoder's loop computes: one lookup there
// instead of an adjust, a clamp and a second lookup.
struct NextSteps {
    std::array<std::array<uint8_t, 8>, kMaxStepIndex + 1> index {};
    std::array<std::array<int16_t, 8>, kMaxStepIndex + 1> step {};
};

constexpr NextSteps makeNextSteps()
{
    NextSteps next;
    for (int i = 0; i <= kMaxStepIndex; ++i) {
        for (int magnitude = 0; magnitude < 8; ++magnitude) {
            const int following = std::clamp(i + kIndexAdjust[magnitude], 0, kMaxStepIndex);
            next.index[i][7 - magnitude] = uint8_t(following);
            next.step[i][7 - magnitude] = kStepTable[following];
        }
    }
    return next;
}

constexpr NextSteps kNext = makeNextSteps();

inline int clampSample(int value)
{
    // Rarely taken, so a branch costs less than a clamp on the loop's critical path.
    if (value != int16_t(value)) [[unlikely]]
        return value < 0 ? -32768 : 32767;
    return value;
}

// The shift-and-add reconstruction of one code.
inline void decodeCode(int code, int& predictor, int& stepIndex)
{
    const int step = kStepTable[stepIndex];
    int diff = step >> 3;
    diff += step & -((code >> 2) & 1);
    diff += (step >> 1) & -((code >> 1) & 1);
    diff += (step >> 2) & -(code & 1);
    const int negative = -((code >> 3) & 1);
    predictor = clampSample(predictor + ((diff ^ negative) - negative));
    stepIndex = kNext.index[stepIndex][~code & 7];
}

struct EncoderState {
    int predictor;
    int stepIndex;
    int step;
};

// Takes step, step/2 and step/4 off |sample - predictor| in turn where they fit: the code bits are
// the trials that fit. What the decoder then adds (step/8, plus step, step/2, step/4 for the bits
// set) is step/8 plus what was taken off, so the new predictor is sample +- (step/8 - rest)
// without a second pass over the bits. No data-dependent branches: the bits follow the signal and
// would mispredict on every other sample.
inline int encodeSample(int sample, EncoderState& state)
{
    const int step = state.step;
    const int delta = sample - state.predictor;
    const int magnitude = delta < 0 ? state.predictor - sample : delta;
    const int trial2 = magnitude - step;
    const int afterStep = trial2 >= 0 ? trial2 : magnitude;
    const int trial1 = afterStep - (step >> 1);
    const int afterHalf = trial1 >= 0 ? trial1 : afterStep;
    const int trial0 = afterHalf - (step >> 2);
    const int rest = trial0 >= 0 ? trial0 : afterHalf;
    // A trial that did not fit has its sign bit set: these are the magnitude bits, inverted.
    const unsigned notBits
        = ((unsigned(trial2) >> 31) << 2) | ((unsigned(trial1) >> 31) << 1) | (unsigned(trial0) >> 31);
    const int sign = delta >> 31; // 0 or -1
    const int change = (step >> 3) - rest;
    state.predictor = clampSample(sample + ((change ^ sign) - sign));
    state.step = kNext.step[state.stepIndex][notBits];
    state.stepIndex = kNext.index[state.stepIndex][notBits];
    return int(notBits ^ 7) | (sign & 8);
}

} // namespace

void Ima4Encoder::encodePacket(const int16_t* samples, uint8_t* packet)
{
    EncoderState state { m_predictor, m_stepIndex, kStepTable[m_stepIndex] };
    const unsigned header = (unsigned(state.predictor) & 0xFF80u) | unsigned(state.stepIndex);
    packet[0] = uint8_t(header >> 8);
    packet[1] = uint8_t(header);
    uint8_t* codes = packet + kPacketHeaderBytes;
    for (int i = 0; i < kFramesPerPacket; i += 2) {
        const int low = encodeSample(samples[i], state);
        const int high = encodeSample(samples[i + 1], state);
        codes[i / 2] = uint8_t(low | (high << 4));
    }
    m_predictor = state.predictor;
    m_stepIndex = state.stepIndex;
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
        decodeCode(byte & 0x0F, predictor, stepIndex);
        samples[i] = int16_t(predictor);
        decodeCode(byte >> 4, predictor, stepIndex);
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
