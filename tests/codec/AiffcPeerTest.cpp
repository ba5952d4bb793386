// Files written by AiffcFile and Ima4Encoder, read by independent tools, and files those tools
// write read by ours. ffmpeg's decoder follows the same state-carry rule as ours, so its output
// must match sample for sample; libsndfile reloads the state from every packet header and differs
// by up to 127. sox reads IMA4 AIFF-C only through libsndfile (its own reader refuses 'ima4').
#include "codec/AiffcFile.h"

#include "CodecTestSupport.h"
#include "TempHome.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace codectest;

namespace {

// Has ffmpeg send raw samples to standard output, so no temporary file is needed. With "-v error"
// it prints nothing unless something is wrong, so any text on standard error fails the test even
// when the exit code is 0. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::vector<int16_t> ffmpegDecode(const QString& path)
{
    const ToolRun run = runTool("ffmpeg", { "-v", "error", "-i", path, "-f", "s16le", "-" });
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    return samplesFromS16le(run.output);
}

// libsndfile's decode, through its own converter, as 16-bit samples.
std::vector<int16_t> libsndfileDecode(const QString& path, const QString& work)
{
    // The name is fixed, so a second call in the same folder replaces the file; the samples are
    // already in memory by then.
    const QString raw = work + "/libsndfile.raw";
    const ToolRun run = runTool("sndfile-convert", { "-pcm16", path, raw });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
    return samplesFromS16le(fileBytes(raw));
}

// The index of the first sample that differs, or -1 when both are the same (long vectors are not
// worth printing whole).
int64_t firstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    // The four-iterator mismatch stops at the end of the shorter vector, so a vector that is a
    // prefix of the other counts as different: {1, 2} against {1, 2, 3} gives 2, not -1.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : int64_t(ia - a.begin());
}

// Compares only the length both vectors share, so callers check the sizes themselves. The
// subtraction is done in int and cannot overflow: 32767 - -32768 is 65535.
int maxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Our encoder's packets with some headers moved away from the running state, so that decoders
// must choose between keeping their state and loading the header.
std::vector<uint8_t> perturbedPackets(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> packets = encode(samples);
    uint32_t random = 12345;
    // Starts at 1 because a decoder loads the first header whatever it says. The generator wraps
    // modulo 2^32 and has a fixed seed, so each run alters the same headers.
    for (size_t k = 1; k < packets.size() / 34; ++k) {
        random = random * 1103515245u + 12345u;
        uint8_t* header = packets.data() + k * 34;
        // The cast to int16_t restores the sign. Header 0x7FD8 splits into predictor 0x7F80 =
        // 32640 and step index 0x58 = 88.
        int predictor = int16_t((header[0] << 8) | (header[1] & 0x80));
        int index = header[1] & 0x7F;
        // Takes high bits, as the low bits of such a generator repeat after a few steps. Four of
        // the eight values change the header, by one unit of either field: 128 is the smallest
        // predictor change that the nine stored bits can show.
        switch ((random >> 16) % 8) {
        case 0:
            predictor += 128;
            break;
        case 1:
            predictor -= 128;
            break;
        case 2:
            index += 1;
            break;
        case 3:
            index -= 1;
            break;
        default:
            continue; // as encoded
        }
        // Leaves the packet alone when the moved value does not fit. 32767 - 127 = 32640 is the
        // largest predictor with its low seven bits clear; 32640 + 128 would wrap round to -32768.
        if (predictor < -32768 || predictor > 32767 - 127 || index < 0 || index > 88)
            continue;
        // Going through unsigned keeps the two's complement bits: predictor -128 with index 5
        // becomes 0xFF85, stored high byte first.
        const unsigned value = (unsigned(predictor) & 0xFF80u) | unsigned(index);
        header[0] = uint8_t(value >> 8);
        header[1] = uint8_t(value);
    }
    return packets;
}

// An ASSERT that fails here returns from this function only; the calling test carries on with its
// next statement.
void writePackets(const QString& path, const std::vector<uint8_t>& packets)
{
    auto file = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->writePackets(0, uint32_t(packets.size() / 34), packets.data(), uint32_t(packets.size())),
        AiffcFile::kNoError);
    ASSERT_EQ(file->close(), AiffcFile::kNoError);
}

} // namespace

TEST(AiffcPeers, FfprobeReportsImaAdpcmInAiff)
{
    TempHome home;
    const QString path = home.path() + "/tone.caf";
    // 110250 frames fill 1722 packets and 42 frames of another, so 22 zero frames complete packet
    // 1723.
    writeFile(path, tone(440, 0.5, 44100 * 5 / 2)); // 1723 packets, the last one padded
    const ToolRun run = runTool("ffprobe",
        { "-v", "error", "-show_entries",
            "format=format_name,duration:stream=codec_name,channels,sample_rate", "-of",
            "default=noprint_wrappers=1", path });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QMap<QString, QString> fields;
    for (const QByteArray& line : run.output.split('\n')) {
        // Splitting leaves an empty piece after the last newline, which has no '=' and is skipped.
        const int equals = line.indexOf('=');
        if (equals > 0)
            fields[line.left(equals)] = line.mid(equals + 1);
    }
    EXPECT_EQ(fields["format_name"], "aiff");
    EXPECT_EQ(fields["codec_name"], "adpcm_ima_qt");
    EXPECT_EQ(fields["channels"], "1");
    EXPECT_EQ(fields["sample_rate"], "44100");
    // 1723 * 64 = 110272 frames last 2.500499 s, against 2.5 s for the tone itself. The tolerance
    // is less than one frame (about 2.3e-5 s), so a count that is one frame off fails.
    EXPECT_NEAR(fields["duration"].toDouble(), 1723 * 64 / 44100.0, 1e-5);
}

TEST(AiffcPeers, FfmpegDecodesExactlyAsWeDo)
{
    TempHome home;
    // The first two cases have headers that agree with the running state, as our encoder writes
    // them. The third makes both decoders decide, packet by packet, whether to keep their state or
    // load the header.
    const struct {
        const char* name;
        std::vector<uint8_t> packets;
    } cases[] = {
        { "speech-like", encode(speechLike(44100 * 3)) },
        { "loud tone", encode(tone(3000, 0.95, 44100)) },
        { "headers off the running state", perturbedPackets(speechLike(44100 * 3)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.path() + "/file.caf";
        writePackets(path, c.packets);
        const std::vector<int16_t> ours = readFile(path);
        // A mono packet of 34 bytes holds 64 samples, so this catches a reader that loses packets
        // before the contents are compared.
        ASSERT_EQ(ours.size(), c.packets.size() / 34 * 64);
        const std::vector<int16_t> theirs = ffmpegDecode(path);
        ASSERT_EQ(theirs.size(), ours.size());
        EXPECT_EQ(firstDifference(theirs, ours), -1) << "largest difference " << maxDifference(theirs, ours);
    }
}

TEST(AiffcPeers, LibsndfileAndSoxReadItWithinLibsndfilesTolerance)
{
    TempHome home;
    const QString path = home.path() + "/speech.caf";
    writeFile(path, speechLike(44100 * 3));
    const std::vector<int16_t> ours = readFile(path);

    const ToolRun info = runTool("sndfile-info", { path });
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.output.contains("ima4")) << info.output.toStdString();
    EXPECT_TRUE(QString::fromUtf8(info.output).contains(QRegularExpression("Sample Rate\\s*:\\s*44100")));
    EXPECT_TRUE(QString::fromUtf8(info.output).contains(QRegularExpression("Channels\\s*:\\s*1")));

    const std::vector<int16_t> libsndfile = libsndfileDecode(path, home.path());
    ASSERT_EQ(libsndfile.size(), ours.size());
    // The low seven bits of a header hold the step index, so a predictor reloaded from it lacks
    // its own low seven bits, which are worth at most 127.
    EXPECT_LE(maxDifference(libsndfile, ours), 127);

    const ToolRun sox
        = runTool("sox", { "-t", "sndfile", path, "-t", "raw", "-e", "signed", "-b", "16", "-" });
    ASSERT_EQ(sox.exitCode, 0) << sox.errors.toStdString();
    // Compared with libsndfile's samples rather than ours, since sox reads through the same
    // library here and must agree with it exactly.
    EXPECT_EQ(firstDifference(samplesFromS16le(sox.output), libsndfile), -1);
}

TEST(AiffcPeers, WeDecodeFilesFfmpegWrites)
{
    TempHome home;
    // The same 88200 values serve as 88200 mono frames or as 44100 stereo frames. readFile
    // interleaves channels, so its output lines up with this vector in both rounds.
    const std::vector<int16_t> speech = speechLike(44100 * 2);
    QFile raw(home.path() + "/speech.raw");
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(reinterpret_cast<const char*>(speech.data()), qint64(speech.size() * 2));
    raw.close();
    for (const char* channels : { "1", "2" }) {
        SCOPED_TRACE(channels);
        const QString path = home.path() + "/ffmpeg.aifc";
        const ToolRun run = runTool("ffmpeg",
            { "-v", "error", "-y", "-f", "s16le", "-ar", "44100", "-ac", channels, "-i", raw.fileName(),
                "-c:a", "adpcm_ima_qt", "-f", "aiff", path });
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const std::vector<int16_t> ours = readFile(path);
        // At least as many, not equal, because samples come in whole packets: 88200 mono samples
        // need 1379 packets, which hold 88256. snr below also needs a decoded value for each
        // original one.
        EXPECT_GE(ours.size(), speech.size());
        EXPECT_EQ(firstDifference(ours, ffmpegDecode(path)), -1);
        // The same floor in dB that our own encoder has to pass for speech-like audio in the
        // round-trip test.
        EXPECT_GT(snr(speech, ours), 25);
    }
}

// What a recording cut short leaves behind (the writer still holds the file open) plays to its
// end in every reader.
TEST(AiffcPeers, AnUnfinishedFileIsReadToItsEnd)
{
    TempHome home;
    const QString path = home.path() + "/temp_recording.caf";
    const std::vector<uint8_t> packets = encode(speechLike(44100));
    // Stays open until the test ends, so the readers below see the file as writePackets left it,
    // with no close() before them.
    auto writer = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(writer);
    ASSERT_EQ(
        writer->writePackets(0, uint32_t(packets.size() / 34), packets.data(), uint32_t(packets.size())),
        AiffcFile::kNoError);

    // Decoded from the packets in memory, not through readFile, so the expected samples do not
    // depend on what the file's header says.
    const std::vector<int16_t> ours = decode(packets);
    EXPECT_EQ(firstDifference(ffmpegDecode(path), ours), -1);
    const std::vector<int16_t> libsndfile = libsndfileDecode(path, home.path());
    // Needed beside the next check, which would pass on a file read only halfway.
    EXPECT_EQ(libsndfile.size(), ours.size());
    EXPECT_LE(maxDifference(libsndfile, ours), 127);
}
