#include "platform/HttpConnection.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype kReadChunk = 64 * 1024;
// Per turn of the event loop and connection: a loopback client drains the socket as fast as it
// is filled, so without a cap one download would keep the loop to itself.
constexpr qint64 kBytesPerTurn = 4 * 1024 * 1024;
constexpr int kRequestsPerTurn = 64;
// After the last answer of a connection that is being closed, what the client still sends is
// read and dropped for a moment, so that the close does not reset the connection before the
// client has read that answer.
constexpr int kLingerMs = 2000;

QString peerOf(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

HttpConnection::HttpConnection(
    int descriptor, const HttpRequestHandler& handler, const HttpLimits& limits, QObject* parent)
    : QObject(parent)
    , m_fd(descriptor)
    , m_handler(handler)
    , m_limits(limits)
    , m_peerAddress(peerOf(descriptor))
    , m_readNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Write, this))
    , m_timer(new QTimer(this))
{
    // Answers are written whole or end in a file body; waiting for more bytes to fill a segment
    // would only delay the last one.
    const int on = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &HttpConnection::onReadable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &HttpConnection::onWritable);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpConnection::onTimer);
    touch();
    m_timer->start(m_limits.idleTimeoutMs);
}

HttpConnection::~HttpConnection()
{
    close();
}

void HttpConnection::close()
{
    if (m_fd < 0)
        return;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_timer->stop();
    ::close(m_fd);
    m_fd = -1;
    m_file.reset();
    m_out.clear();
    m_inbox.clear();
    Q_EMIT closed();
}

void HttpConnection::onReadable()
{
    if (m_fd < 0)
        return;
    char scratch[4096];
    if (m_lingering) {
        const ssize_t n = ::recv(m_fd, scratch, sizeof scratch, 0);
        if (n == 0 || (n < 0 && !wouldBlock(errno) && errno != EINTR))
            close();
        return;
    }
    if (m_inboxOffset == m_inbox.size()) {
        m_inbox.resize(kReadChunk);
        m_inboxOffset = 0;
        const ssize_t n = ::recv(m_fd, m_inbox.data(), size_t(kReadChunk), 0);
        m_inbox.resize(std::max<ssize_t>(n, 0));
        if (n < 0) {
            if (!wouldBlock(errno) && errno != EINTR)
                close();
            return;
        }
        if (n == 0)
            m_peerClosed = true;
        else
            touch();
    }
    m_readNotifier->setEnabled(false);
    pump();
}

void HttpConnection::onWritable()
{
    m_writeNotifier->setEnabled(false);
    pump();
}

void HttpConnection::onTimer()
{
    if (m_fd < 0)
        return;
    const qint64 idle = m_lastActivity.elapsed();
    if (m_lingering || idle >= m_limits.idleTimeoutMs)
        close();
    else
        m_timer->start(int(m_limits.idleTimeoutMs - idle));
}

// Answers what has arrived, one request after another, until the connection must wait for the
// client (more bytes, or room in the socket) or is closed.
void HttpConnection::pump()
{
    for (int handled = 0; m_fd >= 0;) {
        if (m_sending) {
            if (!flush())
                return;
            m_sending = false;
            m_file.reset();
            continue;
        }
        if (m_closeWhenSent) {
            lingerAndClose();
            return;
        }
        if (m_inboxOffset < m_inbox.size()) {
            if (handled == kRequestsPerTurn) {
                QMetaObject::invokeMethod(this, &HttpConnection::pump, Qt::QueuedConnection);
                return;
            }
            handled += takeNextRequest() ? 1 : 0;
            continue;
        }
        if (m_peerClosed) {
            // Every answer is out and the client sends no more.
            close();
            return;
        }
        m_readNotifier->setEnabled(true);
        return;
    }
}

// Parses from the bytes received; answers a request that is complete, or an error. Returns
// whether the handler was asked.
bool HttpConnection::takeNextRequest()
{
    std::size_t consumed = 0;
    const auto status = m_parser.feed(
        m_inbox.constData() + m_inboxOffset, std::size_t(m_inbox.size() - m_inboxOffset), &consumed);
    m_inboxOffset += qsizetype(consumed);
    switch (status) {
    case HttpRequestParser::Status::NeedMore:
        m_inboxOffset = m_inbox.size();
        if (m_parser.takeContinueRequest())
            send("HTTP/1.1 100 Continue\r\n\r\n");
        return false;
    case HttpRequestParser::Status::Request: {
        HttpRequest request = m_parser.takeRequest();
        request.peerAddress = m_peerAddress;
        respond(request, m_parser.keepAlive());
        return true;
    }
    case HttpRequestParser::Status::BadRequest:
        respondWithError(400);
        return false;
    case HttpRequestParser::Status::BodyTooLarge:
        respondWithError(413);
        return false;
    case HttpRequestParser::Status::HeadersTooLarge:
        respondWithError(431);
        return false;
    }
    return false;
}

void HttpConnection::respond(const HttpRequest& request, bool keepAlive)
{
    HttpResponse response = m_handler(request);
    if (m_fd < 0)
        return; // the handler stopped the server
    const std::optional<qint64> length = response.contentLength();
    // Without a Content-Length only the end of the connection can end the body.
    m_closeWhenSent = !keepAlive || !length;
    QByteArray bytes = response.head();
    if (request.method == "HEAD") {
        send(std::move(bytes));
        return;
    }
    QByteArray body = response.body();
    std::unique_ptr<QFile> file = response.takeBodyFile();
    qint64 fileLength = -1;
    if (length) {
        // The body is exactly what the header announces: more would be read as the next answer,
        // less leaves the client waiting, so a shortfall closes the connection.
        if (body.size() >= *length) {
            body.truncate(qsizetype(*length));
            file.reset();
        } else if (file) {
            fileLength = *length - body.size();
        } else {
            m_closeWhenSent = true;
        }
    }
    bytes += body;
    send(std::move(bytes), std::move(file), fileLength);
}

void HttpConnection::respondWithError(int statusCode)
{
    HttpResponse response(statusCode, "HTTP/1.1");
    response.setHeader("Content-Length", "0");
    response.setHeader("Connection", "close");
    m_inbox.clear();
    m_inboxOffset = 0;
    m_closeWhenSent = true;
    send(response.head());
}

void HttpConnection::send(QByteArray bytes, std::unique_ptr<QFile> file, qint64 fileLength)
{
    m_out = std::move(bytes);
    m_outOffset = 0;
    m_file = std::move(file);
    m_fileOffset = m_file ? off_t(m_file->pos()) : 0;
    m_fileRemaining = fileLength;
    m_sending = true;
}

// Hands what is left of the current answer to the kernel. Returns true when all of it is out;
// false when it waits for room in the socket (or its turn), or the connection was closed.
bool HttpConnection::flush()
{
    qint64 budget = kBytesPerTurn;
    for (;;) {
        if (m_outOffset < m_out.size()) {
            if (budget <= 0) {
                waitUntilWritable();
                return false;
            }
            const int more = m_file ? MSG_MORE : 0;
            const ssize_t n = ::send(m_fd, m_out.constData() + m_outOffset,
                size_t(m_out.size() - m_outOffset), MSG_NOSIGNAL | more);
            if (n > 0) {
                m_outOffset += n;
                budget -= n;
                touch();
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && wouldBlock(errno))
                waitUntilWritable();
            else
                close();
            return false;
        }
        if (!m_file)
            return true;
        if (!sendFromFile(&budget))
            return false;
    }
}

// One step of a file body: sendfile(2), or a read into the output buffer where sendfile cannot
// serve this file. Returns false when the caller must stop for now.
bool HttpConnection::sendFromFile(qint64* budget)
{
    if (m_fileRemaining == 0) {
        m_file.reset();
        return true;
    }
    if (*budget <= 0) {
        waitUntilWritable();
        return false;
    }
    const qint64 want = m_fileRemaining < 0 ? *budget : std::min(*budget, m_fileRemaining);
    ssize_t n;
    if (m_useSendfile) {
        n = ::sendfile(m_fd, m_file->handle(), &m_fileOffset, size_t(want));
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
            m_useSendfile = false;
            return true;
        }
    } else {
        m_out.resize(qsizetype(std::min<qint64>(want, kReadChunk)));
        m_outOffset = 0;
        n = ::pread(m_file->handle(), m_out.data(), size_t(m_out.size()), m_fileOffset);
        m_out.resize(std::max<ssize_t>(n, 0));
        if (n > 0)
            m_fileOffset += n;
    }
    if (n > 0) {
        if (m_fileRemaining > 0)
            m_fileRemaining -= n;
        if (m_useSendfile) {
            *budget -= n;
            touch();
        }
        return true;
    }
    if (n < 0 && errno == EINTR)
        return true;
    if (n < 0 && m_useSendfile && wouldBlock(errno)) {
        waitUntilWritable();
        return false;
    }
    if (n == 0 && m_fileRemaining < 0) {
        m_file.reset(); // the end of a body that the end of the connection delimits
        return true;
    }
    // The file ended before its Content-Length, or could not be read: the answer cannot be
    // completed, and only closing tells the client so.
    close();
    return false;
}

void HttpConnection::waitUntilWritable()
{
    m_writeNotifier->setEnabled(true);
}

void HttpConnection::lingerAndClose()
{
    ::shutdown(m_fd, SHUT_WR);
    if (m_peerClosed) {
        close();
        return;
    }
    m_lingering = true;
    m_readNotifier->setEnabled(true);
    m_timer->start(std::min(kLingerMs, m_limits.idleTimeoutMs));
}
