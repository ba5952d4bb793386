/*
 * Runs the synthetic audio inputs as a recording would: start with a handler, let the event loop
 * deliver mono 16-bit samples into a Recorder, stop, then check what was collected. Tones are
 * chosen through MURMUR_AUDIO_INPUT, which must be set before createInput, while WAV files are
 * built in memory and written to a temporary folder. A setting or file that can't be played must
 * leave one log line, so the LogCapture is made before the input.
 */
#include "Eventually.h"
#include "LogCapture.h"

#include "platform/AudioBackends.h"
#include "platform/AudioInputBackend.h"
#include "platform/SimulatedClock.h"
#include "platform/SyntheticAudioInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Collects what an input delivers, on this thread's event loop.
struct Recorder
{
    std::vector<int16_t> samples;
    // The handler holds this object's address, so the Recorder must stay where it is until the
    // input is stopped.
    AudioInputBackend::SampleHandler handler()
    {
        return [this](const int16_t* s, size_t frames) { samples.insert(samples.end(), s, s + frames); };
    }
};

// Low byte first, as WAV needs. A negative sample wraps to its two's complement: -9000 becomes
// 56536, stored as D8 DC.
QByteArray le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

struct WavSpec
{
    int formatTag = 1;
    int channels = 2;
    int rate = 44100;
    int bits = 16;
    bool streamedSize = false; // data size left at 0, as writers that stream do
};

QByteArray wav(const WavSpec& spec, const std::vector<int16_t>& interleaved)
{
    QByteArray data;
    for (int16_t s : interleaved)
        data += le16(s);
    // For the default spec the byte rate is 44100 * 2 * 16 / 8 = 176400 and a frame takes 2 * 16 /
    // 8 = 4 bytes.
    QByteArray fmt = le16(spec.formatTag) + le16(spec.channels) + le32(quint32(spec.rate))
        + le32(quint32(spec.rate * spec.channels * spec.bits / 8)) + le16(spec.channels * spec.bits / 8) + le16(spec.bits);
    // The leading 22 counts the bytes after it, 2 + 4 + 2 + 14, which brings the chunk from 16 to
    // 40 bytes.
    if (spec.formatTag == 0xFFFE) // valid bits, channel mask, then the sub-format GUID, PCM
        fmt += le16(22) + le16(spec.bits) + le32(3) + le16(1) + QByteArray(14, 0);
    // An odd-sized chunk before the data, with its pad byte, must be skipped.
    const QByteArray body = "WAVE" + QByteArray("fmt ") + le32(quint32(fmt.size())) + fmt + "LIST" + le32(3) + "abc"
        + QByteArray(1, 0) + "data" + le32(spec.streamedSize ? 0 : quint32(data.size())) + data;
    // The size counts what follows it, so it includes WAVE but not these first eight bytes.
    return "RIFF" + le32(quint32(body.size())) + body;
}

} // namespace

TEST(SyntheticAudioInput, ToneSettingGivesASineAtRealTimePace)
{
    // A frequency that isn't a number, or lies above half the 44100 Hz rate, still starts but
    // gives silence and one log line.
    const struct {
        const char* setting;
        bool loud;
    } cases[] = {{"tone:441", true}, {"tone:abc", false}, {"tone:30000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        qputenv("MURMUR_AUDIO_INPUT", c.setting);
        LogCapture log;
        std::unique_ptr<AudioInputBackend> input = AudioBackends::createInput();
        Recorder recorder;
        ASSERT_TRUE(input->start(recorder.handler()));
        ASSERT_EVENTUALLY(recorder.samples.size() >= 4410, 5000);
        input->stop();
        qunsetenv("MURMUR_AUDIO_INPUT");

        const int peak = std::abs(*std::max_element(recorder.samples.begin(), recorder.samples.end(),
                                                    [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }));
        if (c.loud) {
            EXPECT_NEAR(peak, 16384, 2);
            for (size_t i = 0; i + 100 < 4410; ++i) // 441 Hz repeats every 100 samples
                ASSERT_NEAR(recorder.samples[i], recorder.samples[i + 100], 1) << i;
        } else {
            EXPECT_EQ(peak, 0);
            EXPECT_EQ(log.lines().size(), 1);
        }
    }
}

TEST(SyntheticAudioInput, AtFullPaceTheSimulatedClockMovesByTheAudioDelivered)
{
    qputenv("MURMUR_AUDIO_INPUT", "tone:441");
    qputenv("MURMUR_AUDIO_PACE", "full");
    std::unique_ptr<AudioInputBackend> input = AudioBackends::createInput();
    // The tone is settled once the input exists, so its variable can go. The pace variable stays
    // until after stop, and the simulated clock is expected to be out of use once it is unset.
    qunsetenv("MURMUR_AUDIO_INPUT");
    ASSERT_TRUE(SimulatedClock::inUse());
    Recorder recorder;
    const double before = SimulatedClock::now();
    ASSERT_TRUE(input->start(recorder.handler()));
    ASSERT_EVENTUALLY(recorder.samples.size() >= size_t(10 * 44100), 20000);
    input->stop();
    qunsetenv("MURMUR_AUDIO_PACE");
    EXPECT_FALSE(SimulatedClock::inUse());

    // 441000 samples, for example, must move the clock by 10 seconds, however much real time
    // passed.
    EXPECT_DOUBLE_EQ(SimulatedClock::now() - before, double(recorder.samples.size()) / 44100);
    for (size_t i = 0; i + 100 < recorder.samples.size(); i += 44100) // one unbroken 441 Hz tone
        ASSERT_NEAR(recorder.samples[i], recorder.samples[i + 100], 1) << i;
}

TEST(SyntheticAudioInput, PlaysAWavFileMixedToMonoThenSilence)
{
    QTemporaryDir dir;
    std::vector<int16_t> stereo;
    // Left plus right is 4i - 9000, which is even, so halving never rounds: frame 0 gives -4500
    // and frame 1 gives -4498.
    for (int i = 0; i < 3000; ++i) {
        stereo.push_back(int16_t(i * 7 - 9000));
        stereo.push_back(int16_t(-i * 3));
    }
    const struct {
        const char* name;
        WavSpec spec;
        bool plays;
    } cases[] = {
        {"stereo PCM", {}, true},
        {"extensible PCM, streamed size", {0xFFFE, 2, 44100, 16, true}, true},
        {"8-bit", {1, 2, 44100, 8}, false},
        {"48 kHz", {1, 2, 48000, 16}, false},
        {"float", {3, 2, 44100, 16}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".wav");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wav(c.spec, stereo));
        file.close();

        LogCapture log;
        auto input = SyntheticAudioInput::wavFile(path);
        Recorder recorder;
        ASSERT_EQ(input->start(recorder.handler()), c.plays);
        if (!c.plays) {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().front().startsWith("Cannot record from " + path));
            continue;
        }
        // Waiting for 4000 samples, past the file's 3000, leaves at least 1000 to show the silence
        // after its end.
        ASSERT_EVENTUALLY(recorder.samples.size() >= 4000, 5000);
        input->stop();
        for (size_t i = 0; i < 3000; ++i)
            ASSERT_EQ(recorder.samples[i], (stereo[2 * i] + stereo[2 * i + 1]) / 2) << i;
        EXPECT_TRUE(std::all_of(recorder.samples.begin() + 3000, recorder.samples.end(), [](int16_t s) { return s == 0; }));
    }

    LogCapture log;
    Recorder recorder;
    EXPECT_FALSE(SyntheticAudioInput::wavFile(dir.filePath("missing.wav"))->start(recorder.handler()));
    EXPECT_EQ(log.lines().size(), 1);
}
