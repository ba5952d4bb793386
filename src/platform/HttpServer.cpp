/*
 * Runs a listening socket and its connections from one epoll descriptor that a single
 * QSocketNotifier watches. processEvents() takes what is ready and either accepts new clients or
 * passes the events to the connection concerned, while timers resume connections that asked for it
 * and close quiet ones. m_connections owns the open connections. One that closes moves to m_closed
 * and is deleted later, not from inside its own call, so pointers held by fetched events and by
 * m_waiting stay usable until then.
 */
#include "platform/HttpServer.h"

#include "platform/Log.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A full descriptor table leaves the listening socket readable; accepting is paused for this
// long instead of spinning on it.
constexpr int kAcceptPauseMs = 100;
// After the last answer of a connection that is being closed, how long what the client still
// sends is read and dropped.
constexpr int kLingerMs = 2000;
constexpr int kEventsPerTurn = 64;

QString listenError(quint16 port)
{
    return QStringLiteral("Can't listen on port %1: %2")
        .arg(port)
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

HttpServer::HttpServer(HttpRequestHandler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_resume(new QTimer(this))
    , m_sweep(new QTimer(this))
    , m_acceptPause(new QTimer(this))
    , m_free(new QTimer(this))
{
    for (QTimer* timer : { m_resume, m_acceptPause, m_free })
        timer->setSingleShot(true);
    // An interval of 0 fires from the event loop, after the present call stack has unwound.
    m_resume->setInterval(0);
    m_free->setInterval(0);
    connect(m_resume, &QTimer::timeout, this, &HttpServer::resumeWaiting);
    connect(m_free, &QTimer::timeout, this, &HttpServer::freeClosedConnections);
    connect(m_sweep, &QTimer::timeout, this, &HttpServer::closeIdleConnections);
    connect(m_acceptPause, &QTimer::timeout, this, [this] { watchListener(true); });
    setLimits(m_limits);
}

HttpServer::~HttpServer()
{
    stop();
    m_closed.clear();
}

quint16 HttpServer::configuredPort()
{
    const QString setting = qEnvironmentVariable("MURMUR_HTTP_PORT");
    if (setting.isEmpty())
        return kDefaultPort;
    bool ok = false;
    const uint port = setting.toUInt(&ok);
    // "70000" parses but is no port, so like "http" it is logged and gives the default; 0 is
    // allowed.
    if (ok && port <= 65535)
        return quint16(port);
    Log::write("MURMUR_HTTP_PORT: not a port number: %@; using %d", setting, int(kDefaultPort));
    return kDefaultPort;
}

void HttpServer::setLimits(const HttpLimits& limits)
{
    m_limits = limits;
    // A quarter of the idle limit, kept between 20 ms and 1 s: the default 30000 gives 7500, cut
    // to 1000, and 200 gives 50. This is roughly how far a connection can outstay its limit.
    m_sweep->setInterval(std::clamp(limits.idleTimeoutMs / 4, 20, 1000));
}

bool HttpServer::start(quint16 port)
{
    stop();
    m_error.clear();
    // A client that goes away during sendfile(2) would otherwise end the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (listenOn(port, &m_error))
        return true;
    QString fallbackError;
    // m_error keeps the reason the wanted port failed even when the fallback works. Port 0 has
    // nothing to fall back to.
    return port != 0 && listenOn(0, &fallbackError);
}

bool HttpServer::listenOn(quint16 port, QString* error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int epollFd = fd < 0 ? -1 : epoll_create1(EPOLL_CLOEXEC);
    // epollFd is -1 when socket() failed too, so one test covers both. The message is made before
    // close() can change errno.
    if (epollFd < 0) {
        *error = listenError(port);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const int on = 1;
    // Lets a restarted server bind its port while old connections are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Inherited by every accepted connection. Answers are written whole or end in a file body;
    // waiting for more bytes to fill a segment would only delay their last one.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    epoll_event listening {};
    listening.events = EPOLLIN;
    // The null pointer marks the listening socket; connections are registered with their own
    // address.
    listening.data.ptr = nullptr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0
        || epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &listening) != 0) {
        *error = listenError(port);
        ::close(fd);
        ::close(epollFd);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_listenFd = fd;
    m_epollFd = epollFd;
    m_port = ntohs(address.sin_port);
    // An epoll descriptor is itself readable while a socket in its set has events, so one notifier
    // serves them all. Events beyond kEventsPerTurn keep it readable for another turn.
    m_notifier = new QSocketNotifier(epollFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HttpServer::processEvents);
    return true;
}

void HttpServer::stop()
{
    m_acceptPause->stop();
    m_sweep->stop();
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // stop() may be running inside this notifier's own signal, so it can't be deleted at once.
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    // Closed connections stay alive until the event loop frees them: stop() may be called from a
    // handler, inside one of them.
    std::vector<std::unique_ptr<HttpConnection>> open = std::move(m_connections);
    // Emptied before the closes, so that a connectionClosed() call made during close() finds
    // nothing to move and the loop below keeps sole ownership.
    m_connections.clear();
    for (auto& connection : open) {
        connection->close();
        m_closed.push_back(std::move(connection));
    }
    if (!m_closed.empty())
        m_free->start();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_epollFd >= 0)
        ::close(m_epollFd);
    m_listenFd = -1;
    m_epollFd = -1;
    m_port = 0;
}

void HttpServer::processEvents()
{
    m_dispatching = true;
    epoll_event events[kEventsPerTurn];
    const int count = epoll_wait(m_epollFd, events, kEventsPerTurn, 0);
    // A handler may stop the server halfway, which ends the loop. Connections closed by an earlier
    // event of this batch are still allocated, so isOpen() can be asked.
    for (int i = 0; i < count && m_epollFd >= 0; ++i) {
        auto* connection = static_cast<HttpConnection*>(events[i].data.ptr);
        if (!connection)
            acceptConnections();
        else if (connection->isOpen())
            connection->handleEvents(events[i].events);
    }
    m_dispatching = false;
    freeClosedConnections();
}

void HttpServer::acceptConnections()
{
    while (m_listenFd >= 0) {
        sockaddr_in peer {};
        socklen_t peerLength = sizeof peer;
        const int fd = ::accept4(
            m_listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // One aborted client must not end the loop. An empty queue gives EAGAIN, which falls
            // through to the return.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                watchListener(false);
            return;
        }
        if (int(m_connections.size()) >= m_limits.maxConnections) {
            refuse(fd);
            continue;
        }
        char address[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
        auto connection = std::make_unique<HttpConnection>(
            fd, QString::fromLatin1(address), m_handler, static_cast<HttpConnection::Owner&>(*this));
        epoll_event watch {};
        // Edge-triggered, so one registration serves for reading and writing; level-triggered, an
        // idle socket with room to write would report EPOLLOUT on every turn.
        watch.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        watch.data.ptr = connection.get();
        if (epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &watch) != 0)
            continue; // the connection closes with the object
        HttpConnection* added = connection.get();
        // In the list before resume(), so that connectionClosed() finds the connection if it
        // closes during that call.
        m_connections.push_back(std::move(connection));
        if (!m_sweep->isActive())
            m_sweep->start();
        added->resume();
    }
}

// Tells a client over the cap so, at once and without keeping its descriptor: what it has sent is
// read first, since closing a socket with unread bytes resets the connection, and a reset can
// destroy the answer before the client reads it.
void HttpServer::refuse(int fd)
{
    char scratch[16 * 1024];
    // At most four reads, 64 KiB in all, so a client that keeps sending can't hold up the event
    // loop.
    for (int reads = 0; reads < 4 && ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0; ++reads) { }
    static const char kAnswer[]
        = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(fd, kAnswer, sizeof kAnswer - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(fd);
}

void HttpServer::watchListener(bool watch)
{
    if (m_listenFd < 0)
        return;
    // EPOLL_CTL_MOD replaces the data as well as the events; the zeroed struct keeps the null
    // pointer that marks this socket.
    epoll_event listening {};
    listening.events = watch ? uint32_t(EPOLLIN) : 0u;
    epoll_ctl(m_epollFd, EPOLL_CTL_MOD, m_listenFd, &listening);
    if (!watch)
        m_acceptPause->start(kAcceptPauseMs);
}

void HttpServer::resumeLater(HttpConnection* connection)
{
    if (std::find(m_waiting.begin(), m_waiting.end(), connection) == m_waiting.end())
        m_waiting.push_back(connection);
    m_resume->start();
}

void HttpServer::resumeWaiting()
{
    m_dispatching = true;
    // Taken out first: a connection that asks again while resuming lands in the fresh list and
    // waits for the next turn, so this loop stays finite.
    const std::vector<HttpConnection*> waiting = std::exchange(m_waiting, {});
    for (HttpConnection* connection : waiting) {
        if (connection->isOpen())
            connection->resume();
    }
    m_dispatching = false;
    freeClosedConnections();
}

void HttpServer::connectionClosed(HttpConnection* connection)
{
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
        [connection](const auto& open) { return open.get() == connection; });
    if (it == m_connections.end())
        return; // stop() holds it already
    // Moved, not deleted, as the call may come from inside the connection itself.
    m_closed.push_back(std::move(*it));
    m_connections.erase(it);
    if (m_connections.empty())
        m_sweep->stop();
    if (!m_dispatching)
        m_free->start();
}

void HttpServer::closeIdleConnections()
{
    const qint64 now = HttpConnection::monotonicMs();
    const qint64 linger = std::min(kLingerMs, m_limits.idleTimeoutMs);
    // Collected first, since a close can erase from m_connections through connectionClosed() and
    // invalidate the loop over it.
    std::vector<HttpConnection*> expired;
    for (const auto& connection : m_connections) {
        const qint64 quiet = now - connection->lastActivity();
        const qint64 since = connection->waitingSince();
        // A client sending a byte every 10 s is never quiet for 30 s, but its wait for a whole
        // request still runs out. A negative since switches that second test off.
        const bool expiring = connection->isLingering()
            ? quiet >= linger
            : quiet >= m_limits.idleTimeoutMs || (since >= 0 && now - since >= m_limits.idleTimeoutMs);
        if (expiring)
            expired.push_back(connection.get());
    }
    for (HttpConnection* connection : expired)
        connection->close();
    freeClosedConnections();
}

void HttpServer::freeClosedConnections()
{
    if (m_closed.empty())
        return;
    // Must come before the clear: it asks the closed connections themselves, and a pointer left in
    // m_waiting would dangle.
    std::erase_if(m_waiting, [](HttpConnection* connection) { return !connection->isOpen(); });
    m_closed.clear();
}
