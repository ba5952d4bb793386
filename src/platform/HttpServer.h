#pragma once

#include "platform/HttpConnection.h"
#include "platform/HttpLimits.h"
#include "platform/HttpResponse.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

// A small HTTP/1.x server in the main event loop: it listens on every local IPv4 address, hands
// each whole request to one handler together with the peer's address, and sends the handler's
// answers in request order on each connection (keep-alive and pipelining). It adds nothing to an
// answer: the status line and header fields are the handler's own. A connection ends after an
// answer without a Content-Length, or one that does not keep the connection alive (HTTP/1.0
// without "Connection: keep-alive"). Requests beyond the parser's caps get 400, 413 or 431 and
// the connection is closed. Connections past the cap are answered 503 and closed; a connection
// that sends nothing, or takes longer than the idle limit over its request, is closed.
//
// Every socket sits in one epoll set, and the event loop watches only that set: a connection
// costs no objects of the event loop, which matters when every answer ends its connection.
class HttpServer : public QObject, private HttpConnection::Owner {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 8080;

    explicit HttpServer(HttpRequestHandler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    // The port to ask for: MURMUR_HTTP_PORT, else 8080; 0 lets the system pick one.
    static quint16 configuredPort();

    void setLimits(const HttpLimits& limits);

    // Listens on the given port; when that port cannot be had, on one the system picks. Returns
    // whether the server listens at all. errorString() then tells why the given port failed.
    bool start(quint16 port);
    // Stops listening and closes every open connection; no request reaches the handler after it.
    void stop();

    bool isListening() const { return m_listenFd >= 0; }
    // The port really in use; 0 when not listening.
    quint16 port() const { return m_port; }
    // Why the port given to start() could not be used; empty when it was.
    QString errorString() const { return m_error; }
    int connectionCount() const { return int(m_connections.size()); }

private:
    bool listenOn(quint16 port, QString* error);
    void processEvents();
    void acceptConnections();
    static void refuse(int fd);
    // Stops watching the listening socket for a moment, or watches it again.
    void watchListener(bool watch);
    void resumeWaiting();
    void closeIdleConnections();
    void freeClosedConnections();
    void resumeLater(HttpConnection* connection) override;
    void connectionClosed(HttpConnection* connection) override;

    HttpRequestHandler m_handler;
    HttpLimits m_limits;
    int m_epollFd = -1;
    int m_listenFd = -1;
    quint16 m_port = 0;
    QString m_error;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_resume;
    QTimer* m_sweep;
    QTimer* m_acceptPause;
    QTimer* m_free;
    std::vector<std::unique_ptr<HttpConnection>> m_connections;
    // Closed during the current call stack; deleted from the event loop afterwards.
    std::vector<std::unique_ptr<HttpConnection>> m_closed;
    std::vector<HttpConnection*> m_waiting;
    // Connections closed while events are handed out are freed when that is done.
    bool m_dispatching = false;
};
