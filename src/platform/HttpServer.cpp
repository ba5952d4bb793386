#include "platform/HttpServer.h"

#include "platform/HttpConnection.h"
#include "platform/Log.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A full descriptor table leaves the listening socket readable; accepting is paused for this
// long instead of spinning on it.
constexpr int kAcceptPauseMs = 100;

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
    , m_acceptPause(new QTimer(this))
{
    m_acceptPause->setSingleShot(true);
    connect(m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_acceptNotifier)
            m_acceptNotifier->setEnabled(true);
    });
}

HttpServer::~HttpServer()
{
    stop();
}

quint16 HttpServer::configuredPort()
{
    const QString setting = qEnvironmentVariable("MURMUR_HTTP_PORT");
    if (setting.isEmpty())
        return kDefaultPort;
    bool ok = false;
    const uint port = setting.toUInt(&ok);
    if (ok && port <= 65535)
        return quint16(port);
    Log::write("MURMUR_HTTP_PORT: not a port number: %@; using %d", setting, int(kDefaultPort));
    return kDefaultPort;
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
    return port != 0 && listenOn(0, &fallbackError);
}

bool HttpServer::listenOn(quint16 port, QString* error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = listenError(port);
        return false;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = listenError(port);
        ::close(fd);
        return false;
    }
    if (::listen(fd, SOMAXCONN) != 0) {
        *error = listenError(port);
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    m_acceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &HttpServer::acceptConnections);
    return true;
}

void HttpServer::stop()
{
    m_acceptPause->stop();
    if (m_acceptNotifier) {
        m_acceptNotifier->setEnabled(false);
        m_acceptNotifier->deleteLater();
        m_acceptNotifier = nullptr;
    }
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
    m_port = 0;
    const QList<HttpConnection*> open = m_connections;
    m_connections.clear();
    for (HttpConnection* connection : open) {
        connection->disconnect(this);
        connection->close();
        connection->deleteLater();
    }
}

void HttpServer::acceptConnections()
{
    while (m_listenFd >= 0) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                m_acceptNotifier->setEnabled(false);
                m_acceptPause->start(kAcceptPauseMs);
            }
            return;
        }
        if (m_connections.size() >= m_limits.maxConnections) {
            ::close(fd);
            continue;
        }
        auto* connection = new HttpConnection(fd, m_handler, m_limits, this);
        m_connections.append(connection);
        connect(
            connection, &HttpConnection::closed, this, [this, connection] { dropConnection(connection); });
    }
}

void HttpServer::dropConnection(HttpConnection* connection)
{
    m_connections.removeOne(connection);
    connection->deleteLater();
}
