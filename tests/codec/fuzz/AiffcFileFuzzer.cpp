// libFuzzer target for the AIFF-C reader: any bytes given as a file must open cleanly or be
// refused, read within the file, decode, have their header finished as a launch finishes a
// recording whose writer died, and take one more packet through a writable open.
#include "codec/AiffcFile.h"
#include "codec/Ima4Codec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// abort() makes libFuzzer report a crash and save the input that caused it. Unlike assert, the
// check stays in builds that define NDEBUG.
void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "aiffc_fuzzer: %s\n", what);
        abort();
    }
}

void readEverything(AiffcFile& file)
{
    const uint32_t packetSize = file.packetSizeUpperBound();
    const uint32_t channels = file.dataFormat().mChannelsPerFrame;
    // Comes first because the next check divides by packetSize; with at least one channel it
    // cannot be zero.
    require(packetSize == 34 * channels && channels > 0, "packet size and channels disagree");
    require(file.packetCount() <= file.audioDataByteCount() / packetSize, "more packets than data");
    require(file.estimatedDuration() >= 0, "negative duration");

    // A small odd chunk, so that reads often end partway through a chunk at the end of the data.
    constexpr uint32_t kChunk = 7;
    std::vector<uint8_t> packets(size_t(kChunk) * packetSize);
    std::vector<int16_t> samples(64);
    std::vector<Ima4Decoder> decoders(channels);
    uint64_t next = 0;
    for (;;) {
        uint32_t count = kChunk;
        uint32_t bytes = 0;
        require(file.readPackets(int64_t(next), &count, packets.data(), &bytes) == AiffcFile::kNoError,
            "read failed");
        require(count <= kChunk && bytes == count * packetSize, "read more than asked");
        // At the end of the data readPackets succeeds with a count of 0, while readBytes below
        // returns kEndOfFile; each loop ends on its own signal.
        if (count == 0)
            break;
        // Blocks alternate between channels, so p % channels gives each decoder its own run. The
        // samples are overwritten each time: decoding is done only to exercise the decoder.
        for (uint32_t p = 0; p < count * channels; ++p)
            decoders[p % channels].decodePacket(packets.data() + size_t(p) * 34, samples.data());
        next += count;
    }
    require(next == file.packetCount(), "packets read differ from the count");

    uint64_t offset = 0;
    std::vector<uint8_t> bytes(1000);
    for (;;) {
        uint32_t size = uint32_t(bytes.size());
        const int32_t result = file.readBytes(int64_t(offset), &size, bytes.data());
        if (result == AiffcFile::kEndOfFile)
            break;
        // Requiring size > 0 also makes sure that the offset moves on and the loop ends.
        require(result == AiffcFile::kNoError && size > 0 && size <= bytes.size(), "raw read failed");
        offset += size;
    }
    require(offset == file.audioDataByteCount(), "raw bytes read differ from the data size");

    uint32_t count = 3;
    // A start this far out tests the offset arithmetic: multiplied by 34 it still fits in 64 bits,
    // but by 68, for two channels, it does not.
    require(file.readPackets(INT64_MAX / 64, &count, packets.data(), nullptr) == AiffcFile::kNoError
            && count == 0,
        "read far past the end");
}

// Leaves the bytes in the file as they came.
void finishAsALaunchDoes(int fd, const QString& path, const uint8_t* data, size_t size)
{
    // A file refused for writing skips this part and goes straight to restoring the bytes.
    if (auto finishing = AiffcFile::open(path, true)) {
        // Worked out before finishHeader changes the file. 100 bytes of mono data hold 2 whole
        // packets, fewer if packetCapacity() is lower.
        const uint64_t whole = std::min(
            finishing->audioDataByteCount() / finishing->packetSizeUpperBound(), finishing->packetCapacity());
        require(finishing->finishHeader() == AiffcFile::kNoError, "finishing the header failed");
        // Lets go of the writable file before it is opened again for reading.
        finishing.reset();
        auto finished = AiffcFile::open(path);
        require(bool(finished), "a finished file does not open");
        require(finished->packetCount() == whole, "a finished header does not state the whole packets");
        readEverything(*finished);
    }
    // Finishing may have rewritten the header, and the append that follows must start from the
    // fuzzer's own input.
    require(ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size), "memfd");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One file in memory serves all inputs. Its /proc/self/fd name lets AiffcFile open it by path
    // like any other file, without touching the disk.
    static const int fd = memfd_create("aiffc-fuzz", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    // Emptied first, or the tail of a longer earlier input would stay behind a shorter one.
    require(fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size), "memfd");

    if (auto file = AiffcFile::open(path))
        readEverything(*file);
    finishAsALaunchDoes(fd, path, data, size);

    auto writable = AiffcFile::open(path, true);
    if (!writable)
        return 0;
    // Counted from the data bytes, not from packetCount(), so the new packet goes right behind the
    // last whole one.
    const uint64_t before = writable->audioDataByteCount() / writable->packetSizeUpperBound();
    const std::vector<uint8_t> packet(writable->packetSizeUpperBound(), 0x5A);
    const int32_t written
        = writable->writePackets(int64_t(before), 1, packet.data(), uint32_t(packet.size()));
    require(writable->close() == AiffcFile::kNoError, "close failed");
    // The write may be refused, but closing has to work either way. Only a write that succeeded
    // must show up as one more packet.
    if (written != AiffcFile::kNoError)
        return 0;
    auto reopened = AiffcFile::open(path);
    require(bool(reopened), "appended file does not open");
    require(reopened->packetCount() == before + 1, "appended file has the wrong packet count");
    readEverything(*reopened);
    return 0;
}
