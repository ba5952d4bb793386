#include "codec/Ima4Codec.h"

#include "codec/AudioStreamDescription.h"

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

// Per step index a row of 8 transitions, by 7 - the code's magnitude bits (what the encoder's loop
// computes): the next step, its half, quarter and eighth, and the next row (8 x the next step
// index). Lookups in the loop instead of an adjust, a clamp, a step lookup and shifts.
constexpr int kTransitionRows = kMaxStepIndex + 1;
struct Transitions {
    std::array<uint16_t, 8 * kTransitionRows> step {}, half {}, quarter {}, eighth {}, row {};
};

constexpr Transitions makeTransitions()
{
    Transitions t;
    for (int i = 0; i < kTransitionRows; ++i) {
        for (int magnitude = 0; magnitude < 8; ++magnitude) {
            const int next = std::clamp(i + kIndexAdjust[magnitude], 0, kMaxStepIndex);
            const int k = 8 * i + 7 - magnitude;
            t.step[k] = uint16_t(kStepTable[next]);
            t.half[k] = uint16_t(kStepTable[next] >> 1);
            t.quarter[k] = uint16_t(kStepTable[next] >> 2);
            t.eighth[k] = uint16_t(kStepTable[next] >> 3);
            t.row[k] = uint16_t(8 * next);
        }
    }
    return t;
}

constexpr Transitions kTransitions = makeTransitions();

struct CoderState {
    int predictor;
    int step, half, quarter, eighth;
    unsigned row; // 8 x step index

    CoderState(int predictor, int stepIndex)
        : predictor(predictor)
        , step(kStepTable[stepIndex])
        , half(step >> 1)
        , quarter(step >> 2)
        , eighth(step >> 3)
        , row(unsigned(8 * stepIndex))
    {
    }
    int stepIndex() const { return int(row / 8); }
    void advance(unsigned notMagnitude)
    {
        const unsigned k = row + notMagnitude;
        step = kTransitions.step[k];
        half = kTransitions.half[k];
        quarter = kTransitions.quarter[k];
        eighth = kTransitions.eighth[k];
        row = kTransitions.row[k];
    }
};

inline int clampSample(int value)
{
    // Rarely taken, so a branch costs less than a clamp on the loop's critical path.
    if (value != int16_t(value)) [[unlikely]]
        return value < 0 ? -32768 : 32767;
    return value;
}

// The shift-and-add reconstruction of one code.
inline int decodeCode(int code, CoderState& state)
{
    int diff = state.eighth;
    diff += state.step & -((code >> 2) & 1);
    diff += state.half & -((code >> 1) & 1);
    diff += state.quarter & -(code & 1);
    const int negative = -((code >> 3) & 1);
    state.predictor = clampSample(state.predictor + ((diff ^ negative) - negative));
    state.advance(unsigned(~code & 7));
    return state.predictor;
}

// Takes step, step/2 and step/4 off |sample - predictor| in turn where they fit: the code bits are
// the trials that fit. What the decoder then adds (step/8, plus step, step/2, step/4 for the bits
// set) is step/8 plus what was taken off, so the new predictor is sample +- (step/8 - rest)
// without a second pass over the bits. No data-dependent branches: the bits follow the signal and
// would mispredict on every other sample.
inline int encodeSample(int sample, CoderState& state)
{
    const int delta = sample - state.predictor;
    const int magnitude = delta < 0 ? state.predictor - sample : delta;
    const int trial2 = magnitude - state.step;
    const int afterStep = trial2 >= 0 ? trial2 : magnitude;
    const int trial1 = afterStep - state.half;
    const int afterHalf = trial1 >= 0 ? trial1 : afterStep;
    const int trial0 = afterHalf - state.quarter;
    const int rest = trial0 >= 0 ? trial0 : afterHalf;
    // A trial that did not fit has its sign bit set: these are the magnitude bits, inverted.
    const unsigned notMagnitude
        = ((unsigned(trial2) >> 31) << 2) + ((unsigned(trial1) >> 31) << 1) + (unsigned(trial0) >> 31);
    const int sign = delta >> 31; // 0 or -1
    const int change = state.eighth - rest;
    state.predictor = clampSample(sample + ((change ^ sign) - sign));
    state.advance(notMagnitude);
    return int(notMagnitude ^ 7) | (sign & 8);
}

} // namespace

void Ima4Encoder::encodePacket(const int16_t* samples, uint8_t* packet)
{
    CoderState state(m_predictor, m_stepIndex);
    const unsigned header = (unsigned(state.predictor) & 0xFF80u) | unsigned(m_stepIndex);
    packet[0] = uint8_t(header >> 8);
    packet[1] = uint8_t(header);
    uint8_t* codes = packet + kPacketHeaderBytes;
#pragma GCC unroll 32
    for (int i = 0; i < kFramesPerPacket; i += 2) {
        const int low = encodeSample(samples[i], state);
        const int high = encodeSample(samples[i + 1], state);
        codes[i / 2] = uint8_t(low | (high << 4));
    }
    m_predictor = state.predictor;
    m_stepIndex = state.stepIndex();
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
    CoderState state(m_predictor, m_stepIndex);
    const uint8_t* codes = packet + kPacketHeaderBytes;
#pragma GCC unroll 32
    for (int i = 0; i < kFramesPerPacket; i += 2) {
        const int byte = codes[i / 2];
        samples[i] = int16_t(decodeCode(byte & 0x0F, state));
        samples[i + 1] = int16_t(decodeCode(byte >> 4, state));
    }
    m_predictor = state.predictor;
    m_stepIndex = state.stepIndex();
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
