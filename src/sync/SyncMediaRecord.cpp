#include "sync/SyncMediaRecord.h"

#include "platform/StringFormat.h"
#include "storage/PLRecording.h"
#include "sync/RecordingListing.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The piece that a copy through this process reads and appends at a time.
constexpr qsizetype kCopyPiece = 100000;
// The kernel copies between two files without the bytes passing through this process, so it is
// given large ranges: the piece size only bounds a buffer, and there is none.
constexpr size_t kKernelCopyRange = size_t(1) << 30;

// Appends everything from `from` to `to`. Returns the bytes appended, or -1.
qint64 appendFile(int from, int to, QString* error)
{
    qint64 total = 0;
    bool inKernel = true;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        ssize_t n;
        if (inKernel) {
            n = ::copy_file_range(from, nullptr, to, nullptr, kKernelCopyRange, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                buffer = std::make_unique<char[]>(size_t(kCopyPiece));
                continue;
            }
        } else {
            n = ::read(from, buffer.get(), size_t(kCopyPiece));
            for (ssize_t written = 0; n > 0 && written < n;) {
                const ssize_t w = ::write(to, buffer.get() + written, size_t(n - written));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    *error = systemError();
                    return -1;
                }
                written += w;
            }
        }
        if (n == 0)
            return total;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = systemError();
            return -1;
        }
        total += n;
    }
}

} // namespace

QByteArray SyncMediaRecord::head(const PLRecording& recording, const QString& deviceIdentifier)
{
    const QString rs(kRecordSeparator);
    const QString fs(kFileSeparator);
    const RecordingListing::Times times = RecordingListing::storedTimes(recording);
    const QString text = stringWithFormat("REC%@speakerbox%@", rs, rs) + deviceIdentifier
        + stringWithFormat("%@%@%@%@%@%@%@%@%@%@%@%f%@%f%@%f%@%@", rs, recording.recid(), rs,
            recording.title(), rs, recording.longitude(), rs, recording.latitude(), rs,
            recording.folderName(), rs, times.createdTimestamp, rs, times.timestamp, rs,
            recording.audioLength(), rs, fs);
    return text.toUtf8();
}

std::unique_ptr<QFile> SyncMediaRecord::writeWorkFile(
    const QString& workPath, const QByteArray& head, QFile& audio, qint64* total, QString* error)
{
    // Built aside and moved into place whole, so the work file is never a cut-off record. Not
    // synced to disk: it is rebuilt for every answer, and waiting for the disk would hold up the
    // answer for nothing.
    QByteArray aside = QFile::encodeName(workPath) + ".XXXXXX";
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = systemError();
        return nullptr;
    }
    const auto fail = [&] {
        *error = systemError();
        ::unlink(aside.constData());
        ::close(fd);
        return nullptr;
    };
    for (qsizetype written = 0; written < head.size();) {
        const ssize_t n = ::write(fd, head.constData() + written, size_t(head.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail();
        written += n;
    }
    const qint64 appended = appendFile(audio.handle(), fd, error);
    if (appended < 0 || ::rename(aside.constData(), QFile::encodeName(workPath).constData()) != 0
        || ::lseek(fd, 0, SEEK_SET) != 0)
        return fail();
    auto work = std::make_unique<QFile>(workPath);
    if (!work->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = work->errorString();
        ::close(fd);
        return nullptr;
    }
    *total = head.size() + appended;
    return work;
}
