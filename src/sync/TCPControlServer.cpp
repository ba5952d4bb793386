/*
 * Listens for control connections on an IPv4 TCP port that the system picks, and hands each one to
 * the delegate as an input and an output stream with the peer's address. start() has to succeed
 * before enableBonjour(), which advertises the port through a NetService and reports the outcome
 * to the delegate. stop() withdraws the service first and then closes the listener. A non-null
 * m_ipv4socket marks a running server, and the methods test it to decide whether there is anything
 * to do.
 */
#include "sync/TCPControlServer.h"

#include "platform/Device.h"
#include "platform/InputStream.h"
#include "platform/Log.h"
#include "platform/OutputStream.h"
#include "platform/SocketStreamPair.h"
#include "sync/TCPControlServerDelegate.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void setError(PlatformError* error, int code, const QString& reason)
{
    if (error)
        *error = { QString::fromLatin1(TCPControlServer::kErrorDomain), code, reason };
}

QString systemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

} // namespace

TCPControlServer::TCPControlServer() = default;

TCPControlServer::~TCPControlServer()
{
    stop();
}

qintptr TCPControlServer::socketDescriptor() const
{
    return m_ipv4socket ? m_ipv4socket->socketDescriptor() : -1;
}

bool TCPControlServer::start(PlatformError* error)
{
    // A second start() keeps the running listener and its port.
    if (m_ipv4socket)
        return true;
    // Made by hand rather than by QTcpServer::listen() so that a failure to create the socket and
    // a failure to bind it are told apart.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        setError(error, kNoSocket, systemReason(errno));
        return false;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port, which is why getsockname() has to read the real
    // number back before m_port is set.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, SOMAXCONN) != 0) {
        // Saved at once, because close() may overwrite errno and the reported reason would then be
        // the wrong one.
        const int number = errno;
        ::close(fd);
        setError(error, kCouldNotBind, systemReason(number));
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);

    auto* listener = new QTcpServer;
    // From success on, the listener owns the descriptor and closes it; until then each failure
    // path has to close it here.
    if (!listener->setSocketDescriptor(fd)) {
        setError(error, kNoSocket, listener->errorString());
        delete listener;
        ::close(fd);
        return false;
    }
    m_port = ntohs(address.sin_port);
    QObject::connect(listener, &QTcpServer::newConnection, listener, [this] { acceptPending(); });
    m_ipv4socket = listener;
    return true;
}

void TCPControlServer::acceptPending()
{
    const QPointer<QTcpServer> listener = m_ipv4socket;
    // One signal can stand for several waiting connections, so the loop drains them. The delegate
    // runs inside it and may call stop() or even start() again; comparing with m_ipv4socket on
    // every round ends the loop once this listener is no longer the current one.
    while (listener && listener == m_ipv4socket && listener->hasPendingConnections()) {
        QTcpSocket* socket = listener->nextPendingConnection();
        // Going through the IPv4 number gives plain dotted text, even if the socket reports its
        // peer in IPv4-mapped IPv6 form.
        const QString address = QHostAddress(socket->peerAddress().toIPv4Address()).toString();
        const auto [input, output] = SocketStreamPair::createPairWithSocket(socket);
        handleNewConnectionFromAddress(address, input, output);
        // The streams the delegate did not keep go here, and with them the connection.
    }
}

void TCPControlServer::handleNewConnectionFromAddress(const QString& address,
    const std::shared_ptr<InputStream>& inputStream, const std::shared_ptr<OutputStream>& outputStream)
{
    if (m_delegate)
        m_delegate->didAcceptConnectionForServer(this, address, inputStream, outputStream);
}

bool TCPControlServer::enableBonjour(
    const QString& domain, const QString& applicationProtocol, const QString& name)
{
    // Without a listener m_port names no open port, so there would be nothing to advertise.
    if (applicationProtocol.isEmpty() || !m_ipv4socket)
        return false;
    // Replaces an earlier advertisement, so that m_netService is the only service to be stopped
    // later.
    disableBonjour();
    m_netService = new NetService(domain, applicationProtocol, name, m_port);
    m_netService->setTXTRecordData(NetService::dataFromTXTRecordDictionary({
        { QStringLiteral("device_id"), Device::uniqueIdentifier() },
        { QStringLiteral("protocol_version"), QStringLiteral("2") },
    }));
    m_netService->publish();
    // After publish(): the outcome comes through the event loop, so it cannot be missed.
    m_netService->setDelegate(this);
    return true;
}

void TCPControlServer::disableBonjour()
{
    if (!m_netService)
        return;
    m_netService->stop();
    // Deletion waits for the event loop because the delegate may get here from within one of this
    // service's own callbacks.
    m_netService->deleteLater();
    m_netService = nullptr;
}

bool TCPControlServer::stop()
{
    disableBonjour();
    if (m_ipv4socket) {
        // Disconnecting first keeps a late newConnection from reaching acceptPending(). The
        // deferred deletion below keeps the listener valid for an acceptPending() that is still on
        // the call stack.
        QObject::disconnect(m_ipv4socket, nullptr, nullptr, nullptr);
        m_ipv4socket->close();
        m_ipv4socket->deleteLater();
        m_ipv4socket = nullptr;
    }
    // Also true when nothing was running, so the destructor can call this after an explicit
    // stop().
    return true;
}

void TCPControlServer::netServiceDidPublish(NetService* service)
{
    Log::write("published");
    if (m_delegate)
        m_delegate->serverDidEnableBonjour(this, service->name());
}

void TCPControlServer::didNotPublish(NetService* /*service*/, const QVariantMap& errorDict)
{
    Log::write("did not publish");
    if (m_delegate)
        m_delegate->didNotEnableBonjour(this, errorDict);
}

QString TCPControlServer::bonjourTypeFromIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return {};
    // The identifier "abc" becomes "_abc._tcp.".
    return QStringLiteral("_") + identifier + QStringLiteral("._tcp.");
}

QString TCPControlServer::description() const
{
    return stringWithFormat("<%@ = 0x%08X | port %d | netService = %@>", QStringLiteral("TCPControlServer"),
        quintptr(this), m_port, m_netService ? m_netService->description() : QStringLiteral("(null)"));
}
