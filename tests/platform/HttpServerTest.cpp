// The HTTP server over real sockets: raw clients for exact bytes and pipelining, curl for
// keep-alive and downloads.
#include "platform/HttpServer.h"
#include "HttpTestClient.h"
#include "LogCapture.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The size seeds the generator, so a run can be repeated with the same fill. It writes whole
// 4-byte words.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// The handler answers by path, so that each test can ask for the kind of answer it needs.
class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        filePath = dir.filePath(QStringLiteral("body.bin"));
        // The 13 extra bytes keep the body from being a multiple of any even block size, so the
        // last piece sent is an uneven one.
        writeFile(randomBytes(8 * 1024 * 1024 + 13));
        // Port 0 lets the system choose a free port, so tests do not collide with other servers;
        // port() then tells which it was.
        ASSERT_TRUE(server.start(0)) << server.errorString().toStdString();
        ASSERT_NE(server.port(), 0);
    }

    void writeFile(const QByteArray& bytes)
    {
        // Kept in memory as well, so that answers can be compared with what the file holds.
        fileBytes = bytes;
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    HttpResponse answer(const HttpRequest& request)
    {
        // Logged before the path is looked at, so the list counts each request that reached the
        // handler, whatever the answer.
        requests.append(request);
        const QByteArray path = request.url.split('?').first();
        if (path == "/file" || path == "/short-file") {
            HttpResponse response(200, "HTTP/1.1");
            // /short-file announces 100 bytes more than the file can supply.
            const qint64 extra = path == "/short-file" ? 100 : 0;
            response.setHeader("Content-Length", QByteArray::number(fileBytes.size() + extra));
            auto file = std::make_unique<QFile>(filePath);
            file->open(QIODevice::ReadOnly);
            response.setBodyFile(std::move(file));
            return response;
        }
        if (path == "/no-length")
            return HttpResponse(404, "HTTP/1.1");
        // Announces 3 bytes but hands over 6, to see the server cut the body to the announced
        // length.
        if (path == "/long-body") {
            HttpResponse response(200, "HTTP/1.1");
            response.setHeader("Content-Length", "3");
            response.setBody("abcdef");
            return response;
        }
        // Other paths are echoed as method, URL and body, parted by spaces. Without a body the
        // text ends in a space: "GET /a ".
        const QByteArray text = request.method + ' ' + request.url + ' ' + request.body;
        HttpResponse response(200, path.startsWith("/v1.0") ? "HTTP/1.0" : "HTTP/1.1");
        if (path == "/v1.0-kept")
            response.setHeader("Connection", "keep-alive");
        response.setHeader("Content-Length", QByteArray::number(text.size()));
        response.setHeader("X-Header", request.header("x-header"));
        response.setBody(text);
        return response;
    }

    // Spells out the echo answer byte for byte. The headers stand in the order in which answer()
    // sets them, and X-Header is there even when empty.
    static QByteArray echoed(const QByteArray& text, const QByteArray& header = {})
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(text.size())
            + "\r\nX-Header: " + header + "\r\n\r\n" + text;
    }

    QByteArray fileAnswer() const
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(fileBytes.size()) + "\r\n\r\n";
    }

    quint16 port() const { return server.port(); }

    QTemporaryDir dir;
    QString filePath;
    QByteArray fileBytes;
    QList<HttpRequest> requests;
    // Declared last and so destroyed first: its handler uses the request log and the file members
    // through this.
    HttpServer server { [this](const HttpRequest& request) { return answer(request); } };
};

TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrderWithExactlyTheHandlersBytes)
{
    // All eight requests go out in one write. HEAD must give the file's headers without its bytes,
    // and the chunks "abc" and "de" must reach the handler joined as "abcde".
    const QByteArray received = HttpTestClient::exchange(port(),
        "GET /one?a=1 HTTP/1.1\r\nHost: x\r\nX-Header: first\r\n\r\n"
        "POST /two HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"
        "GET /file HTTP/1.1\r\n\r\n"
        "HEAD /file HTTP/1.1\r\n\r\n"
        "PUT /three HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
        "GET /long-body HTTP/1.1\r\n\r\n"
        "GET /no-length HTTP/1.1\r\n\r\n"
        "GET /never-read HTTP/1.1\r\n\r\n");

    const QByteArray expected = echoed("GET /one?a=1 ", "first") + echoed("POST /two hello") + fileAnswer()
        + fileBytes + fileAnswer() + echoed("PUT /three abcde")
        + "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc" + "HTTP/1.1 404 Not Found\r\n\r\n";
    // Sizes are compared first, and the contents only as a boolean, so a failure does not print
    // megabytes.
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);

    // Without a length, only the closing of the connection can mark the end of an answer, so the
    // eighth request must not reach the handler.
    ASSERT_EQ(requests.size(), 7) << "the answer without a length ends the connection";
    EXPECT_EQ(requests[0].peerAddress, QStringLiteral("127.0.0.1"));
    // Sent as "Host" and asked for as "HOST": header names are matched without regard to case.
    EXPECT_EQ(requests[0].header("HOST"), "x");
    EXPECT_EQ(requests[1].body, "hello");
    EXPECT_EQ(requests[3].method, "HEAD");
}

TEST_F(HttpServerTest, CurlKeepsOneConnectionForSeveralUrlsAndGetsTheAnswersInOrder)
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port());
    const auto run = HttpTestClient::curl(
        { QStringLiteral("-s"), QStringLiteral("-w"), QStringLiteral("[%{num_connects}]"),
            base + QStringLiteral("/a"), base + QStringLiteral("/b?x=y"), base + QStringLiteral("/c") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // After each answer curl prints how many connections it had to open: 1 for the first URL and 0
    // for those that reuse it.
    EXPECT_EQ(run.out, "GET /a [1]GET /b?x=y [0]GET /c [0]");
}

TEST_F(HttpServerTest, CurlDownloadsAFileBodyByteForByte)
{
    const QString out = dir.filePath(QStringLiteral("download.bin"));
    // With -f curl turns an HTTP error into a failing exit code instead of saving the error's
    // body.
    const auto run = HttpTestClient::curl({ QStringLiteral("-sf"), QStringLiteral("-o"), out,
        QStringLiteral("http://127.0.0.1:%1/file").arg(port()) });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == fileBytes);
}

TEST_F(HttpServerTest, AClientThatStopsReadingHoldsUpNoOtherClient)
{
    // Far more than the socket buffers are expected to hold, so the server cannot finish this
    // answer while the client is not reading.
    writeFile(randomBytes(64 * 1024 * 1024));
    QTcpSocket slow;
    slow.setReadBufferSize(4096);
    slow.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(slow.waitForConnected(5000));
    slow.write("GET /file HTTP/1.1\r\n\r\n");
    // Makes sure the slow client's request is being answered before the second client comes along.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, 5000));

    EXPECT_EQ(HttpTestClient::exchange(port(), "GET /other HTTP/1.1\r\n\r\n"), echoed("GET /other "));

    // 0 lifts the limit, so the rest can flow; the stalled answer must then arrive complete and
    // unchanged.
    slow.setReadBufferSize(0);
    const QByteArray expected = fileAnswer() + fileBytes;
    QByteArray received;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += slow.readAll();
            return received.size() >= expected.size();
        },
        20000));
    EXPECT_TRUE(received == expected);
}

TEST_F(HttpServerTest, TheBodyIsWhatTheContentLengthAnnounces)
{
    // A file shorter than announced cannot finish its answer: the connection ends after its bytes.
    const QByteArray received
        = HttpTestClient::exchange(port(), "GET /short-file HTTP/1.1\r\n\r\nGET /after HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(received.startsWith(
        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(fileBytes.size() + 100)));
    EXPECT_TRUE(received.endsWith(fileBytes));
    // Had the connection stayed open, the client would take the next answer for the 100 bytes
    // still owed, so /after must not be handled.
    EXPECT_EQ(requests.size(), 1);
}

struct Refusal {
    const char* name;
    QByteArray request;
    QByteArray answered; // what the handler answers before the refusal
    // What the server itself sends before it closes; the handler has no part in it.
    QByteArray refusal;
};

TEST_F(HttpServerTest, RequestsOverTheCapsOrMalformedAreRefusedAndTheConnectionClosed)
{
    // The value alone is 16 KiB, so its name puts it over the cap. The other header leaves 100
    // bytes for its name, the request line and the line ends, which take 31, and so just fits.
    const QByteArray bigHeader = "X-Big: " + QByteArray(16 * 1024, 'h') + "\r\n";
    const QByteArray fitHeader = "X-Header: " + QByteArray(16 * 1024 - 100, 'h') + "\r\n";
    const QByteArray mebibyte(1024 * 1024, 'b');
    // Each chunk is 512 KiB and 1 byte, within the cap by itself. Two make 1048578 bytes, 2 over 1
    // MiB, so the running total has to be checked and not only the single chunk.
    const QByteArray chunk
        = QByteArray::number(512 * 1024 + 1, 16) + "\r\n" + QByteArray(512 * 1024 + 1, 'c') + "\r\n";
    // The 1048577-byte body is only announced and not sent, so the refusal must come from the
    // header alone. A body of exactly 1048576 bytes is still accepted, and the bytes after it are
    // read as the next request.
    const QList<Refusal> cases {
        { "headers over 16 KiB", "GET /a HTTP/1.1\r\n" + bigHeader + "\r\n", {},
            "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: "
            "close\r\n\r\n" },
        { "a request line over 16 KiB", "GET /" + QByteArray(17 * 1024, 'u') + " HTTP/1.1\r\n\r\n", {},
            "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: "
            "close\r\n\r\n" },
        { "headers just within 16 KiB, then a body over 1 MiB",
            "GET /a HTTP/1.1\r\n" + fitHeader + "\r\nPOST /b HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n",
            echoed("GET /a ", QByteArray(16 * 1024 - 100, 'h')),
            "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" },
        { "a chunked body that grows over 1 MiB",
            "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + chunk + "0\r\n\r\n", {},
            "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" },
        { "a body of exactly 1 MiB, then bytes that are no request",
            "POST /a HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n" + mebibyte + "NONSENSE\r\n\r\n",
            echoed("POST /a " + mebibyte),
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" },
        { "a broken Content-Length", "POST /a HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", {},
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" },
        { "a space inside the URL", "GET /a b HTTP/1.1\r\n\r\n", {},
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" },
        { "a tunnel asked for", "CONNECT host:80 HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", {},
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" },
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // A sound request follows each refused one. As the whole output is compared, any answer to
        // it would fail the case.
        const QByteArray received
            = HttpTestClient::exchange(port(), c.request + "GET /later HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(received == c.answered + c.refusal) << received.left(300).toStdString();
    }
}

TEST_F(HttpServerTest, AnExpectedContinueIsAnsweredBeforeTheBodyIsSent)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("POST /up HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
    QByteArray received;
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    // Output is gathered until it equals the interim answer exactly; the body is held back until
    // then, so the server cannot have waited for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (received += socket.readAll()) == interim; }, 5000));
    socket.write("data");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (received += socket.readAll()) == interim + echoed("POST /up data"); }, 5000));
}

TEST_F(HttpServerTest, TheConnectionEndsAfterAnAnswerUnlessClientAndAnswerKeepItAlive)
{
    struct Case {
        const char* request;
        QByteArray answer;
        bool staysOpen;
    };
    // Connection comes before Content-Length because answer() sets it first; 15 is the length of
    // "GET /v1.0-kept " with its final space.
    const QByteArray keptAlive = "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: "
                                 "15\r\nX-Header: \r\n\r\nGET /v1.0-kept ";
    // The first four cases vary the client's side and the last two the answer's. An HTTP/1.0
    // answer ends the connection even for a 1.1 client, unless it says keep-alive. mid(8) drops
    // "HTTP/1.1" so that the older version can be put in front.
    const QList<Case> cases {
        { "GET /a HTTP/1.0\r\n\r\n", echoed("GET /a "), false },
        { "GET /a HTTP/1.1\r\nConnection: close\r\n\r\n", echoed("GET /a "), false },
        { "GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", echoed("GET /a "), true },
        { "GET /a HTTP/1.1\r\n\r\n", echoed("GET /a "), true },
        { "GET /v1.0 HTTP/1.1\r\n\r\n", "HTTP/1.0" + echoed("GET /v1.0 ").mid(8), false },
        { "GET /v1.0-kept HTTP/1.1\r\n\r\n", keptAlive, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        QByteArray received;
        socket.write(c.request);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (received += socket.readAll()) == c.answer; }, 5000))
            << received.toStdString();
        // An open socket alone would not prove much, so a second request has to be answered on the
        // same connection.
        if (c.staysOpen) {
            socket.write("GET /b HTTP/1.1\r\n\r\n");
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return (received += socket.readAll()) == c.answer + echoed("GET /b "); }, 5000));
        } else {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
        }
    }
}

TEST_F(HttpServerTest, ConnectionsOverTheCapAreAnsweredBusyAndClosedAtOnce)
{
    // Read from the default limits, so the test follows if the cap changes.
    const int cap = HttpLimits {}.maxConnections;
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < cap; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QHostAddress::LocalHost, port());
    }
    // Connecting only starts here; the server must have counted all of them before the next one is
    // truly over the cap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == cap; }, 5000));

    EXPECT_EQ(HttpTestClient::exchange(port(), "GET /over HTTP/1.1\r\n\r\n"),
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Frees one place, which the next client must be able to take as soon as the server has
    // noticed.
    open.front()->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == cap - 1; }, 5000));
    EXPECT_EQ(HttpTestClient::exchange(port(), "GET /within HTTP/1.1\r\n\r\n"), echoed("GET /within "));
    // Starts at 1 because the first socket was aborted above; the refusal must not have cost any
    // other client its connection.
    for (size_t i = 1; i < open.size(); ++i)
        EXPECT_EQ(open[i]->state(), QAbstractSocket::ConnectedState);
    // Only /within got to the handler; the busy answer was given without it.
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(HttpServerTest, IdleConnectionsAreClosed)
{
    server.setLimits({ .maxConnections = 64, .idleTimeoutMs = 300 });
    // Starts again under the new limits. The port may differ from the one in SetUp(), so the
    // sockets ask for it afterwards.
    server.start(0);
    QTcpSocket silent;
    QTcpSocket halfway;
    QTcpSocket answered;
    QTcpSocket trickling;
    // Four ways to hold a connection: saying nothing, stopping in mid-header, staying on after an
    // answer, and sending without end.
    for (QTcpSocket* socket : { &silent, &halfway, &answered, &trickling }) {
        socket->connectToHost(QHostAddress::LocalHost, port());
        ASSERT_TRUE(socket->waitForConnected(5000));
    }
    halfway.write("GET /a HTTP/1.1\r\nHost:");
    answered.write("GET /a HTTP/1.1\r\n\r\n");
    // Never idle, and never done with its request.
    trickling.write("GET /a HTTP/1.1\r\nX-Header: ");
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] { trickling.write("a"); });
    // A byte every 20 ms is well inside the 300 ms limit, so a timer that each byte restarted
    // would never close this connection.
    drip.start(20);
    for (QTcpSocket* socket : { &silent, &halfway, &answered, &trickling })
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(answered.readAll() == echoed("GET /a "));
    // Just the answered client completed a request; the two unfinished ones must not reach the
    // handler when they are closed.
    EXPECT_TRUE(requests.size() == 1);
}

TEST_F(HttpServerTest, StopClosesOpenConnectionsAndNoRequestReachesTheHandlerAfterIt)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // The blank line that would complete the request is held back until the server has stopped.
    socket.write("GET /a HTTP/1.1\r\n");
    // Without this wait the stop could come before the server had accepted the connection, and
    // nothing would be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == 1; }, 5000));
    server.stop();
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(server.port(), 0);
    // Completes the request after the stop; the handler must still not see it.
    socket.write("\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(HttpServerTest, APortThatIsTakenGivesWayToOneTheSystemPicks)
{
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::AnyIPv4));
    // start() succeeds although the port is taken, because it falls back to another. The failure
    // is told only through errorString().
    ASSERT_TRUE(server.start(occupant.serverPort()));
    EXPECT_NE(server.port(), occupant.serverPort());
    EXPECT_EQ(server.errorString(),
        QStringLiteral("Can't listen on port %1: Address already in use").arg(occupant.serverPort()));
    EXPECT_EQ(HttpTestClient::exchange(port(), "GET /a HTTP/1.1\r\n\r\n"), echoed("GET /a "));

    // A later start without trouble has to clear the earlier message.
    server.start(0);
    EXPECT_TRUE(server.errorString().isEmpty());
}

TEST(HttpServerPort, ComesFromTheSetting)
{
    struct Case {
        const char* setting;
        quint16 port;
        bool logged;
    };
    const QByteArray before = qgetenv("MURMUR_HTTP_PORT");
    // An unset variable gives the default silently, and "0" is a valid choice. Text and numbers
    // over 65535 give the default too, but with a log line.
    for (const Case& c : { Case { nullptr, 8080, false }, Case { "18081", 18081, false },
             Case { "0", 0, false }, Case { "http", 8080, true }, Case { "70000", 8080, true } }) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        // A fresh capture for each case, so a message from one cannot satisfy the next.
        LogCapture log;
        if (c.setting)
            qputenv("MURMUR_HTTP_PORT", c.setting);
        else
            qunsetenv("MURMUR_HTTP_PORT");
        EXPECT_EQ(HttpServer::configuredPort(), c.port);
        EXPECT_EQ(log.contains(QStringLiteral("MURMUR_HTTP_PORT: not a port number: %1; using 8080")
                                   .arg(QLatin1String(c.setting))),
            c.logged);
    }
    // The environment belongs to the whole process, so the value from before is written back for
    // the tests that follow.
    qputenv("MURMUR_HTTP_PORT", before);
}

} // namespace
