/*
 * Mounts a tmpfs of a fixed size over a folder and takes up its room with one filler file inside
 * it. The constructor keeps either the mounted flag or the error text, and the destructor unmounts
 * only what was mounted here.
 */
#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

SmallDisk::SmallDisk(const QString& folder, qint64 bytes)
    : m_folder(folder)
    , m_filler(folder + QStringLiteral("/.filler"))
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        == 0)
        m_mounted = true;
    else
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fillLeaving(qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(m_filler).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Written until the disk refuses more, then cut back: tmpfs gives the cut pages back at once.
    const std::vector<char> block(64 * 1024, '\0');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Read before lseek() and ftruncate(), which could overwrite errno.
    const bool full = errno == ENOSPC;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // A filler of 1048576 bytes with 65536 to leave is cut to 983040. One no larger than the
    // wanted room cannot be cut that far, so the result is false.
    const bool cut = full && size > bytes && ::ftruncate(fd, size - bytes) == 0;
    ::close(fd);
    return cut;
}

void SmallDisk::free()
{
    QFile::remove(m_filler);
}

qint64 SmallDisk::available() const
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(m_folder).constData(), &info) != 0)
        return -1;
    // f_bavail counts blocks of f_frsize bytes.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}
