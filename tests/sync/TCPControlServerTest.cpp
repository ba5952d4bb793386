/*
 * Runs a real TCPControlServer on loopback sockets and checks what the kernel, a connecting peer
 * and the delegate each see of it. A DesktopPeer connects, the server reports the address and a
 * pair of streams to Acceptor, and the test then talks through whatever Acceptor kept. Accepting
 * and stream traffic need the Qt event loop, so the tests wait with qWaitFor instead of blocking.
 * The remaining tests cover publishing, the text helpers and a start that fails.
 */
#include "sync/TCPControlServer.h"

#include "platform/InputStream.h"
#include "platform/OutputStream.h"
#include "sync/TCPControlServerDelegate.h"

#include "DescriptorsUsedUp.h"
#include "DesktopPeer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

class Acceptor : public TCPControlServerDelegate {
public:
    void didAcceptConnectionForServer(TCPControlServer* server, const QString& address,
        const std::shared_ptr<InputStream>& in, const std::shared_ptr<OutputStream>& out) override
    {
        EXPECT_EQ(server, expectedServer);
        addresses.append(address);
        // With keep false no reference outlives this call on the delegate's side, which is how a
        // delegate turns a connection down.
        if (keep) {
            input = in;
            output = out;
        }
    }

    TCPControlServer* expectedServer = nullptr;
    bool keep = true;
    QStringList addresses;
    std::shared_ptr<InputStream> input;
    std::shared_ptr<OutputStream> output;
};

TEST(TCPControlServer, ListensOnEveryIPv4AddressOnAPortTheSystemPicks)
{
    TCPControlServer server;
    Acceptor acceptor;
    acceptor.expectedServer = &server;
    server.setDelegate(&acceptor);
    EXPECT_EQ(server.port(), 0);
    PlatformError error;
    ASSERT_TRUE(server.start(&error));
    EXPECT_TRUE(error.isNull());
    ASSERT_NE(server.port(), 0);

    // The kernel is asked about the descriptor directly, so these checks do not rest on what the
    // server says about itself.
    const int fd = int(server.socketDescriptor());
    int reuse = 0;
    socklen_t size = sizeof reuse;
    ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, &size), 0);
    EXPECT_EQ(reuse, 1);
    sockaddr_in bound {};
    socklen_t length = sizeof bound;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(bound.sin_family, AF_INET);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(ntohs(bound.sin_port), server.port());

    // A computer on another address is handed over with that address, and the streams work.
    DesktopPeer peer;
    // The third argument is the address the peer connects from; it differs from the server's own,
    // so a mix-up of the two ends would show in the list below.
    ASSERT_TRUE(peer.connectTo("127.0.0.1", server.port(), "127.0.0.2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return acceptor.output != nullptr; }));
    EXPECT_EQ(acceptor.addresses, QStringList { "127.0.0.2" });
    acceptor.output->open();
    // An opened stream becomes writable only once the event loop has run, so the write has to wait
    // for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return acceptor.output->hasSpaceAvailable(); }));
    EXPECT_EQ(acceptor.output->write("hello", 5), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.takeReceived() == "hello"; }));

    // The connection belongs to the delegate: stopping the listener leaves it open.
    server.stop();
    // Carries out pending deleteLater calls now, so the writes below prove that the connection
    // outlives objects the server has let go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(server.socketDescriptor(), -1);
    EXPECT_EQ(acceptor.output->write("still", 5), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.takeReceived() == "still"; }));
}

TEST(TCPControlServer, AConnectionTheDelegateDoesNotKeepClosesAtOnce)
{
    TCPControlServer server;
    Acceptor acceptor;
    acceptor.expectedServer = &server;
    acceptor.keep = false;
    ASSERT_TRUE(server.start(nullptr));
    // The first round has a delegate that keeps nothing, the second has none at all; the peer must
    // be disconnected in both.
    for (TCPControlServerDelegate* delegate : { static_cast<TCPControlServerDelegate*>(&acceptor),
             static_cast<TCPControlServerDelegate*>(nullptr) }) {
        server.setDelegate(delegate);
        DesktopPeer peer;
        ASSERT_TRUE(peer.connectTo("127.0.0.1", server.port()));
        EXPECT_TRUE(peer.waitForDisconnected());
    }
    // One entry for two connections: the second round had no delegate to record it.
    EXPECT_EQ(acceptor.addresses, QStringList { "127.0.0.1" });
}

TEST(TCPControlServer, PublishingNeedsAStartedSocketAndATypeAndStoppingTwiceIsHarmless)
{
    TCPControlServer server;
    // Before start there is no port to publish, so the call is refused and no service object
    // appears.
    EXPECT_FALSE(server.enableBonjour("local.", "_ktwsync._tcp.", "name"));
    EXPECT_EQ(server.netService(), nullptr);
    ASSERT_TRUE(server.start(nullptr));
    EXPECT_FALSE(server.enableBonjour("local.", "", "name"));
    EXPECT_EQ(server.netService(), nullptr);
    EXPECT_TRUE(server.enableBonjour("local.", "_ktwsync._tcp.", "name"));
    ASSERT_NE(server.netService(), nullptr);
    EXPECT_EQ(server.netService()->port(), server.port());
    EXPECT_TRUE(server.stop());
    EXPECT_EQ(server.netService(), nullptr);
    EXPECT_EQ(server.socketDescriptor(), -1);
    EXPECT_TRUE(server.stop());
    // After stop the server is back in the state of one never started, and publishing is refused
    // again.
    EXPECT_FALSE(server.enableBonjour("local.", "_ktwsync._tcp.", "name"));
}

TEST(TCPControlServer, TypesAndDescription)
{
    EXPECT_TRUE(TCPControlServer::bonjourTypeFromIdentifier("").isNull());
    EXPECT_EQ(TCPControlServer::bonjourTypeFromIdentifier("ktwsync"), "_ktwsync._tcp.");
    TCPControlServer server;
    // The address is at least eight uppercase hex digits after 0x, and an unpublished service
    // prints as (null).
    const QRegularExpression form(
        R"(^<TCPControlServer = 0x[0-9A-F]{8,} \| port (\d+) \| netService = \(null\)>$)");
    const auto match = form.match(server.description());
    ASSERT_TRUE(match.hasMatch()) << server.description().toStdString();
    EXPECT_EQ(match.captured(1), "0");
}

TEST(TCPControlServer, NoSocketToBeHadIsErrorThree)
{
    TCPControlServer server;
    PlatformError error;
    {
        // The inner scope ends the shortage before the last start, which shows that a failed start
        // leaves the server usable.
        DescriptorsUsedUp exhausted;
        EXPECT_FALSE(server.start(&error));
    }
    EXPECT_EQ(error.domain, "TCPServerErrorDomain");
    EXPECT_EQ(error.code, 3);
    EXPECT_EQ(server.port(), 0);
    EXPECT_TRUE(server.start(&error));
}

} // namespace
