/*
 * Checks the AIFF-C reader and writer for IMA4 packets against prepared fixture files,
 * hand-computed header values and, in places, ffprobe. Reader tests compare what a file reports
 * with raw slices of its bytes; writer tests write packets, then reopen the path with a second
 * AiffcFile or read the header fields directly. Two lengths run through the tests and may differ:
 * the packet count stated in the header and the audio bytes present in the file. An unfinished
 * file has size fields of 0xFFFFFFFF and a count of 0 until its header is finished by close,
 * finishHeader or destruction.
 */
#include "codec/AiffcFile.h"

#include "CodecTestSupport.h"
#include "TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace codectest;

namespace {

QString fixture(const char* name)
{
    // The macro must expand to a string literal, since it is joined with "/aiffc/" at compile
    // time.
    return QStringLiteral(CODEC_TEST_DATA "/aiffc/") + name;
}

// Makes mono packets of 34 bytes. The step of 13 per byte repeats after 256 bytes, so neighbouring
// packets differ (34 * 13 mod 256 = 186), and another seed changes each byte. A packet stored at
// the wrong index or taken from the wrong batch therefore shows up in a comparison.
std::vector<uint8_t> testPackets(uint32_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(size_t(count) * 34);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 13 + seed);
    return bytes;
}

// Asks for five packets more than the file states and expects the reader to cut the request down.
// The buffer has no room for those five, so the count must be limited before anything is copied.
std::vector<uint8_t> readAllPackets(AiffcFile& file)
{
    // The extra byte keeps the vector non-empty, so data() is a usable pointer even when the
    // packet count is 0.
    std::vector<uint8_t> out(file.packetCount() * file.packetSizeUpperBound() + 1);
    uint32_t count = uint32_t(file.packetCount()) + 5;
    uint32_t bytes = 0;
    EXPECT_EQ(file.readPackets(0, &count, out.data(), &bytes), AiffcFile::kNoError);
    EXPECT_EQ(count, file.packetCount());
    EXPECT_EQ(bytes, count * file.packetSizeUpperBound());
    out.resize(bytes);
    return out;
}

// Raw counterpart of readAllPackets: it follows the bytes present, not the stated count, so it
// also returns packets the header leaves out and a last packet cut short. With no audio bytes at
// all the expected result is kEndOfFile.
std::vector<uint8_t> readAllBytes(AiffcFile& file)
{
    std::vector<uint8_t> out(file.audioDataByteCount() + 100);
    // In and out value: the room in the buffer going in, the bytes actually read coming back.
    uint32_t bytes = uint32_t(out.size());
    EXPECT_EQ(file.readBytes(0, &bytes, out.data()),
        file.audioDataByteCount() ? AiffcFile::kNoError : AiffcFile::kEndOfFile);
    out.resize(bytes);
    return out;
}

// Reads a 32-bit big-endian field, the byte order of AIFF-C headers. The caller must leave four
// bytes from offset on.
uint32_t headerField(const QByteArray& bytes, int offset)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData() + offset);
    // Only the top byte needs the cast: shifted by 24 as a plain int, a value of 128 or more would
    // reach the sign bit.
    return (uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

// Copies a range without checking it; offset + size must lie within bytes.
std::vector<uint8_t> slice(const QByteArray& bytes, int offset, int size)
{
    return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size);
}

// Offsets in the files this writer makes.
constexpr int kFormSize = 4;
// The count follows the channel number in COMM: 12 bytes of FORM header, 12 of FVER, 8 of COMM
// chunk header and 2 of channels make 34.
constexpr int kPacketCount = 34;
constexpr int kSsndSize = 66;
// SSND starts at 62; its id, size, offset and block size fields take 4 bytes each, so audio begins
// at 62 + 16 = 78.
constexpr int kDataStart = 78;

} // namespace

TEST(AiffcFileReader, ReadsEveryLayoutInTheTable)
{
    // Rows leave out trailing values that match the usual fixture: three mono packets at 44100 Hz,
    // 3 * 34 = 102 bytes, audio at 78. For rows that expect an error only the result is compared.
    const struct {
        const char* file;
        int32_t result;
        uint32_t channels = 1;
        double sampleRate = 44100;
        // The count the reader should report: the header's number, but no more than the data
        // holds. A header stating 2 over three packets gives 2, one stating too many gives 3, and
        // an unfinished one gives 0.
        uint64_t packetCount = 3;
        // Bytes of audio present, independent of the count. The cut file has 122: three whole
        // packets and 20 bytes of a fourth.
        uint64_t dataBytes = 102;
        // Where the audio lies in the fixture. With SSND directly after the 12-byte FORM header it
        // is 12 + 16 = 28; a shorter compression name moves it down by 6, a nonzero SSND offset
        // moves it up by 4.
        int dataOffset = kDataStart;
    } cases[] = {
        { "finished.aifc", AiffcFile::kNoError },
        { "chunks-reordered.aifc", AiffcFile::kNoError, 1, 44100, 3, 102, 28 },
        { "ssnd-offset.aifc", AiffcFile::kNoError, 1, 44100, 3, 102, kDataStart + 4 },
        { "stereo.aifc", AiffcFile::kNoError, 2, 44100, 3, 204 },
        { "empty-name-22050.aifc", AiffcFile::kNoError, 1, 22050, 3, 102, kDataStart - 6 },
        { "unfinished.aifc", AiffcFile::kNoError, 1, 44100, 0 },
        { "ssnd-size-zero.aifc", AiffcFile::kNoError, 1, 44100, 0 },
        { "ssnd-size-four.aifc", AiffcFile::kNoError },
        { "ssnd-too-large.aifc", AiffcFile::kNoError },
        { "count-below-data.aifc", AiffcFile::kNoError, 1, 44100, 2 },
        { "count-above-data.aifc", AiffcFile::kNoError },
        { "partial-last-packet.aifc", AiffcFile::kNoError, 1, 44100, 3, 122 },
        { "not-form.aifc", AiffcFile::kBadFile },
        { "plain-aiff.aiff", AiffcFile::kUnsupported },
        { "compression-sowt.aifc", AiffcFile::kUnsupported },
        { "channels-zero.aifc", AiffcFile::kBadFile },
        { "channels-absurd.aifc", AiffcFile::kBadFile },
        { "rate-zero.aifc", AiffcFile::kBadFile },
        { "rate-infinite.aifc", AiffcFile::kBadFile },
        { "comm-too-short.aifc", AiffcFile::kBadFile },
        { "no-comm.aifc", AiffcFile::kBadFile },
        { "no-ssnd.aifc", AiffcFile::kBadFile },
        { "ssnd-unbounded-before-comm.aifc", AiffcFile::kBadFile },
        { "cut-in-comm.aifc", AiffcFile::kBadFile },
        { "empty.aifc", AiffcFile::kBadFile },
        { "missing.aifc", AiffcFile::kFileNotFound },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An arbitrary start value, so the comparison shows that open sets the result on success
        // as well as on failure.
        int32_t result = 12345;
        auto file = AiffcFile::open(fixture(c.file), false, &result);
        ASSERT_EQ(result, c.result);
        ASSERT_EQ(bool(file), c.result == AiffcFile::kNoError);
        if (!file)
            continue;
        const AudioStreamBasicDescription format = file->dataFormat();
        EXPECT_EQ(format.mFormatID, kAudioFormatAppleIMA4);
        EXPECT_EQ(format.mChannelsPerFrame, c.channels);
        EXPECT_EQ(format.mSampleRate, c.sampleRate);
        EXPECT_EQ(format.mFramesPerPacket, 64u);
        EXPECT_EQ(format.mBytesPerPacket, 34 * c.channels);
        EXPECT_EQ(file->packetSizeUpperBound(), 34 * c.channels);
        EXPECT_EQ(file->packetCount(), c.packetCount);
        // Duration comes from the packet count, not the bytes: three packets give 192 / 44100 s,
        // about 4.35 ms, and an unfinished file gives 0 although it holds audio.
        EXPECT_DOUBLE_EQ(file->estimatedDuration(), c.packetCount * 64 / c.sampleRate);
        EXPECT_EQ(file->audioDataByteCount(), c.dataBytes);

        const QByteArray bytes = fileBytes(fixture(c.file));
        const std::vector<uint8_t> data = slice(bytes, c.dataOffset, int(c.dataBytes));
        EXPECT_EQ(readAllBytes(*file), data);
        const std::vector<uint8_t> packets = readAllPackets(*file);
        // Packets must be a prefix of the raw data: 102 of the 122 bytes in the cut file, 68 of
        // 102 where the count is too low, none where it is 0.
        EXPECT_EQ(packets, std::vector<uint8_t>(data.begin(), data.begin() + packets.size()));
    }
}

TEST(AiffcFileReader, ReadsStopAtTheEndWithoutError)
{
    // This fixture states two packets but holds three, so the two kinds of read end at different
    // places.
    auto file = AiffcFile::open(fixture("count-below-data.aifc"));
    ASSERT_TRUE(file);
    uint8_t out[200];

    uint32_t count = 5;
    uint32_t bytes = 0;
    EXPECT_EQ(file->readPackets(1, &count, out, &bytes), AiffcFile::kNoError);
    EXPECT_EQ(count, 1u) << "packets end at the stated count";
    EXPECT_EQ(bytes, 34u);
    // Starts at the end and far beyond it. INT64_MAX / 64 is huge, yet its byte position (times
    // 34) still fits in 64 bits.
    for (const int64_t start : { int64_t(2), INT64_MAX / 64 }) {
        // count is overwritten by each call, so the request has to be set again.
        count = 5;
        EXPECT_EQ(file->readPackets(start, &count, out, &bytes), AiffcFile::kNoError) << start;
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(bytes, 0u);
    }

    // Raw reads go on over the packet the count leaves out (the playback fallback), then end.
    uint32_t size = 100;
    // Byte 68 is where the third packet starts, after the two stated ones.
    EXPECT_EQ(file->readBytes(68, &size, out), AiffcFile::kNoError);
    EXPECT_EQ(size, 34u);
    size = 100;
    // At the end a raw read reports kEndOfFile, whereas readPackets above returns kNoError with a
    // count of 0. Callers have to tell the two apart.
    EXPECT_EQ(file->readBytes(102, &size, out), AiffcFile::kEndOfFile);
    EXPECT_EQ(size, 0u);

    // Both were left at 0 by the reads above; nonzero requests make the bad argument the only
    // reason for a refusal.
    count = 1;
    size = 1;
    EXPECT_EQ(file->readPackets(-1, &count, out, &bytes), AiffcFile::kParam);
    EXPECT_EQ(file->readBytes(-1, &size, out), AiffcFile::kParam);
    EXPECT_EQ(file->readPackets(0, nullptr, out, &bytes), AiffcFile::kParam);
    EXPECT_EQ(file->readBytes(0, &size, nullptr), AiffcFile::kParam);
}

TEST(AiffcFileReader, RefusesWhatIsNotARegularFile)
{
    // On POSIX systems a directory can be opened for reading, so a successful open of the path
    // does not show that it is a file.
    TempHome home;
    int32_t result = 0;
    EXPECT_FALSE(AiffcFile::open(home.path(), false, &result));
    EXPECT_EQ(result, AiffcFile::kBadFile);
}

// The writer lays the file out exactly as the fixture script does.
TEST(AiffcFileWriter, WritesTheFinishedLayout)
{
    TempHome home;
    const QString path = home.path() + "/out.aifc";
    const QByteArray expected = fileBytes(fixture("finished.aifc"));
    // The audio is taken from the fixture itself, so any difference in the whole-file comparison
    // below lies in what the writer adds around it.
    const std::vector<uint8_t> packets = slice(expected, kDataStart, 102);

    int32_t result = -1;
    auto file = AiffcFile::create(path, ima4Format(), &result);
    ASSERT_TRUE(file);
    EXPECT_EQ(result, AiffcFile::kNoError);
    ASSERT_EQ(file->writePackets(0, 3, packets.data(), 102), AiffcFile::kNoError);
    EXPECT_EQ(file->packetCount(), 3u);
    EXPECT_EQ(file->close(), AiffcFile::kNoError);
    EXPECT_EQ(fileBytes(path), expected);

    // close is not repeatable: the first call finishes the file, and the handle then refuses both
    // another close and further packets.
    EXPECT_EQ(file->close(), AiffcFile::kParam) << "already closed";
    EXPECT_EQ(file->writePackets(3, 1, packets.data(), 34), AiffcFile::kParam);
}

TEST(AiffcFileWriter, AnUnclosedFileReadsToItsEnd)
{
    TempHome home;
    const QString path = home.path() + "/recording.caf";
    auto writer = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(writer);
    const std::vector<uint8_t> packets = testPackets(10, 1);
    ASSERT_EQ(writer->writePackets(0, 10, packets.data(), 340), AiffcFile::kNoError);

    // Read while the writer is still open: the packets must have reached the file when
    // writePackets returns, or a recording cut off by a crash would lose them.
    const QByteArray bytes = fileBytes(path);
    EXPECT_EQ(bytes.size(), kDataStart + 340);
    EXPECT_EQ(headerField(bytes, kFormSize), 0xFFFFFFFFu);
    EXPECT_EQ(headerField(bytes, kPacketCount), 0u);
    EXPECT_EQ(headerField(bytes, kSsndSize), 0xFFFFFFFFu);

    auto reader = AiffcFile::open(path);
    ASSERT_TRUE(reader);
    // The stated count is still 0, so there are no packets and no duration; only raw reads reach
    // the audio.
    EXPECT_EQ(reader->packetCount(), 0u);
    EXPECT_EQ(reader->estimatedDuration(), 0.0);
    EXPECT_EQ(reader->audioDataByteCount(), 340u);
    EXPECT_EQ(readAllBytes(*reader), packets);

    // Data written after the reader opened is seen by it too.
    ASSERT_EQ(writer->writePackets(10, 10, packets.data(), 340), AiffcFile::kNoError);
    // The size 0xFFFFFFFF means up to the end of the file, so the reader has to ask for the
    // current length instead of keeping the one from opening.
    EXPECT_EQ(reader->audioDataByteCount(), 680u);

    EXPECT_EQ(writer->close(), AiffcFile::kNoError);
    auto finished = AiffcFile::open(path);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->packetCount(), 20u);
    EXPECT_NEAR(finished->estimatedDuration(), 20 * 64 / 44100.0, 1e-12);
}

TEST(AiffcFileWriter, PacketsGoAtTheirIndex)
{
    TempHome home;
    const QString path = home.path() + "/recording.caf";
    auto file = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(file);
    const std::vector<uint8_t> a = testPackets(10, 1);
    const std::vector<uint8_t> b = testPackets(10, 2);
    const std::vector<uint8_t> c = testPackets(2, 3);

    EXPECT_EQ(file->writePackets(0, 10, a.data(), 340), AiffcFile::kNoError);
    EXPECT_EQ(file->writePackets(10, 10, b.data(), 340), AiffcFile::kNoError) << "resume appends";
    // Replaces packets 9 and 10, the last of a and the first of b. Both lie inside the file, so
    // the count stays at 20.
    EXPECT_EQ(file->writePackets(9, 2, c.data(), 68), AiffcFile::kNoError) << "overlap rewrites";
    // Writing no packets succeeds, even with a null buffer.
    EXPECT_EQ(file->writePackets(0, 0, nullptr, 0), AiffcFile::kNoError);

    // The file holds packets 0 to 19, so 20 is the highest start allowed. The byte count must be
    // exactly the packet count times 34.
    const struct {
        const char* name;
        int64_t start;
        uint32_t count;
        uint32_t bytes;
        int32_t result;
    } refused[] = {
        { "gap after the end", 21, 1, 34, AiffcFile::kParam },
        { "negative index", -1, 1, 34, AiffcFile::kParam },
        { "byte count not whole packets", 20, 1, 33, AiffcFile::kParam },
        { "byte count of other packets", 20, 2, 34, AiffcFile::kParam },
    };
    for (const auto& r : refused)
        EXPECT_EQ(file->writePackets(r.start, r.count, a.data(), r.bytes), r.result) << r.name;
    EXPECT_EQ(file->packetCount(), 20u);
    ASSERT_EQ(file->close(), AiffcFile::kNoError);

    // Nine packets of a, two of c and the last nine of b: 20 packets, 680 bytes.
    std::vector<uint8_t> expected(a.begin(), a.begin() + 9 * 34);
    expected.insert(expected.end(), c.begin(), c.end());
    expected.insert(expected.end(), b.begin() + 34, b.end());
    auto reader = AiffcFile::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(readAllPackets(*reader), expected);
    EXPECT_EQ(fileBytes(path).size(), kDataStart + 680);
    uint8_t packet[34] = {};
    EXPECT_EQ(reader->writePackets(20, 1, packet, 34), AiffcFile::kNotWritable);
}

TEST(AiffcFileWriter, CreateReplacesAnOldFileAndChecksTheFormat)
{
    TempHome home;
    const QString path = home.path() + "/recording.caf";
    // Leaves other contents at the path; the size check below shows that nothing of them remains
    // after the header.
    writeFile(path, tone(440, 0.5, 64 * 100));
    auto file = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->close(), AiffcFile::kNoError);
    EXPECT_EQ(fileBytes(path).size(), kDataStart);
    auto empty = AiffcFile::open(path);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->packetCount(), 0u);

    // Each description differs from a valid one in a single field, so each refusal has one cause.
    // Likewise the rows with a bad path use a valid format.
    AudioStreamBasicDescription pcm = ima4Format();
    pcm.mFormatID = kAudioFormatLinearPCM;
    AudioStreamBasicDescription noChannels = ima4Format();
    noChannels.mChannelsPerFrame = 0;
    // 64 is the number of frames in an IMA4 packet, not its size, which is 34 bytes per channel.
    AudioStreamBasicDescription wrongPacket = ima4Format();
    wrongPacket.mBytesPerPacket = 64;
    const struct {
        const char* name;
        QString path;
        AudioStreamBasicDescription format;
        int32_t result;
    } refused[] = {
        { "linear PCM", path, pcm, AiffcFile::kUnsupported },
        { "no channels", path, noChannels, AiffcFile::kParam },
        { "other packet size", path, wrongPacket, AiffcFile::kParam },
        { "no such folder", home.path() + "/missing/recording.caf", ima4Format(), AiffcFile::kFileNotFound },
        { "a folder", home.path(), ima4Format(), AiffcFile::kIOError },
    };
    for (const auto& r : refused) {
        int32_t result = 0;
        EXPECT_FALSE(AiffcFile::create(r.path, r.format, &result)) << r.name;
        EXPECT_EQ(result, r.result) << r.name;
    }
}

// A recording paused and given up keeps its handle while a new one is made at the same path;
// closing the old handle later must not touch the new file.
TEST(AiffcFileWriter, AnOldHandleDoesNotWriteIntoTheNewFile)
{
    TempHome home;
    const QString path = home.path() + "/temp_recording.caf";
    auto abandoned = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(abandoned);
    const std::vector<uint8_t> old = testPackets(30, 1);
    ASSERT_EQ(abandoned->writePackets(0, 30, old.data(), uint32_t(old.size())), AiffcFile::kNoError);

    // The first handle is still open here, so create must give the path a file that handle does
    // not write to.
    auto fresh = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(fresh);
    const std::vector<uint8_t> packets = testPackets(10, 2);
    ASSERT_EQ(fresh->writePackets(0, 10, packets.data(), uint32_t(packets.size())), AiffcFile::kNoError);
    ASSERT_EQ(fresh->close(), AiffcFile::kNoError);
    EXPECT_EQ(abandoned->close(), AiffcFile::kNoError);

    auto reader = AiffcFile::open(path);
    ASSERT_TRUE(reader);
    // Had the old handle's close put its header into the new file, the count would be 30.
    EXPECT_EQ(reader->packetCount(), 10u);
    EXPECT_EQ(readAllPackets(*reader), packets);
    EXPECT_EQ(fileBytes(path).size(), kDataStart + 340);
}

// Opening to write more continues after the whole packets present, also when the header was never
// finished; opening to write without writing changes nothing.
TEST(AiffcFileWriter, OpenedFilesAppendAfterTheirData)
{
    TempHome home;
    const QString path = home.path() + "/recording.caf";
    const std::vector<uint8_t> more = testPackets(2, 9);
    const struct {
        const char* name;
        const char* fixture;
        // Packets present in the data, which decide where appending goes on. The last fixture
        // states 2 but holds 3, so its next index is 3.
        uint64_t packetsBefore;
    } cases[] = {
        { "finished", "finished.aifc", 3 },
        { "never finished", "unfinished.aifc", 3 },
        { "cut packet at the end", "partial-last-packet.aifc", 3 },
        { "count below data", "count-below-data.aifc", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::copy does not overwrite an existing file, so the copy of the previous case has to
        // go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixture(c.fixture), path));
        // The copy takes over the fixture's permissions, which may not allow writing.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray original = fileBytes(path);
        {
            // Even a header that was never finished stays as it is when nothing is written; close
            // completes it only after a write.
            auto untouched = AiffcFile::open(path, true);
            ASSERT_TRUE(untouched);
            EXPECT_EQ(untouched->close(), AiffcFile::kNoError);
        }
        EXPECT_EQ(fileBytes(path), original);

        auto file = AiffcFile::open(path, true);
        ASSERT_TRUE(file);
        // One past the next free index would leave a gap, and the refusal must not disturb the
        // write that follows.
        EXPECT_EQ(file->writePackets(int64_t(c.packetsBefore) + 1, 1, more.data(), 34), AiffcFile::kParam);
        // With the cut fixture, the first new packet goes over the 20 leftover bytes at offset 102
        // of the audio.
        ASSERT_EQ(file->writePackets(int64_t(c.packetsBefore), 2, more.data(), 68), AiffcFile::kNoError);
        ASSERT_EQ(file->close(), AiffcFile::kNoError);

        const QByteArray bytes = fileBytes(path);
        // The FORM size leaves out its own 8-byte chunk header: 78 + 5 * 34 = 248 bytes in the
        // file give 240.
        EXPECT_EQ(headerField(bytes, kFormSize), uint32_t(bytes.size() - 8));
        auto reader = AiffcFile::open(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->packetCount(), c.packetsBefore + 2);
        EXPECT_EQ(reader->audioDataByteCount(), (c.packetsBefore + 2) * 34);
        std::vector<uint8_t> expected = slice(original, kDataStart, int(c.packetsBefore * 34));
        expected.insert(expected.end(), more.begin(), more.end());
        EXPECT_EQ(readAllPackets(*reader), expected);
    }

    int32_t result = 0;
    ASSERT_TRUE(QFile::copy(fixture("chunks-reordered.aifc"), home.path() + "/reordered.aifc"));
    EXPECT_FALSE(AiffcFile::open(home.path() + "/reordered.aifc", true, &result));
    EXPECT_EQ(result, AiffcFile::kNotWritable) << "COMM after the audio data would be cut off";
}

// What a recording in progress leaves when its process dies: the header finished afterwards
// states the whole packets present, and a packet cut short is gone.
TEST(AiffcFileWriter, AFileNeverClosedIsFinishedWithItsWholePackets)
{
    TempHome home;
    const QString path = home.path() + "/recording.caf";
    for (const char* name : { "unfinished.aifc", "partial-last-packet.aifc", "ssnd-size-zero.aifc",
             "count-below-data.aifc", "count-above-data.aifc", "finished.aifc" }) {
        SCOPED_TRACE(name);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixture(name), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray original = fileBytes(path);
        {
            auto file = AiffcFile::open(path, true);
            ASSERT_TRUE(file);
            // Unlike a plain close, this finishes the header although no packet was written, and
            // corrects counts that were too low or too high.
            ASSERT_EQ(file->finishHeader(), AiffcFile::kNoError);
            EXPECT_EQ(file->packetCount(), 3u);
        }
        const QByteArray bytes = fileBytes(path);
        // The header must equal the finished one byte for byte, and the total of 78 + 102 = 180
        // bytes shows that a cut packet was removed.
        EXPECT_EQ(
            bytes, fileBytes(fixture("finished.aifc")).left(kDataStart) + original.mid(kDataStart, 3 * 34));
        const ToolRun probe = runTool("ffprobe",
            { "-v", "error", "-show_entries", "stream=codec_name,duration_ts", "-of", "csv=p=0", path });
        // An outside decoder has to agree: 3 packets of 64 frames are 192.
        EXPECT_EQ(probe.output.trimmed(), "adpcm_ima_qt,192");
    }
    auto readOnly = AiffcFile::open(fixture("unfinished.aifc"));
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->finishHeader(), AiffcFile::kNotWritable);
}

TEST(AiffcFileWriter, AFileTakesThePacketsItsThirtyTwoBitSizesCanCountAndNoMore)
{
    TempHome home;
    const QString path = home.path() + "/long.caf";
    // 2^32 + 8 bytes in all, less the header and room for a pad byte: 126,322,565 packets, 50.9 hours.
    constexpr uint64_t kCapacity = (0x100000000ull + 8 - 1 - kDataStart) / 34;
    auto created = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(created);
    // The division rounds down: 4,294,967,225 / 34 is 126,322,565 with 15 bytes left over.
    EXPECT_EQ(created->packetCapacity(), kCapacity);
    ASSERT_EQ(created->close(), AiffcFile::kNoError);
    // All but the last packet, as a recording in progress leaves its file (the sizes say "to the
    // end"), and sparse, so that it takes no room on the disk.
    {
        QFile unfinished(path);
        // ReadWrite keeps the header just written; WriteOnly alone would empty the file.
        ASSERT_TRUE(unfinished.open(QIODevice::ReadWrite));
        for (const int field : { kFormSize, kSsndSize })
            ASSERT_TRUE(unfinished.seek(field) && unfinished.write("\xff\xff\xff\xff", 4) == 4);
        // The count field stays 0, so the open below has to work out the packets from the file's
        // length.
        ASSERT_TRUE(unfinished.resize(qint64(kDataStart + (kCapacity - 1) * 34)));
    }

    auto file = AiffcFile::open(path, true);
    ASSERT_TRUE(file);
    const std::vector<uint8_t> packets = testPackets(2, 9);
    // One packet would fit, but a request is taken whole or not at all: the next line writes at
    // the same index.
    EXPECT_EQ(file->writePackets(int64_t(kCapacity - 1), 2, packets.data(), 68), AiffcFile::kTooLarge);
    EXPECT_EQ(file->writePackets(int64_t(kCapacity - 1), 1, packets.data(), 34), AiffcFile::kNoError);
    EXPECT_EQ(file->writePackets(int64_t(kCapacity), 1, packets.data(), 34), AiffcFile::kTooLarge);
    ASSERT_EQ(file->close(), AiffcFile::kNoError);

    const uint64_t size = kDataStart + kCapacity * 34;
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(uint64_t(written.size()), size);
    // Only the header is read, since loading the file whole would take 4 GiB of memory.
    const QByteArray header = written.read(kDataStart);
    // The size is 4,294,967,288, so the field holds 4,294,967,280, which is 0xFFFFFFF0 and still
    // fits in 32 bits.
    EXPECT_EQ(headerField(header, kFormSize), uint32_t(size - 8));
    EXPECT_LT(size - 8, 0xFFFFFFFFu) << "short of the size that means an unfinished file";
    EXPECT_EQ(headerField(header, kSsndSize), uint32_t(kCapacity * 34 + 8));
    EXPECT_EQ(headerField(header, kPacketCount), uint32_t(kCapacity));
    auto reader = AiffcFile::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->packetCount(), kCapacity);
    const ToolRun probe
        = runTool("ffprobe", { "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path });
    // About 183,325.264 seconds; ffprobe prints the duration as rounded decimal text, hence the
    // tolerance.
    EXPECT_NEAR(probe.output.trimmed().toDouble(), kCapacity * 64 / 44100.0, 0.001);
}

// A write that fails (here: the file size limit) reports an error, does not count, and the same
// packets can be written again at the same index.
TEST(AiffcFileWriter, AFailedWriteLeavesTheFileConsistent)
{
    TempHome home;
    const QString path = home.path() + "/recording.caf";
    auto file = AiffcFile::create(path, ima4Format());
    ASSERT_TRUE(file);
    const std::vector<uint8_t> packets = testPackets(68, 4);
    ASSERT_EQ(file->writePackets(0, 68, packets.data(), 2312), AiffcFile::kNoError);

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Leaves room for 1000 of the 2312 bytes, so the write can fail partway, inside a packet. Only
    // the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again.
    limited.rlim_cur = kDataStart + 2312 + 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int32_t failed = file->writePackets(68, 68, packets.data(), 2312);
    // Limit and handler are restored before the result is checked, since a failing ASSERT would
    // leave the test and keep them in force for the tests after it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(failed, AiffcFile::kIOError);
    EXPECT_EQ(file->packetCount(), 68u);
    // The repeat starts at the same index and so covers whatever part of the failed write reached
    // the file; the final size of 78 + 4624 bytes shows nothing extra.
    ASSERT_EQ(file->writePackets(68, 68, packets.data(), 2312), AiffcFile::kNoError);
    ASSERT_EQ(file->close(), AiffcFile::kNoError);
    auto reader = AiffcFile::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->packetCount(), 136u);
    EXPECT_EQ(fileBytes(path).size(), kDataStart + 2 * 2312);
}

TEST(AiffcFileWriter, ClosingOnDestructionFinishesTheHeader)
{
    TempHome home;
    const QString path = home.path() + "/recording.caf";
    {
        auto file = AiffcFile::create(path, ima4Format());
        ASSERT_TRUE(file);
        const std::vector<uint8_t> packets = testPackets(5, 1);
        ASSERT_EQ(file->writePackets(0, 5, packets.data(), 170), AiffcFile::kNoError);
    }
    auto reader = AiffcFile::open(path);
    ASSERT_TRUE(reader);
    // Without a finished header the count would read 0, as it does for a file whose writer is
    // still open.
    EXPECT_EQ(reader->packetCount(), 5u);
}
