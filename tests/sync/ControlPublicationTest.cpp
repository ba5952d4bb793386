/*
 * Follows the control port's announcement over DNS-SD from the listener's side and from the
 * desktop's. The first test judges parsed announcement text alone, while the other two publish for
 * real and are skipped without the daemons. Those two start a listener, wait in QTest::qWaitFor,
 * which keeps events running, until its name is reported, and then let DesktopPeer look the device
 * up by its identifier. The last goes on to a whole sync over the address found, then destroys the
 * protocol and waits for the announcement to vanish.
 */
#include "sync/SyncControlProtocol.h"
#include "sync/TCPControlServerDelegate.h"

#include "platform/Device.h"
#include "storage/PLRecordingsDataModel.h"

#include "DesktopPeer.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "TestSyncScreen.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool servicesRunning()
{
    return qEnvironmentVariable("MURMUR_SERVICES") == "1";
}

class NameHeard : public TCPControlServerDelegate {
public:
    // Appends instead of overwriting, so comparing with a one-element list also catches a name
    // reported twice.
    void serverDidEnableBonjour(TCPControlServer*, const QString& name) override { names.append(name); }
    QStringList names;
};

TEST(ControlPublication, TheDesktopPeerConnectsOnlyToAnIPv4Address)
{
    // avahi-browse resolves the host name of a service announced over IPv4 to either of its
    // addresses, and the listener has none but IPv4 ones.
    const QString id = QStringLiteral("618dcbfc2435adc3f19bea7d851cb6d2de124a9f");
    // Semicolons separate the fields. The colons of the name come as \058, the decimal code of a
    // colon, so vm\058\058speakerbox stands for vm::speakerbox.
    const QString line = QStringLiteral(
        "=;lo;IPv4;vm\\058\\058speakerbox;_ktwsync._tcp;local;vm.local;%1;37765;\"protocol_version=2\" "
        "\"device_id=%2\"");
    const auto v4 = DnsSdBrowser::parseLine(line.arg("127.0.0.1", id));
    const auto v6 = DnsSdBrowser::parseLine(line.arg("::1", id));
    // Both lines must parse, so that the refusal of ::1 below comes from isControlServiceOf and
    // not from the parser.
    ASSERT_TRUE(v4 && v6);
    EXPECT_TRUE(DesktopPeer::isControlServiceOf(*v4, id));
    EXPECT_FALSE(DesktopPeer::isControlServiceOf(*v6, id));
    EXPECT_FALSE(DesktopPeer::isControlServiceOf(*v4, QStringLiteral("another device")));
}

TEST(ControlPublication, TheListenerTellsItsDelegateTheNameInUse)
{
    if (!servicesRunning())
        GTEST_SKIP() << "needs the D-Bus and Avahi daemons of scripts/with-services";
    // Another device with the same name is on the network first.
    const QString name = QStringLiteral("twin %1::speakerbox").arg(QCoreApplication::applicationPid());
    QProcess twin;
    twin.start("avahi-publish", { "-s", name, DesktopPeer::kControlType, "4004" });
    // The twin has to hold the name before the listener asks for it, or there would be no
    // collision. An avahi-publish that exits ends the wait early.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return twin.readAllStandardError().contains("Established")
                || twin.state() == QProcess::NotRunning;
        },
        15000));

    TempHome home;
    // Declared before the server, hence destroyed after it: the pointer given to setDelegate
    // outlives its user.
    NameHeard delegate;
    TCPControlServer server;
    server.setDelegate(&delegate);
    ASSERT_TRUE(server.start(nullptr));
    ASSERT_TRUE(server.enableBonjour("local.", "_ktwsync._tcp.", name));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !delegate.names.isEmpty(); }, 15000));
    // With "twin 123::speakerbox" taken, the listener ends up as "twin 123::speakerbox #2", and
    // the delegate must hear that name, once.
    EXPECT_EQ(delegate.names, QStringList { name + " #2" });
    // The twin is published without a device_id, so a search by identifier can only settle on the
    // listener.
    const auto ours = DesktopPeer::discover(Device::uniqueIdentifier());
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->name, name + " #2");
    twin.terminate();
    twin.waitForFinished();
}

// The desktop application's road: it finds the device by DNS-SD and syncs over the control port.
TEST(ControlPublication, ADesktopPeerFindsTheDeviceByDnsSdAndSyncs)
{
    if (!servicesRunning())
        GTEST_SKIP() << "needs the D-Bus and Avahi daemons of scripts/with-services";
    TempHome home;
    LogCapture log;
    TestLibrary library;
    const qint64 first = library.insert({ "first", "", 1000 });
    const qint64 second = library.insert({ "second", "", 2000 });
    PLRecordingsDataModel store;
    TestSyncScreen screen;
    // Held by pointer so that the test can destroy it midway and watch the service go.
    auto protocol = std::make_unique<SyncControlProtocol>(screen, store);
    protocol->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("serverDidEnableBonjour"); }, 20000))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains("published"));

    const QString deviceId = Device::uniqueIdentifier();
    const auto service = DesktopPeer::discover(deviceId);
    ASSERT_TRUE(service);
    // Other devices on this machine may hold the name, so the one in use is the one the listener heard.
    EXPECT_EQ(service->name, protocol->server().netService()->name());
    EXPECT_TRUE(service->name.startsWith(Device::name() + "::speakerbox")) << service->name.toStdString();
    EXPECT_EQ(service->type, "_ktwsync._tcp");
    EXPECT_EQ(service->domain, "local");
    EXPECT_EQ(service->port, protocol->server().port());
    // Whole maps are compared, so an extra TXT key fails as surely as a missing one.
    EXPECT_EQ(
        service->txt, (QMap<QString, QString> { { "device_id", deviceId }, { "protocol_version", "2" } }));

    DesktopPeer desktop;
    ASSERT_TRUE(desktop.connectTo(*service));
    protocol->setPasscode(7);
    EXPECT_EQ(desktop.auth("0007", "mac-1", "Office"), "AOK:AUTH:speakerbox:" + deviceId.toUtf8());
    // The newest recording comes first: the one inserted with 2000 precedes the one with 1000. The
    // first row follows the header's last colon directly, and each row ends with a newline.
    EXPECT_EQ(desktop.head("0007", "mac-1", 2),
        QStringLiteral("AOK:HEAD:speakerbox:%1,2000.000000,2000.000000\n%2,1000.000000,1000.000000\n")
            .arg(second)
            .arg(first)
            .toUtf8());
    EXPECT_EQ(protocol->syncState().syncingAddress(), service->address);

    // A second computer meanwhile is turned away.
    DesktopPeer other;
    // Connecting still succeeds for the second computer; the refusal shows only as a disconnect
    // without a single byte received.
    ASSERT_TRUE(other.connectTo(*service));
    EXPECT_TRUE(other.waitForDisconnected());
    EXPECT_EQ(other.takeReceived(), "");

    EXPECT_EQ(desktop.requ("0007", "mac-1"), "AOK:REQU:speakerbox:");
    // REQU ends the sync but not the connection, which is why the same peer can be seen losing it
    // when the protocol is destroyed.
    EXPECT_FALSE(protocol->syncState().isSyncing());
    EXPECT_TRUE(screen.alerts.isEmpty());

    // Closing the sync screen withdraws the service.
    const QString name = service->name;
    protocol.reset();
    EXPECT_TRUE(desktop.waitForDisconnected());
    EXPECT_TRUE(DnsSdBrowser::waitUntilGone(
        DesktopPeer::kControlType, [&](const ResolvedService& s) { return s.name == name; }));
}

} // namespace
