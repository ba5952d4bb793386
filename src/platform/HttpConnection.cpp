#include "platform/HttpConnection.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/epoll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype kReadChunk = 64 * 1024;
// Per turn and connection: a loopback client drains the socket as fast as it is filled, so
// without a cap one download would keep the event loop to itself.
constexpr qint64 kBytesPerTurn = 4 * 1024 * 1024;
constexpr int kRequestsPerTurn = 64;

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

qint64 HttpConnection::monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

HttpConnection::HttpConnection(
    int descriptor, const QString& peerAddress, const HttpRequestHandler& handler, Owner& owner)
    : m_fd(descriptor)
    , m_peerAddress(peerAddress)
    , m_handler(handler)
    , m_owner(owner)
{
    touch();
    m_waitingSince = m_lastActivity;
}

HttpConnection::~HttpConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void HttpConnection::close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    m_file.reset();
    m_out.clear();
    m_inbox.clear();
    m_owner.connectionClosed(this);
}

void HttpConnection::handleEvents(uint32_t events)
{
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
        m_canRead = true;
    if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))
        m_hangupSeen = true;
    if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR))
        m_canWrite = true;
    pump();
}

// Answers what has arrived, one request after another, until the connection must wait for the
// client (more bytes, or room in the socket), has used its turn, or is closed.
void HttpConnection::pump()
{
    for (int handled = 0; m_fd >= 0;) {
        if (m_lingering) {
            drainWhileLingering();
            return;
        }
        if (m_sending) {
            if (!flush())
                return;
            m_sending = false;
            m_file.reset();
            if (m_waitingSince < 0)
                m_waitingSince = monotonicMs();
            continue;
        }
        if (m_closeWhenSent) {
            closeAfterLastAnswer();
            continue;
        }
        if (m_inboxOffset < m_inbox.size()) {
            if (handled == kRequestsPerTurn) {
                m_owner.resumeLater(this);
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
        if (!readMore())
            return;
    }
}

// Reads the next bytes into the empty inbox. Returns false when the connection must wait.
bool HttpConnection::readMore()
{
    if (!m_canRead)
        return false;
    m_inbox.resize(kReadChunk);
    m_inboxOffset = 0;
    const ssize_t n = ::recv(m_fd, m_inbox.data(), size_t(kReadChunk), 0);
    m_inbox.resize(std::max<ssize_t>(n, 0));
    if (n < 0) {
        if (errno == EINTR)
            return true;
        if (wouldBlock(errno))
            m_canRead = false;
        else
            close();
        return false;
    }
    if (n == 0) {
        m_peerClosed = true;
        m_canRead = false;
        return true;
    }
    // A short read emptied the socket, and new bytes raise a new edge; but the end of the stream
    // that came with the event is only seen by reading once more.
    if (n < kReadChunk && !m_hangupSeen)
        m_canRead = false;
    touch();
    return true;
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
        m_waitingSince = -1;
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
    // Without a Content-Length only the end of the connection can end the body. An HTTP/1.0
    // answer tells the client that the connection ends after it, unless it says keep-alive.
    const QByteArray connection = response.header("Connection");
    const bool answerKeepsAlive = response.version() == "HTTP/1.0"
        ? connection.compare("keep-alive", Qt::CaseInsensitive) == 0
        : connection.compare("close", Qt::CaseInsensitive) != 0;
    m_closeWhenSent = !keepAlive || !answerKeepsAlive || !length;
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
    m_refused = true;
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
// false when it waits for room in the socket or for its next turn, or the connection was closed.
bool HttpConnection::flush()
{
    qint64 budget = kBytesPerTurn;
    for (;;) {
        if (m_outOffset < m_out.size()) {
            if (!m_canWrite)
                return false;
            if (budget <= 0) {
                m_owner.resumeLater(this);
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
                m_canWrite = false;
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
    if (!m_canWrite)
        return false;
    if (*budget <= 0) {
        m_owner.resumeLater(this);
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
        m_canWrite = false;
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

// The last answer is out. When the client may still be sending (bytes already here, a request
// begun, a body refused), what it sends is read and dropped for a moment before the close, so
// that the close does not reset the connection before the client has read that answer.
void HttpConnection::closeAfterLastAnswer()
{
    m_closeWhenSent = false;
    const bool quiet = !m_canRead && m_inboxOffset == m_inbox.size() && m_parser.isBetweenRequests();
    if (m_peerClosed || (quiet && !m_refused)) {
        close();
        return;
    }
    ::shutdown(m_fd, SHUT_WR);
    m_inbox.clear();
    m_inboxOffset = 0;
    m_lingering = true;
    touch();
}

// Returns false when the connection was closed.
bool HttpConnection::drainWhileLingering()
{
    char scratch[16 * 1024];
    for (int reads = 0; m_canRead; ++reads) {
        if (reads == 16) {
            m_owner.resumeLater(this);
            return true;
        }
        const ssize_t n = ::recv(m_fd, scratch, sizeof scratch, 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock(errno)) {
            m_canRead = false;
            return true;
        }
        close();
        return false;
    }
    return true;
}
