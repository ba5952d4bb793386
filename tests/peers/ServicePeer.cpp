/*
 * Serves HTTP/1.1 on a loopback port, with or without TLS, for one request per connection. accept
 * gives each new socket a buffer in m_buffers, readFrom fills it until the request is complete,
 * records the request, emits requestReceived and passes it to answer. An entry in m_buffers means
 * that the socket's request is still being read; removing it makes readFrom ignore later bytes.
 * Everything runs from socket signals, so the thread's event loop must be running.
 */
#include "ServicePeer.h"

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Limits what is buffered while the blank line that ends the header is still missing.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;
constexpr qsizetype kEndlessChunk = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Leaves out the blank line that ends the header, so callers add "\r\n" before the body.
QByteArray responseHead(int status, const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    return head;
}

} // namespace

QList<QByteArray> RecordedRequest::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            values.append(v);
    return values;
}

// Callers use isNull on the result to tell that the header is absent.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    const QList<QByteArray> values = headerValues(name);
    return values.isEmpty() ? QByteArray() : values.first();
}

PeerAnswer PeerAnswer::text(const QByteArray& body, const QByteArray& contentType, int status)
{
    PeerAnswer a;
    a.status = status;
    // An empty content type leaves the header out, for tests of a reply without one.
    if (!contentType.isEmpty())
        a.headers.emplaceBack("Content-Type", contentType);
    a.body = body;
    return a;
}

PeerAnswer PeerAnswer::plistReply(const QByteArray& authenticated, const QByteArray& apiCall)
{
    // The arguments go into the XML unescaped, so they must already be valid as element text. The
    // reply is sent as "text/html" with status 200, the defaults of text.
    return text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<plist version=\"1.0\">\n<dict>\n"
                "\t<key>api_call</key>\n\t<string>" + apiCall + "</string>\n"
                "\t<key>status</key>\n\t<dict>\n"
                "\t\t<key>authenticated</key>\n\t\t<string>" + authenticated + "</string>\n"
                "\t</dict>\n</dict>\n</plist>\n");
}

PeerAnswer PeerAnswer::redirect(const QByteArray& location, int status)
{
    PeerAnswer a;
    a.status = status;
    a.headers.emplaceBack("Location", location);
    return a;
}

PeerAnswer PeerAnswer::silent()
{
    PeerAnswer a;
    a.kind = Kind::Silent;
    return a;
}

PeerAnswer PeerAnswer::endless()
{
    PeerAnswer a;
    a.kind = Kind::Endless;
    return a;
}

PeerAnswer PeerAnswer::raw(const QByteArray& bytes)
{
    PeerAnswer a;
    a.kind = Kind::Raw;
    a.body = bytes;
    return a;
}

ServicePeer::ServicePeer(QObject* parent)
    : QObject(parent)
    , m_defaultAnswer(PeerAnswer::text("OK"))
{
}

// Members are destroyed in reverse order and m_server is declared first, so without the reset the
// sockets would go after m_buffers, which their disconnected handlers use.
ServicePeer::~ServicePeer()
{
    // The server's sockets report their disconnection as they go; let them find the peer whole.
    m_server.reset();
}

bool ServicePeer::listen()
{
    m_server = std::make_unique<QTcpServer>();
    m_tls = false;
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &ServicePeer::accept);
    // Port 0 lets the system choose a free port, which url reads back from the server. Call url
    // after listening: without a server it has port 0.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool ServicePeer::listenTls(const QSslConfiguration& configuration)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    m_server = std::move(server);
    m_tls = true;
    // This signal comes once a socket is in the pending queue, for QSslServer after the TLS
    // handshake. On newConnection the queue could still be empty.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &ServicePeer::accept);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl ServicePeer::url(const QString& path) const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server ? m_server->serverPort() : 0);
    url.setPath(path);
    return url;
}

QUrl ServicePeer::unreachableUrl(const QString& path) const
{
    // Listening gets a free port number from the system, and the server closes when the method
    // returns. The scheme is still that of url.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    QUrl nobody = url(path);
    nobody.setPort(closed.serverPort());
    return nobody;
}

void ServicePeer::setAnswer(const PeerAnswer& answer)
{
    m_defaultAnswer = answer;
}

void ServicePeer::setAnswer(const QByteArray& path, const PeerAnswer& answer)
{
    m_answers.insert(path, answer);
}

void ServicePeer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The socket is sending this signal, so it can't be deleted directly here.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Data that came before the connection to readyRead won't be signalled again by itself;
        // without this read, a request that had fully arrived would wait forever.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void ServicePeer::readFrom(QTcpSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return; // already answered: one request per connection
    // Refers into the hash entry, so it must not be used after the erase calls below.
    QByteArray& buffer = it.value();
    buffer += socket->readAll();

    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHeaderBytes) {
            m_buffers.erase(it);
            socket->write(responseHead(431, {{"Connection", "close"}}) + "\r\n");
            socket->disconnectFromHost();
        }
        return;
    }

    RecordedRequest request;
    // The cut at headEnd leaves the last line without "\r", while the earlier lines still have
    // theirs. value returns an empty array for a missing part, so a malformed request line gives
    // empty fields.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.version = requestLine.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.emplaceBack(line.left(colon), line.mid(colon + 1).trimmed());
    }
    // A missing Content-Length means no body. It isn't converted, because toLongLong on an empty
    // array would report a failure.
    bool lengthOk = true;
    const qsizetype length = request.header("Content-Length").isNull()
        ? 0 : request.header("Content-Length").toLongLong(&lengthOk);
    // Decided from the header alone, before the body has arrived: 67108864 bytes pass and one more
    // is refused. Chunked bodies aren't decoded, hence the refusal of Transfer-Encoding. Refused
    // requests are neither recorded nor signalled.
    if (!lengthOk || length < 0 || length > kMaxBodyBytes
        || !request.header("Transfer-Encoding").isNull()) {
        m_buffers.erase(it);
        socket->write(responseHead(400, {{"Connection", "close"}}) + "\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The 4 is the length of "\r\n\r\n". With headEnd 100 and length 10 the body starts at 104,
    // and 113 buffered bytes still wait for one more.
    if (buffer.size() - (headEnd + 4) < length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    // Erased before the signal: a slot may run the event loop, and a further readyRead must not
    // handle the same request twice.
    m_buffers.erase(it);

    // Appended first, so that a slot already finds the request in requests().
    m_requests.append(request);
    Q_EMIT requestReceived(); // before the answer, so a test can act while the client waits
    answer(socket, request);
}

void ServicePeer::answer(QTcpSocket* socket, const RecordedRequest& request)
{
    const QByteArray path = request.target.left(request.target.indexOf('?'));
    const PeerAnswer a = m_answers.value(path, m_defaultAnswer);
    switch (a.kind) {
    case PeerAnswer::Kind::Silent:
        return;
    case PeerAnswer::Kind::Raw:
        socket->write(a.body);
        // disconnectFromHost sends the queued bytes before it closes.
        socket->disconnectFromHost();
        return;
    case PeerAnswer::Kind::Endless:
        // No length: the body runs until the connection closes, which only the client does.
        socket->write(responseHead(200, {{"Content-Type", "text/html"}, {"Connection", "close"}}) + "\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feedEndless(socket); });
        feedEndless(socket);
        return;
    case PeerAnswer::Kind::Respond: {
        auto headers = a.headers;
        // Added to every such response, so an answer's own headers shouldn't contain these two. A
        // body of "OK" gives length 2, a redirect without a body 0.
        headers.emplaceBack("Content-Length", QByteArray::number(a.body.size()));
        headers.emplaceBack("Connection", "close");
        socket->write(responseHead(a.status, headers) + "\r\n" + a.body);
        socket->disconnectFromHost();
        return;
    }
    }
}

void ServicePeer::feedEndless(QTcpSocket* socket)
{
    // On a closed socket write fails and bytesToWrite stops growing, so the loop below would never
    // end.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    static const QByteArray chunk(kEndlessChunk, 'x');
    // Keeps at most about 256 KiB queued: from an empty queue, four chunks of 65536 bytes reach
    // the limit. bytesWritten calls this again as the client reads, so memory stays bounded.
    while (socket->bytesToWrite() < 4 * kEndlessChunk)
        socket->write(chunk);
}
