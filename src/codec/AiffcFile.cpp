#include "codec/AiffcFile.h"

#include "codec/AiffcLayout.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The chunk sizes and the packet count are 32-bit fields.
constexpr uint64_t kLargestFile = 0xFFFFFFFFull + 8;

int32_t resultForErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return AiffcFile::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return AiffcFile::kPermission;
    case ENOSPC:
    case EDQUOT:
        return AiffcFile::kDiskFull;
    default:
        return AiffcFile::kIOError;
    }
}

// Reads up to size bytes at offset, retrying short reads; the count read, or -1 on an error.
int64_t readFully(int fd, void* out, uint64_t size, uint64_t offset)
{
    auto* bytes = static_cast<uint8_t*>(out);
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += uint64_t(n);
    }
    return int64_t(done);
}

bool writeFully(int fd, const void* data, uint64_t size, uint64_t offset)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += uint64_t(n);
    }
    return true;
}

bool writeU32(int fd, uint32_t value, uint64_t offset)
{
    uint8_t bytes[4];
    putU32(bytes, value);
    return writeFully(fd, bytes, 4, offset);
}

void setResult(int32_t* result, int32_t value)
{
    if (result)
        *result = value;
}

} // namespace

struct AiffcFile::Impl {
    int fd = -1;
    bool writable = false;
    // Set once this handle has created the file or written packets: close() then writes the header.
    bool headerOwed = false;
    AiffcLayout layout;
    // The packet index after the last packet of the file, while this handle writes it.
    uint64_t endPacket = 0;

    uint64_t fileSize() const
    {
        struct stat info;
        return ::fstat(fd, &info) == 0 ? uint64_t(info.st_size) : 0;
    }
    uint64_t dataBytes() const { return layout.dataBytes(fileSize()); }
    uint64_t packetsInData() const { return dataBytes() / layout.bytesPerPacket; }

    // Marks the file as being written, so that a crash leaves it readable to the end of the file.
    bool writeProvisionalHeader()
    {
        return writeU32(fd, kProvisionalChunkSize, 4) && writeU32(fd, 0, layout.packetCountOffset)
            && writeU32(fd, kProvisionalChunkSize, layout.ssndOffset + 4);
    }

    bool writeFinalHeader()
    {
        const uint64_t dataEnd = layout.dataStart + endPacket * layout.bytesPerPacket;
        const uint64_t fileEnd = dataEnd + (dataEnd - layout.ssndOffset) % 2;
        if (::ftruncate(fd, off_t(dataEnd)) != 0 || ::ftruncate(fd, off_t(fileEnd)) != 0)
            return false;
        return writeU32(fd, uint32_t(endPacket), layout.packetCountOffset)
            && writeU32(fd, uint32_t(dataEnd - layout.ssndOffset - 8), layout.ssndOffset + 4)
            && writeU32(fd, uint32_t(fileEnd - 8), 4);
    }
};

AiffcFile::AiffcFile()
    : d(std::make_unique<Impl>())
{
}

AiffcFile::~AiffcFile()
{
    if (d->fd >= 0)
        close();
}

std::unique_ptr<AiffcFile> AiffcFile::create(
    const QString& path, const AudioStreamBasicDescription& format, int32_t* result)
{
    int32_t status = kNoError;
    const std::vector<uint8_t> header = makeAiffcHeader(format, &status);
    if (status != kNoError) {
        setResult(result, status);
        return nullptr;
    }
    // A new file in place of the old one rather than the old one emptied: a handle still open on
    // the old file (a paused recording given up) then finishes that file when it closes, not
    // this one.
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        setResult(result, resultForErrno(errno));
        return nullptr;
    }
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        setResult(result, resultForErrno(errno));
        return nullptr;
    }
    std::unique_ptr<AiffcFile> file(new AiffcFile);
    file->d->fd = fd;
    if (!writeFully(fd, header.data(), header.size(), 0)) {
        setResult(result, resultForErrno(errno));
        // Not left behind as a recording that is no audio file.
        ::unlink(name.constData());
        return nullptr;
    }
    const auto readHeader = [&header](uint64_t offset, void* out, uint64_t size) {
        if (offset + size > header.size())
            return false;
        std::memcpy(out, header.data() + offset, size);
        return true;
    };
    readAiffcLayout(readHeader, header.size(), &file->d->layout);
    file->d->writable = true;
    file->d->headerOwed = true;
    setResult(result, kNoError);
    return file;
}

std::unique_ptr<AiffcFile> AiffcFile::open(const QString& path, bool writable, int32_t* result)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        setResult(result, resultForErrno(errno));
        return nullptr;
    }
    std::unique_ptr<AiffcFile> file(new AiffcFile);
    file->d->fd = fd;
    file->d->writable = writable;

    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setResult(result, kBadFile);
        return nullptr;
    }
    const uint64_t fileSize = uint64_t(info.st_size);
    const auto readAt = [fd](uint64_t offset, void* out, uint64_t size) {
        return readFully(fd, out, size, offset) == int64_t(size);
    };
    const int32_t status = readAiffcLayout(readAt, fileSize, &file->d->layout);
    if (status != kNoError) {
        setResult(result, status);
        return nullptr;
    }
    // Writing makes the audio data the last chunk, which would cut off a COMM chunk placed after it.
    if (writable && file->d->layout.packetCountOffset > file->d->layout.ssndOffset) {
        setResult(result, kNotWritable);
        return nullptr;
    }
    setResult(result, kNoError);
    return file;
}

AudioStreamBasicDescription AiffcFile::dataFormat() const
{
    return d->layout.format;
}

uint64_t AiffcFile::packetCount() const
{
    const uint64_t stated = d->headerOwed ? d->endPacket : d->layout.statedPackets;
    return std::min(stated, d->packetsInData());
}

uint64_t AiffcFile::audioDataByteCount() const
{
    return d->dataBytes();
}

double AiffcFile::estimatedDuration() const
{
    return double(packetCount()) * double(d->layout.format.mFramesPerPacket) / d->layout.format.mSampleRate;
}

uint32_t AiffcFile::packetSizeUpperBound() const
{
    return d->layout.bytesPerPacket;
}

uint64_t AiffcFile::packetCapacity() const
{
    // The FORM size counts all but the first 8 bytes of the file, a pad byte after the data too.
    const uint64_t largestDataEnd = kLargestFile - 1;
    if (d->layout.bytesPerPacket == 0 || largestDataEnd <= d->layout.dataStart)
        return 0;
    return (largestDataEnd - d->layout.dataStart) / d->layout.bytesPerPacket;
}

int32_t AiffcFile::writePackets(int64_t startPacket, uint32_t numPackets, const void* data, uint32_t bytes)
{
    if (d->fd < 0 || startPacket < 0 || (numPackets > 0 && !data)
        || uint64_t(bytes) != uint64_t(numPackets) * d->layout.bytesPerPacket)
        return kParam;
    if (!d->writable)
        return kNotWritable;
    // A handle that opened the file appends after the whole packets present.
    const uint64_t endPacket = d->headerOwed ? d->endPacket : d->packetsInData();
    // Packets go on one after the other: a gap would leave bytes that were never audio.
    if (uint64_t(startPacket) > endPacket)
        return kParam;
    if (numPackets == 0)
        return kNoError;
    if (uint64_t(startPacket) + numPackets > packetCapacity())
        return kTooLarge;
    const uint64_t offset = d->layout.dataStart + uint64_t(startPacket) * d->layout.bytesPerPacket;
    if (!d->headerOwed) {
        // Whatever follows those packets (a cut packet, trailing chunks) goes.
        if (::ftruncate(d->fd, off_t(d->layout.dataStart + endPacket * d->layout.bytesPerPacket)) != 0
            || !d->writeProvisionalHeader())
            return kIOError;
        d->endPacket = endPacket;
        d->headerOwed = true;
    }
    if (!writeFully(d->fd, data, bytes, offset))
        return resultForErrno(errno); // kDiskFull tells the user why
    d->endPacket = std::max(d->endPacket, uint64_t(startPacket) + numPackets);
    return kNoError;
}

int32_t AiffcFile::readPackets(int64_t startPacket, uint32_t* ioNumPackets, void* out, uint32_t* outBytes)
{
    if (d->fd < 0 || startPacket < 0 || !ioNumPackets || (*ioNumPackets > 0 && !out))
        return kParam;
    const uint64_t count = packetCount();
    const uint32_t packetSize = d->layout.bytesPerPacket;
    uint64_t wanted
        = uint64_t(startPacket) < count ? std::min<uint64_t>(*ioNumPackets, count - startPacket) : 0;
    wanted = std::min<uint64_t>(wanted, UINT32_MAX / packetSize);
    int64_t got = 0;
    if (wanted > 0)
        got = readFully(
            d->fd, out, wanted * packetSize, d->layout.dataStart + uint64_t(startPacket) * packetSize);
    if (got < 0)
        return kIOError;
    *ioNumPackets = uint32_t(uint64_t(got) / packetSize);
    if (outBytes)
        *outBytes = *ioNumPackets * packetSize;
    return kNoError;
}

int32_t AiffcFile::readBytes(int64_t offset, uint32_t* ioBytes, void* out)
{
    if (d->fd < 0 || offset < 0 || !ioBytes || (*ioBytes > 0 && !out))
        return kParam;
    const uint64_t available = d->dataBytes();
    if (uint64_t(offset) >= available) {
        *ioBytes = 0;
        return kEndOfFile;
    }
    const uint64_t wanted = std::min<uint64_t>(*ioBytes, available - offset);
    const int64_t got = readFully(d->fd, out, wanted, d->layout.dataStart + offset);
    if (got < 0)
        return kIOError;
    *ioBytes = uint32_t(got);
    return got == 0 ? kEndOfFile : kNoError;
}

int32_t AiffcFile::finishHeader()
{
    if (d->fd < 0)
        return kParam;
    if (!d->writable)
        return kNotWritable;
    if (!d->headerOwed) {
        d->endPacket = std::min(d->packetsInData(), packetCapacity());
        d->headerOwed = true;
    }
    return d->writeFinalHeader() ? kNoError : kIOError;
}

int32_t AiffcFile::close()
{
    if (d->fd < 0)
        return kParam;
    int32_t status = kNoError;
    if (d->headerOwed && !d->writeFinalHeader())
        status = kIOError;
    d->headerOwed = false;
    if (::close(d->fd) != 0 && status == kNoError)
        status = kIOError;
    d->fd = -1;
    return status;
}
