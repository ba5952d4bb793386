/*
 * Turns a character device into a line-wise QIODevice. The notifier calls readFromDescriptor(),
 * which drains the descriptor into m_partial, moves finished lines to m_lines and signals readers,
 * who fetch them through readData().
 */
#include "platform/NmeaSerialDevice.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// NMEA sentences are at most 82 characters; anything this long without a line break is noise.
constexpr qsizetype kMaxLine = 4096;
} // namespace

NmeaSerialDevice::NmeaSerialDevice(const QString& path, QObject* parent)
    : QIODevice(parent), m_path(path)
{
}

NmeaSerialDevice::~NmeaSerialDevice()
{
    close();
}

bool NmeaSerialDevice::open(OpenMode mode)
{
    if (isOpen() || (mode & WriteOnly) || !(mode & ReadOnly))
        return false;
    // Non-blocking, because readFromDescriptor() reads until nothing is left and would otherwise
    // stall the event loop; O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setErrorString(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    termios tio {};
    if (isatty(fd) && tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &tio);
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &NmeaSerialDevice::readFromDescriptor);
    // Unbuffered, so that waiting data stays in m_lines.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void NmeaSerialDevice::close()
{
    // Makes a repeated close, including the destructor's, do nothing.
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    m_lines.clear();
    m_partial.clear();
    QIODevice::close();
}

qint64 NmeaSerialDevice::bytesAvailable() const
{
    return m_lines.size() + QIODevice::bytesAvailable();
}

bool NmeaSerialDevice::canReadLine() const
{
    return !m_lines.isEmpty() || QIODevice::canReadLine();
}

qint64 NmeaSerialDevice::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, m_lines.size());
    memcpy(data, m_lines.constData(), static_cast<size_t>(n));
    m_lines.remove(0, n);
    return n;
}

qint64 NmeaSerialDevice::writeData(const char*, qint64)
{
    return -1;
}

void NmeaSerialDevice::readFromDescriptor()
{
    char buffer[1024];
    bool finished = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            m_partial.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EOF, or EIO once the device has gone (a receiver unplugged, the other end of a pty closed).
        finished = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // Everything up to the last line break is complete. With "$GPA\n$GP" the break is at index 4,
    // so five bytes move to m_lines and "$GP" waits for the rest.
    const qsizetype end = m_partial.lastIndexOf('\n');
    if (end >= 0) {
        m_lines.append(m_partial.constData(), end + 1);
        m_partial.remove(0, end + 1);
    }
    if (m_partial.size() > kMaxLine)
        m_partial.clear();
    // A descriptor at its end stays readable and would fire the notifier endlessly. Do this before
    // the signals, since a slot may call close(), which deletes the notifier.
    if (finished)
        m_notifier->setEnabled(false);
    if (end >= 0)
        Q_EMIT readyRead();
    if (finished)
        Q_EMIT readChannelFinished();
}
