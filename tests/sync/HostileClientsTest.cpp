// The open sync screen's HTTP server and control port against clients that want too much or give
// too little: wrk at full speed, a thousand connections at once, clients that send a byte a
// second, never finish their header or never send their body. Every test ends by closing the
// screen, after which the process holds the same file descriptors as before it opened.
//
// MURMUR_HOSTILE_SECONDS sets the length of the wrk run (default 30).
#include "sync/KTWSyncNavigationController.h"
#include "sync/PLSyncViewController.h"
#include "sync/SyncControlProtocol.h"
#include "sync/SyncLibraries.h"

#include "platform/Device.h"
#include "platform/HttpLimits.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Window.h"

#include "DesktopPeer.h"
#include "HttpTestClient.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "TestSyncContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <vector>

namespace {

// A client on a plain socket, so that a test controls every byte and sees how the connection ended.
class RawClient {
public:
    enum class State { Open, Closed, Reset };

    // A receive buffer of that many bytes, when one is given, keeps the server's answers waiting.
    explicit RawClient(quint16 port, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        // On loopback the kernel completes the handshake before the server accepts.
        const timeval timeout { 5, 0 };
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_connected; }
    bool send(const QByteArray& bytes)
    {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT)
            == bytes.size();
    }
    // Takes what has arrived; tells how the connection stands.
    State poll()
    {
        char buffer[64 * 1024];
        while (m_state == State::Open) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                m_received.append(buffer, n);
            else if (n == 0)
                m_state = State::Closed;
            else if (errno == ECONNRESET)
                m_state = State::Reset;
            else if (errno != EINTR)
                break;
        }
        return m_state;
    }
    const QByteArray& received() const { return m_received; }

private:
    int m_fd = -1;
    bool m_connected = false;
    State m_state = State::Open;
    QByteArray m_received;
};

// Whether the bytes hold one whole answer with this status and no more.
bool isWholeAnswer(const QByteArray& bytes, int status)
{
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0 || !bytes.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '))
        return false;
    const QRegularExpressionMatch length = QRegularExpression("\r\nContent-Length: (\\d+)\r\n")
                                               .match(QString::fromLatin1(bytes.left(headEnd + 2)));
    return length.hasMatch() && bytes.size() == headEnd + 4 + length.captured(1).toLongLong();
}

// What the process's descriptors lead to (sockets, files, epoll sets, pipes), sorted. Qt's
// threads make and drop event counters of their own as they come and go; those are left out.
QStringList openDescriptors()
{
    QStringList targets;
    const QDir fds("/proc/self/fd");
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (!target.endsWith("anon_inode:[eventfd]"))
            targets.append(target);
    }
    targets.sort();
    return targets;
}

// Resident memory, from the kernel's own account.
qint64 residentKiB()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    const QRegularExpressionMatch m
        = QRegularExpression("VmRSS:\\s+(\\d+) kB").match(QString::fromLatin1(status.readAll()));
    return m.captured(1).toLongLong();
}

// The folder list's part: a screen in a phone window that presents the sync screen modally, over
// a library with folders and a recording of a megabyte.
class HostileClients : public ::testing::Test {
protected:
    HostileClients()
    {
        // The log goes nowhere, as to a terminal: kept in memory, a line per download would
        // count as the server's own growth.
        Log::setSink([](const QString&) {});
        ui::Animation::setInstant(true);
        window.setRootViewController(presenter);
        window.makeKeyAndVisible();
        UserDefaults::standardUserDefaults().setObject(
            QVariantList { QVariantMap { { "name", "Work" }, { "type", "Standard" } },
                QVariantMap {
                    { "name", "Calls" }, { "type", "Smart Keyword" }, { "search_param", "call" } } },
            "folders");
        SyncLibraries::store(
            { QVariantMap { { "UUID", "u1" }, { "libraryName", "Desk" }, { "passcode", "1" } } });
        QFile audio(TestLibrary::audioPath(library.insert({ "Standup", "Work" })));
        audio.open(QIODevice::WriteOnly);
        audio.write(QByteArray(1024 * 1024, 'a'));
        audio.close();
        context.folders = std::make_unique<PLFolderList>();
        context.store = std::make_unique<PLRecordingsDataModel>();
        // What the first opening of a screen sets up for good (the DNS-SD client, Qt's own
        // descriptors) is not a leak: the count is taken after one.
        open();
        close();
        descriptorsBefore = openDescriptors();
    }
    ~HostileClients() override
    {
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Log::setSink({});
    }

    void open()
    {
        list = new PLSyncViewController;
        sync = new KTWSyncNavigationController(list, context);
        presenter->presentModalViewController(sync, true);
        httpPort = sync->httpPort();
        controlPort = sync->protocol().server().port();
        ASSERT_NE(httpPort, 0);
        ASSERT_NE(controlPort, 0);
    }
    void close()
    {
        list->cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sync.isNull(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Closes the screen; every descriptor it opened, for sockets, files or publications, is
    // closed again, whatever the clients did.
    void closeAndCountDescriptors()
    {
        close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return openDescriptors() == descriptorsBefore; }, 5000))
            << "before:\n"
            << descriptorsBefore.join('\n').toStdString() << "\nafter:\n"
            << openDescriptors().join('\n').toStdString();
    }
    bool folderListServed()
    {
        const HttpTestClient::Run run
            = HttpTestClient::curl({ "-s", "-o", "/dev/null", "-w", "%{http_code}",
                                       QString("http://127.0.0.1:%1/folders").arg(httpPort) },
                20000);
        return run.out == "200";
    }
    void connectDesktop(DesktopPeer& desktop)
    {
        desktop.setDeviceId(Device::uniqueIdentifier());
        ASSERT_TRUE(desktop.connectTo("127.0.0.1", controlPort));
    }

    TempHome home;
    TestLibrary library;
    TestSyncContext context;
    ui::Window window;
    ui::ViewController* presenter = new ui::ViewController;
    PLSyncViewController* list = nullptr;
    QPointer<KTWSyncNavigationController> sync;
    quint16 httpPort = 0;
    quint16 controlPort = 0;
    QStringList descriptorsBefore;
};

} // namespace

TEST_F(HostileClients, SlowClientsAreDroppedAtTheIdleLimitWhileOthersAreServed)
{
    open();
    const int idleMs = HttpLimits {}.idleTimeoutMs;
    struct Slow {
        const char* what;
        quint16 port;
        QByteArray first; // sent at once
        QByteArray trickle; // then one byte of it a second
        std::unique_ptr<RawClient> client;
    };
    Slow clients[] = {
        { "HTTP, silent", httpPort, "", "", {} },
        { "HTTP, one byte a second", httpPort, "", "GET /folders HTTP/1.1\r\nHost: murmur\r\nX-Slow: yes",
            {} },
        { "HTTP, blank lines a byte a second", httpPort, "", QByteArray(1000, '\n'), {} },
        { "HTTP, a header never finished", httpPort, "GET /folders HTTP/1.1\r\nHost: mur", "", {} },
        { "HTTP, a body that never comes", httpPort,
            "POST /set_media HTTP/1.1\r\nContent-Length: 200\r\n\r\n", "", {} },
        { "HTTP, a body a byte a second", httpPort, "POST /set_media HTTP/1.1\r\nContent-Length: 200\r\n\r\n",
            QByteArray(200, 'x'), {} },
        { "control, a byte a second", controlPort, "", QByteArray(1000, 'x'), {} },
    };
    for (Slow& slow : clients) {
        slow.client = std::make_unique<RawClient>(slow.port);
        ASSERT_TRUE(slow.client->connected()) << slow.what;
        slow.client->send(slow.first);
    }

    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    qint64 lastServed = -1;
    auto allDropped = [&] {
        bool all = true;
        for (Slow& slow : clients)
            all = slow.client->poll() != RawClient::State::Open && all;
        return all;
    };
    while (!allDropped() && clock.elapsed() < idleMs + 15000) {
        QTest::qWait(100);
        if (clock.elapsed() / 1000 > sent) {
            for (Slow& slow : clients) {
                if (sent < slow.trickle.size() && slow.client->poll() == RawClient::State::Open)
                    slow.client->send(slow.trickle.mid(sent, 1));
            }
            ++sent;
        }
        // A browser is served meanwhile, every few seconds.
        if (clock.elapsed() - lastServed > 5000) {
            lastServed = clock.elapsed();
            EXPECT_TRUE(folderListServed()) << "after " << lastServed << " ms";
        }
    }
    for (Slow& slow : clients)
        EXPECT_NE(slow.client->poll(), RawClient::State::Open) << slow.what << " is still connected";

    for (Slow& slow : clients)
        slow.client.reset();

    // The control port is free again: a computer syncs.
    {
        DesktopPeer desktop;
        ASSERT_NO_FATAL_FAILURE(connectDesktop(desktop));
        EXPECT_TRUE(desktop.head("1", "u1", 1).startsWith("AOK:HEAD:speakerbox:"));
        EXPECT_TRUE(desktop.requ("1", "u1").startsWith("AOK:REQU:"));
    }
    closeAndCountDescriptors();
}

TEST_F(HostileClients, AThousandConnectionsAtOnceAreServedUpToTheCapAndRefusedCleanlyPastIt)
{
    open();
    constexpr int kClients = 1000;
    const int cap = HttpLimits {}.maxConnections;
    // Keep-alive requests: the connections served stay open, so the cap stays full.
    std::vector<std::unique_ptr<RawClient>> http;
    for (int i = 0; i < kClients; ++i) {
        http.push_back(std::make_unique<RawClient>(httpPort));
        ASSERT_TRUE(http.back()->connected()) << i;
        http.back()->send("GET /folders HTTP/1.1\r\nHost: murmur\r\n\r\n");
    }
    int served = 0;
    int refused = 0;
    int broken = 0;
    auto tally = [&] {
        served = refused = broken = 0;
        for (auto& client : http) {
            const RawClient::State state = client->poll();
            if (state == RawClient::State::Open && isWholeAnswer(client->received(), 200))
                ++served;
            else if (state == RawClient::State::Closed && isWholeAnswer(client->received(), 503))
                ++refused;
            else if (state != RawClient::State::Open)
                ++broken;
        }
        return served + refused + broken == kClients;
    };
    EXPECT_TRUE(QTest::qWaitFor(tally, 20000));
    EXPECT_EQ(served, cap);
    EXPECT_EQ(refused, kClients - cap);
    EXPECT_EQ(broken, 0) << "closed without an answer, or reset";
    for (auto& client : http) {
        if (client->poll() == RawClient::State::Closed && !isWholeAnswer(client->received(), 503)) {
            ADD_FAILURE() << client->received().left(200).toStdString();
            break;
        }
    }
    http.clear();
    EXPECT_TRUE(folderListServed());

    // One computer at a time on the control port: the first is answered, the others are closed.
    std::vector<std::unique_ptr<RawClient>> control;
    for (int i = 0; i < kClients; ++i) {
        control.push_back(std::make_unique<RawClient>(controlPort));
        ASSERT_TRUE(control.back()->connected()) << i;
    }
    int closed = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            closed = 0;
            for (auto& client : control)
                closed += client->poll() != RawClient::State::Open ? 1 : 0;
            return closed == kClients - 1;
        },
        20000));
    EXPECT_EQ(closed, kClients - 1);
    for (auto& client : control) {
        if (client->poll() != RawClient::State::Open)
            continue;
        client->send("HEAD:1:u1");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return client->poll(), client->received().startsWith("AOK:HEAD:speakerbox:"); }, 10000));
        client->send("REQU:1:u1");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return client->poll(), client->received().endsWith("AOK:REQU:speakerbox:"); }, 10000));
    }
    control.clear();
    closeAndCountDescriptors();
}

TEST_F(HostileClients, WrkAtFullSpeedGetsNoErrorsAndMemoryStaysFlat)
{
    const int seconds = qEnvironmentVariableIntValue("MURMUR_HOSTILE_SECONDS") > 0
        ? qEnvironmentVariableIntValue("MURMUR_HOSTILE_SECONDS")
        : 30;
    open();
    // The folder list and the megabyte download, one after the other on each connection.
    const QString script = home.path() + "/alternate.lua";
    QFile lua(script);
    ASSERT_TRUE(lua.open(QIODevice::WriteOnly));
    lua.write("local paths = { \"/folders\", \"/download_media?device_recid=1\" }\n"
              "local n = 0\n"
              "request = function()\n"
              "  n = n + 1\n"
              "  return wrk.format(\"GET\", paths[n % 2 + 1])\n"
              "end\n");
    lua.close();

    QProcess wrk;
    wrk.start("wrk",
        { "-t", "2", "-c", QString::number(HttpLimits {}.maxConnections), "-d", QString("%1s").arg(seconds),
            "--timeout", "10s", "-s", script, QString("http://127.0.0.1:%1").arg(httpPort) });
    ASSERT_TRUE(wrk.waitForStarted()) << "wrk: " << wrk.errorString().toStdString();
    QList<qint64> resident;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            resident.append(residentKiB());
            QTest::qWait(1000);
            return wrk.state() == QProcess::NotRunning;
        },
        (seconds + 30) * 1000));
    const QString report = QString::fromUtf8(wrk.readAllStandardOutput() + wrk.readAllStandardError());
    EXPECT_EQ(wrk.exitCode(), 0) << report.toStdString();

    const QRegularExpressionMatch requests = QRegularExpression("(\\d+) requests in").match(report);
    ASSERT_TRUE(requests.hasMatch()) << report.toStdString();
    EXPECT_GT(requests.captured(1).toLongLong(), 1000) << report.toStdString();
    EXPECT_FALSE(report.contains("Socket errors")) << report.toStdString();
    EXPECT_FALSE(report.contains("Non-2xx")) << report.toStdString();

    // Flat: what the server holds after the first third, when its buffers have grown to their
    // working size, is what it holds at the end, within a few pages per connection.
    ASSERT_GE(resident.size(), 6);
    const qint64 settled = resident.at(resident.size() / 3);
    const qint64 last = resident.last();
    RecordProperty("resident_kib_settled", QString::number(settled).toStdString());
    RecordProperty("resident_kib_last", QString::number(last).toStdString());
    std::cout << "wrk: " << requests.captured(1).toStdString() << " requests in " << seconds
              << " s, resident " << resident.first() << " -> " << settled << " -> " << last << " KiB"
              << std::endl;
    EXPECT_LT(last - settled, 4096) << "KiB";
    closeAndCountDescriptors();
}

TEST_F(HostileClients, ClosingTheScreenEndsEveryConnectionWhateverItIsDoing)
{
    open();
    const struct {
        const char* what;
        QByteArray sent;
        int receiveBuffer;
    } states[] = {
        { "silent", "", 0 },
        { "a header begun", "GET /folders HTTP/1.1\r\nHost: mur", 0 },
        { "a body awaited", "POST /set_media HTTP/1.1\r\nContent-Length: 200\r\n\r\n", 0 },
        // Never read, through a small window: the answer waits for room in the socket.
        { "a download under way", "GET /download_media?device_recid=1 HTTP/1.1\r\nHost: murmur\r\n\r\n",
            4096 },
        // Refused, and what follows is read and dropped for a moment before the close.
        { "closing after a refusal", "GET /folders HTTP/1.1\r\nContent-Length: x\r\n\r\nmore", 0 },
        // Last: once it is answered, the server has taken every one before it.
        { "kept alive between requests", "GET /folders HTTP/1.1\r\nHost: murmur\r\n\r\n", 0 },
    };
    std::vector<std::unique_ptr<RawClient>> http;
    for (const auto& state : states) {
        http.push_back(std::make_unique<RawClient>(httpPort, state.receiveBuffer));
        ASSERT_TRUE(http.back()->connected()) << state.what;
        http.back()->send(state.sent);
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return http.back()->poll(), isWholeAnswer(http.back()->received(), 200); }));
    // A computer that has synced and keeps its connection, and one turned away meanwhile.
    auto desktop = std::make_unique<DesktopPeer>();
    ASSERT_NO_FATAL_FAILURE(connectDesktop(*desktop));
    EXPECT_TRUE(desktop->head("1", "u1", 1).startsWith("AOK:HEAD:speakerbox:"));
    EXPECT_TRUE(desktop->requ("1", "u1").startsWith("AOK:REQU:"));
    auto turnedAway = std::make_unique<RawClient>(controlPort);
    EXPECT_TRUE(QTest::qWaitFor([&] { return turnedAway->poll() != RawClient::State::Open; }));

    close();
    for (size_t i = 0; i < http.size(); ++i)
        EXPECT_TRUE(QTest::qWaitFor([&] { return http[i]->poll() != RawClient::State::Open; }, 5000))
            << states[i].what;
    EXPECT_TRUE(desktop->waitForDisconnected(5000));
    // The clients' own descriptors go too, before the count.
    http.clear();
    desktop.reset();
    turnedAway.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return openDescriptors() == descriptorsBefore; }, 5000))
        << "before:\n"
        << descriptorsBefore.join('\n').toStdString() << "\nafter:\n"
        << openDescriptors().join('\n').toStdString();
}
