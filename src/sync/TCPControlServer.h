#pragma once

#include "platform/NetService.h"
#include "platform/PlatformError.h"

#include <QString>

#include <memory>

class InputStream;
class OutputStream;
class QTcpServer;
class TCPControlServerDelegate;

// The sync control listener: one IPv4 TCP socket on every local address and a port the system
// picks, each accepted connection handed to the delegate as a stream pair, and the service's
// DNS-SD publication with its TXT record. Main thread only.
class TCPControlServer : private NetServiceDelegate {
public:
    static constexpr const char* kErrorDomain = "TCPServerErrorDomain";
    enum ErrorCode {
        kCouldNotBind = 1,
        kNoSocket = 3,
    };

    TCPControlServer();
    ~TCPControlServer() override; // stop()
    TCPControlServer(const TCPControlServer&) = delete;
    TCPControlServer& operator=(const TCPControlServer&) = delete;

    void setDelegate(TCPControlServerDelegate* delegate) { m_delegate = delegate; } // not owned
    TCPControlServerDelegate* delegate() const { return m_delegate; }
    // 0 until start() succeeds.
    quint16 port() const { return m_port; }
    NetService* netService() const { return m_netService; }
    // The listening socket, -1 while there is none.
    qintptr socketDescriptor() const;

    // On failure `error` (when given) gets kErrorDomain with kNoSocket or kCouldNotBind.
    bool start(PlatformError* error);
    // Publishes the bound port with the TXT record {"device_id", "protocol_version": "2"}. NO
    // without a started socket or without a type.
    bool enableBonjour(const QString& domain, const QString& applicationProtocol, const QString& name);
    void disableBonjour();
    // Withdraws the publication and closes the listening socket; connections already handed out
    // stay with the delegate. Harmless when repeated.
    bool stop();

    void handleNewConnectionFromAddress(const QString& address,
        const std::shared_ptr<InputStream>& inputStream, const std::shared_ptr<OutputStream>& outputStream);

    // "_<identifier>._tcp.", or a null text for an empty identifier.
    static QString bonjourTypeFromIdentifier(const QString& identifier);
    QString description() const;

private:
    void netServiceDidPublish(NetService* service) override;
    void didNotPublish(NetService* service, const QVariantMap& errorDict) override;
    void acceptPending();

    TCPControlServerDelegate* m_delegate = nullptr;
    quint16 m_port = 0;
    // Both are let go with deleteLater(): stop() may come from inside their own signals.
    QTcpServer* m_ipv4socket = nullptr;
    NetService* m_netService = nullptr;
};
