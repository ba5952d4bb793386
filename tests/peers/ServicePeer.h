#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>
#include <utility>

class QTcpServer;
class QTcpSocket;

// One request exactly as the peer received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<std::pair<QByteArray, QByteArray>> headers; // in arrival order, names as sent
    QByteArray body;

    // Values of every header line with that name (compared without regard to case).
    QList<QByteArray> headerValues(const QByteArray& name) const;
    // The first such value, or a null array.
    QByteArray header(const QByteArray& name) const;
};

// What the peer does once a request has arrived.
struct PeerAnswer
{
    enum class Kind {
        Respond, // a whole response: status line, headers, body, then the connection closes
        Silent,  // never answers and keeps the connection open
        Endless, // status 200 "text/html" and a body that never ends
        Raw,     // the bytes of `body` instead of an HTTP response, then closes
    };
    Kind kind = Kind::Respond;
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static PeerAnswer text(const QByteArray& body, const QByteArray& contentType = "text/html",
                           int status = 200);
    // The service's property-list reply to "send_recording".
    static PeerAnswer plistReply(const QByteArray& authenticated,
                                 const QByteArray& apiCall = "send_recording");
    static PeerAnswer redirect(const QByteArray& location, int status = 302);
    static PeerAnswer silent();
    static PeerAnswer endless();
    static PeerAnswer raw(const QByteArray& bytes);
};

// The web service for tests: an HTTP/1.1 server on 127.0.0.1 (plain or TLS) that records every
// request and answers each path as told. One request per connection.
class ServicePeer : public QObject
{
    Q_OBJECT
public:
    explicit ServicePeer(QObject* parent = nullptr);
    ~ServicePeer() override;

    bool listen();
    bool listenTls(const QSslConfiguration& configuration);

    // http(s)://127.0.0.1:port/path
    QUrl url(const QString& path = QStringLiteral("/v1/")) const;
    // The same URL on a loopback port where nothing listens (a service that is down).
    QUrl unreachableUrl(const QString& path = QStringLiteral("/v1/")) const;

    // The answer to paths without one of their own (default: "OK" as text/html).
    void setAnswer(const PeerAnswer& answer);
    void setAnswer(const QByteArray& path, const PeerAnswer& answer);

    QList<RecordedRequest> requests() const { return m_requests; }

Q_SIGNALS:
    void requestReceived();

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    void feedEndless(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    PeerAnswer m_defaultAnswer;
    QHash<QByteArray, PeerAnswer> m_answers;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
