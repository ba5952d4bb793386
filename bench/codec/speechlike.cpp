// speechlike SECONDS OUT.wav: mono 44.1 kHz 16-bit audio shaped like speech, always the same for
// the same length: syllables of a pulse train through two formant resonators (voiced) or of hiss
// (unvoiced), with rising and falling envelopes, pitch that drifts, and pauses between words and
// phrases over a faint noise floor.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;

// A xorshift generator with a fixed seed, which is what makes the output repeatable. The state
// must not become zero, because shifts and XORs of zero stay zero. Every draw moves the state on,
// so adding, dropping or reordering draws in main changes all the audio after that point.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint32_t(state >> 32);
    }
    double uniform() { return next() / 4294967296.0; } // [0, 1)
    double between(double low, double high) { return low + (high - low) * uniform(); }
};

// Two-pole resonator at a centre frequency with a bandwidth, about unity gain at the peak.
struct Resonator {
    double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
    // Places a pair of poles at radius r and angle theta. A wider band gives a smaller r and a
    // shorter ring: 90 Hz gives about 0.9936. A bandwidth above zero keeps r below 1, without
    // which the output would grow. y1 and y2 are left alone, so retuning does not reset the
    // filter.
    void tune(double frequency, double bandwidth)
    {
        const double r = std::exp(-M_PI * bandwidth / kRate);
        const double theta = 2 * M_PI * frequency / kRate;
        a1 = 2 * r * std::cos(theta);
        a2 = -r * r;
        // At the peak, one pole is 1 - r away and its mirror image about 2 * sin(theta);
        // multiplying by both distances cancels their gain.
        gain = (1 - r) * 2 * std::sin(theta);
    }
    double process(double x)
    {
        const double y = gain * x + a1 * y1 + a2 * y2;
        // y2 has to take the old y1 before y1 is overwritten.
        y2 = y1;
        y1 = y;
        return y;
    }
};

void putLe32(uint8_t* b, uint32_t v)
{
    // Shifting out the bytes gives the same order on any host: 44100 becomes 44 AC 00 00.
    for (int i = 0; i < 4; ++i)
        b[i] = uint8_t(v >> (8 * i));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || atof(argv[1]) <= 0) {
        fprintf(stderr, "usage: speechlike SECONDS OUT.wav\n");
        return 2;
    }
    const uint64_t total = uint64_t(atof(argv[1]) * kRate);
    FILE* out = fopen(argv[2], "wb");
    if (!out) {
        fprintf(stderr, "speechlike: cannot write %s\n", argv[2]);
        return 1;
    }
    // Says PCM, one channel, 2 bytes a frame and 16 bits. The sizes and rates are left zero here
    // and filled in below; the last four bytes are zero because the initialiser stops short of
    // them.
    uint8_t header[44] = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,
        0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a' };
    // The RIFF size leaves out its own first 8 bytes, so 44 - 8 = 36 is added to the data. One
    // second gives 36 + 88200 = 88236.
    putLe32(header + 4, uint32_t(36 + total * 2));
    putLe32(header + 24, kRate);
    putLe32(header + 28, kRate * 2);
    putLe32(header + 40, uint32_t(total * 2));
    fwrite(header, 1, sizeof header, out);

    Random random;
    Resonator formant1, formant2;
    std::vector<int16_t> block;
    block.reserve(1 << 16);
    uint64_t written = 0;
    // Starting at zero gives the first syllable a long pause straight away. From then on a draw of
    // 3 means the third syllable after it ends the phrase.
    int wordsLeftInPhrase = 0;
    double phase = 0, hiss = 0;
    while (written < total) {
        // One syllable, then a pause.
        const bool voiced = random.uniform() < 0.75;
        const uint64_t length = uint64_t(random.between(0.08, 0.3) * kRate);
        const double pitchStart = random.between(90, 220);
        const double pitchEnd = pitchStart * random.between(0.8, 1.25);
        const double loudness = random.between(0.2, 0.8);
        formant1.tune(random.between(300, 900), 90);
        formant2.tune(random.between(900, 2500), 140);
        double pause;
        if (--wordsLeftInPhrase <= 0) {
            wordsLeftInPhrase = 3 + int(random.next() % 8);
            pause = random.between(0.3, 0.8);
        } else {
            pause = random.uniform() < 0.5 ? random.between(0.03, 0.15) : 0;
        }
        const uint64_t silence = uint64_t(pause * kRate);
        // The length is checked for every sample, so the last syllable or pause is cut off where
        // needed and the file matches its header.
        for (uint64_t i = 0; i < length + silence && written < total; ++i, ++written) {
            const double noise = random.uniform() * 2 - 1;
            double x = noise * 0.002;
            if (i < length) {
                const double t = double(i) / length;
                // A squared sine is zero at both ends of the syllable and 1 in the middle, so
                // syllables start and stop without a click.
                const double envelope = std::sin(M_PI * t) * std::sin(M_PI * t);
                double source;
                if (voiced) {
                    // Adds up fractions of a cycle instead of computing the phase from the time,
                    // so the gliding pitch causes no jumps. Only the part below 1 is kept.
                    phase += (pitchStart + (pitchEnd - pitchStart) * t) / kRate;
                    phase -= std::floor(phase);
                    // High for a tenth of the cycle and slightly negative for the rest, which
                    // nearly balances out: 0.1 * 1.0 - 0.9 * 0.11 = 0.001.
                    source = phase < 0.1 ? 1.0 : -0.11;
                    source = formant1.process(source) * 2 + formant2.process(source);
                } else {
                    // hiss is a smoothed copy of the noise; subtracting it leaves mostly the high
                    // frequencies.
                    hiss = 0.6 * hiss + 0.4 * noise;
                    source = (noise - hiss) * 0.25;
                }
                x += loudness * envelope * source;
            }
            // Clamped before scaling, since a sum beyond 1 would not fit in 16 bits and would wrap
            // to the other sign.
            block.push_back(int16_t(std::lround(std::fmax(-1.0, std::fmin(1.0, x)) * 32767)));
            // Flushing at capacity keeps the vector from ever growing; the remainder is written
            // after the loop.
            if (block.size() == block.capacity()) {
                fwrite(block.data(), 2, block.size(), out);
                block.clear();
            }
        }
    }
    fwrite(block.data(), 2, block.size(), out);
    return fclose(out) == 0 ? 0 : 1;
}
