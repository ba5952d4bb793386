#pragma once

#include "platform/HttpRequestParser.h"
#include "platform/HttpResponse.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <sys/types.h>

// One accepted connection of the HTTP server, on a non-blocking socket in the server's
// edge-triggered epoll set. Requests are taken one at a time: the next one is read only when the
// answer to the one before has been handed to the kernel, so pipelined requests are answered in
// order and a client that stops reading stops being read. File bodies go with sendfile(2) straight
// from the page cache, a bounded amount per turn so that one big download does not hold up the
// other connections.
class HttpConnection {
public:
    // What the connection needs of its server.
    class Owner {
    public:
        virtual ~Owner() = default;
        // The connection has more to do without waiting for its socket: call resume() soon.
        virtual void resumeLater(HttpConnection* connection) = 0;
        // The socket is closed; the connection may be deleted once the current call returns.
        virtual void connectionClosed(HttpConnection* connection) = 0;
    };

    // Takes ownership of the descriptor. The handler and the owner must outlive the connection.
    HttpConnection(
        int descriptor, const QString& peerAddress, const HttpRequestHandler& handler, Owner& owner);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Milliseconds on the monotonic clock when a byte last moved, or the lingering close began.
    qint64 lastActivity() const { return m_lastActivity; }
    // When the connection began to wait for its next request: when it was accepted, or when its
    // last answer was handed to the kernel. -1 while it answers a request.
    qint64 waitingSince() const { return m_waitingSince; }
    bool isLingering() const { return m_lingering; }

    // The socket's readiness from epoll; the connection then goes on as far as it can.
    void handleEvents(uint32_t events);
    void resume() { pump(); }
    // Closes the socket at once; no further request reaches the handler.
    void close();

    static qint64 monotonicMs();

private:
    void pump();
    bool readMore();
    bool drainWhileLingering();
    bool takeNextRequest();
    void respond(const HttpRequest& request, bool keepAlive);
    void respondWithError(int statusCode);
    void send(QByteArray bytes, std::unique_ptr<QFile> file = {}, qint64 fileLength = -1);
    bool flush();
    bool sendFromFile(qint64* budget);
    void closeAfterLastAnswer();
    void touch() { m_lastActivity = monotonicMs(); }

    int m_fd;
    QString m_peerAddress;
    const HttpRequestHandler& m_handler;
    Owner& m_owner;
    qint64 m_lastActivity = 0;
    qint64 m_waitingSince = 0;
    // Edge-triggered readiness: set by epoll, cleared when the socket has nothing more to give
    // or take. A client usually sends its request with the connection, so the first read is tried
    // before any event.
    bool m_canRead = true;
    bool m_canWrite = true;
    bool m_hangupSeen = false;

    HttpRequestParser m_parser;
    QByteArray m_inbox;
    qsizetype m_inboxOffset = 0;
    bool m_peerClosed = false;

    bool m_sending = false;
    QByteArray m_out;
    qsizetype m_outOffset = 0;
    std::unique_ptr<QFile> m_file;
    off_t m_fileOffset = 0;
    qint64 m_fileRemaining = -1; // -1: to the end of the file
    bool m_useSendfile = true;
    bool m_closeWhenSent = false;
    bool m_refused = false;
    bool m_lingering = false;
};
