#include "sync/SyncMediaRecord.h"

#include "platform/StringFormat.h"
#include "storage/PLRecording.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

double secondsSince1970(const QDateTime& time)
{
    return time.isValid() ? double(time.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Appends everything from `from` to `to`, a piece at a time; the kernel copies between the two
// files where it can, without the bytes passing through this process. Returns the bytes
// appended, or -1.
qint64 appendFile(int from, int to, QString* error)
{
    qint64 total = 0;
    bool inKernel = true;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        ssize_t n;
        if (inKernel) {
            n = ::copy_file_range(from, nullptr, to, nullptr, size_t(SyncMediaRecord::kCopyPiece), 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                buffer = std::make_unique<char[]>(size_t(SyncMediaRecord::kCopyPiece));
                continue;
            }
        } else {
            n = ::read(from, buffer.get(), size_t(SyncMediaRecord::kCopyPiece));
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
    const QString text = stringWithFormat("REC%@speakerbox%@", rs, rs) + deviceIdentifier
        + stringWithFormat("%@%@%@%@%@%@%@%@%@%@%@%f%@%f%@%f%@%@", rs, recording.recid(), rs,
            recording.title(), rs, recording.longitude(), rs, recording.latitude(), rs,
            recording.folderName(), rs, secondsSince1970(recording.createdTimestamp()), rs,
            secondsSince1970(recording.timestamp()), rs, recording.audioLength(), rs, fs);
    return text.toUtf8();
}

std::unique_ptr<QFile> SyncMediaRecord::writeWorkFile(
    const QString& workPath, const QByteArray& head, QFile& audio, qint64* total, QString* error)
{
    QSaveFile headFile(workPath);
    if (!headFile.open(QIODevice::WriteOnly) || headFile.write(head) != head.size() || !headFile.commit()) {
        *error = headFile.errorString();
        return nullptr;
    }
    const int out = ::open(QFile::encodeName(workPath).constData(), O_WRONLY | O_CLOEXEC);
    if (out < 0 || ::lseek(out, 0, SEEK_END) != head.size()) {
        *error = systemError();
        if (out >= 0)
            ::close(out);
        return nullptr;
    }
    const qint64 appended = appendFile(audio.handle(), out, error);
    const bool closed = ::close(out) == 0;
    if (appended < 0)
        return nullptr;
    if (!closed) {
        *error = systemError();
        return nullptr;
    }
    auto work = std::make_unique<QFile>(workPath);
    if (!work->open(QIODevice::ReadOnly)) {
        *error = work->errorString();
        return nullptr;
    }
    *total = head.size() + appended;
    return work;
}
