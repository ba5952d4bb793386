/*
 * Runs the control protocol against a desktop peer in the same event loop and checks the exact
 * reply bytes, the state of a test screen, the sync state and the saved computers. The usual path
 * is AUTH against the passcode on offer, which saves the computer with the passcode text it sent,
 * then HEAD with that same text, which lists the recordings and starts a sync, then REQU, which
 * ends it. What the device does without replying is observed through its captured log lines, so
 * their wording matters to these tests.
 */
#include "sync/SyncControlProtocol.h"

#include "platform/Device.h"
#include "platform/OutputStream.h"
#include "platform/UserDefaults.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/SyncLibraries.h"

#include "DescriptorsUsedUp.h"
#include "DesktopPeer.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "TestSyncScreen.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The protocol of an open sync screen, with a desktop peer connected to it over loopback.
class ControlProtocol : public ::testing::Test {
protected:
    // A fatal assertion leaves only the function it stands in. Wrapped like this, a failure in
    // open() also ends SetUp(), and the test body is skipped.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open()); }

    void open()
    {
        store = std::make_unique<PLRecordingsDataModel>();
        protocol = std::make_unique<SyncControlProtocol>(screen, *store);
        protocol->start();
        ASSERT_NE(protocol->server().port(), 0);
        deviceId = Device::uniqueIdentifier().toUtf8();
        peer.setDeviceId(deviceId);
        ASSERT_TRUE(peer.connectTo("127.0.0.1", protocol->server().port()));
        // The peer's connect can succeed before the device has taken up the connection, so a test
        // starts only when the device reports its stream as connected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("Control Output Stream Connected"); }));
    }

    // Pairs `uuid` with the passcode text `sent` against the passcode on offer.
    void pair(const QString& uuid, const QString& sent = "0042")
    {
        // Offered afresh on each call, so several computers can be paired in a row. The default
        // text "0042" matches the number 42, but later requests must repeat the text and not the
        // number.
        protocol->setPasscode(42);
        ASSERT_EQ(peer.auth(sent, uuid, "Desk"), "AOK:AUTH:speakerbox:" + deviceId);
    }

    // Sends bytes that must get no answer, and waits until the device has read them.
    void sendUnanswered(const QByteArray& bytes)
    {
        // With no reply to wait for, the device's log line for a read is the only sign. Lines are
        // counted because earlier requests have already logged some.
        const auto reads = [&] {
            const QStringList lines = log.lines();
            return std::count_if(
                lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("Stream status "); });
        };
        const auto before = reads();
        peer.sendRaw(bytes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reads() > before; }));
    }

    // Reloads the defaults first, so the tests see what was saved and not what is held in memory.
    static QVariantList computers()
    {
        // As the file has it.
        UserDefaults::resetStandardUserDefaults();
        return SyncLibraries::load();
    }

    // Members are destroyed in reverse order, and the order here relies on it: the protocol goes
    // before the store and the screen it was given, the log capture outlives them all, and the
    // home folder goes last.
    TempHome home;
    LogCapture log;
    TestLibrary library;
    TestSyncScreen screen;
    std::unique_ptr<PLRecordingsDataModel> store;
    std::unique_ptr<SyncControlProtocol> protocol;
    DesktopPeer peer;
    QByteArray deviceId;
};

QVariantMap computer(const QString& uuid, const QString& name, const QString& passcode)
{
    return { { "UUID", uuid }, { "libraryName", name }, { "passcode", passcode } };
}

TEST_F(ControlProtocol, AuthPairsAComputerWithThePasscodeOnOffer)
{
    // The passcode is 0 while none is on offer, so a peer sending "0" must not be taken for a
    // match.
    EXPECT_EQ(peer.auth("0", "u0", "Desk"), "NOK:AUTH:speakerbox:") << "no passcode on offer yet";
    EXPECT_EQ(peer.auth("42", "u0", "Desk"), "NOK:AUTH:speakerbox:");
    protocol->setPasscode(42);
    EXPECT_EQ(peer.auth("41", "u0", "Desk"), "NOK:AUTH:speakerbox:");
    EXPECT_EQ(peer.command("AUTH:42:u0"), "NOK:AUTH:speakerbox:") << "no name field";
    // None of the refusals above may save a computer or leave the pairing screen.
    EXPECT_TRUE(computers().isEmpty());
    EXPECT_EQ(screen.pops, 0);

    // "0042" and "42" both match 42; each record keeps the text that was sent.
    EXPECT_EQ(peer.auth("0042", "u1", "Office:Mac"), "AOK:AUTH:speakerbox:" + deviceId);
    EXPECT_EQ(screen.pops, 1);
    EXPECT_EQ(peer.auth("42", "u2", "Home"), "AOK:AUTH:speakerbox:" + deviceId);
    // A field ends at the next colon, so the name sent as Office:Mac is saved as Office.
    EXPECT_EQ(computers(), (QVariantList { computer("u1", "Office", "0042"), computer("u2", "Home", "42") }));

    // Pairing again moves the computer to the end, with its new name and passcode text.
    EXPECT_EQ(peer.auth("042", "u1", "Studio"), "AOK:AUTH:speakerbox:" + deviceId);
    EXPECT_EQ(computers(), (QVariantList { computer("u2", "Home", "42"), computer("u1", "Studio", "042") }));
    // One pop for each of the three successful pairings, the repeated one included.
    EXPECT_EQ(screen.pops, 3);
    EXPECT_TRUE(screen.alerts.isEmpty());
}

TEST_F(ControlProtocol, HeadListsTheRecordingsNewestFirstAndRequEndsTheSync)
{
    const qint64 a = library.insert({ "a", "", 1000.5 });
    const qint64 b = library.insert({ "b", "", 1700000000.125 });
    const qint64 c = library.insert({ "c", "", 1500.25 });
    // The listing goes by timestamp, not by creation: a is created first of the three but gets the
    // latest timestamp and so leads. The NULL in c has to be listed as 0.000000.
    library.exec(QStringLiteral("UPDATE recordings SET createdTimestamp = NULL WHERE recid = %1").arg(c));
    library.exec(
        QStringLiteral("UPDATE recordings SET timestamp = 1800000000.000001 WHERE recid = %1").arg(a));
    // The rows were changed by SQL directly, so the store builds its list again before HEAD is
    // sent.
    store->generatingRecordings();
    pair("u1");
    pair("u2");

    const QByteArray refused = "NOK:HEAD:speakerbox:" + deviceId + ":Invalid Passcode";
    EXPECT_EQ(peer.head("42", "u1", 0), refused) << "the passcode text must be the one paired with";
    EXPECT_EQ(peer.head("0042", "u9", 0), refused);
    EXPECT_EQ(peer.command("HEAD:0042"), refused);
    // A refused HEAD must not lock the bar or start a sync.
    EXPECT_TRUE(screen.barEnabled);
    EXPECT_TRUE(screen.syncingUUID.isNull());
    EXPECT_FALSE(protocol->syncState().isSyncing());

    // Each line holds the recid, the timestamp and the creation time, the two times with six
    // decimals.
    EXPECT_EQ(peer.head("0042", "u1", 3),
        QStringLiteral("AOK:HEAD:speakerbox:"
                       "%1,1800000000.000001,1000.500000\n"
                       "%2,1700000000.125000,1700000000.125000\n"
                       "%3,1500.250000,0.000000\n")
            .arg(a)
            .arg(b)
            .arg(c)
            .toUtf8());
    EXPECT_FALSE(screen.barEnabled);
    EXPECT_EQ(screen.syncingUUID, "u1");
    EXPECT_TRUE(protocol->syncState().isSyncing());
    EXPECT_EQ(protocol->syncState().syncingAddress(), "127.0.0.1");

    // Another computer's HEAD moves the mark.
    library.exec("DELETE FROM recordings");
    store->generatingRecordings();
    // Both computers speak over the same connection here, so the UUID in the request decides who
    // is syncing. With no recordings the answer is the bare header.
    EXPECT_EQ(peer.head("0042", "u2", 0), "AOK:HEAD:speakerbox:");
    EXPECT_EQ(screen.syncingUUID, "u2");

    // AUTH accepts any text equal to the number, but here "042" is refused, since u2 was paired
    // with "0042". None of these refusals may end the running sync.
    EXPECT_EQ(peer.requ("042", "u2"), "NOK:REQU:speakerbox:");
    EXPECT_EQ(peer.requ("0042", "u9"), "NOK:REQU:speakerbox:");
    EXPECT_EQ(peer.command("REQU:0042"), "NOK:REQU:speakerbox:");
    EXPECT_TRUE(protocol->syncState().isSyncing());
    EXPECT_EQ(peer.requ("0042", "u2"), "AOK:REQU:speakerbox:");
    EXPECT_TRUE(screen.barEnabled);
    EXPECT_TRUE(screen.syncingUUID.isNull());
    EXPECT_FALSE(protocol->syncState().isSyncing());
    EXPECT_TRUE(protocol->syncState().syncingAddress().isNull());
}

TEST_F(ControlProtocol, EachReadIsOneRequestAndOnlyTheThreeCommandsAreAnswered)
{
    // Below, a command in lower case, one without its colon, a leading byte order mark, a byte
    // that is not valid UTF-8 and an unknown word each get silence, not a NOK.
    pair("u1");
    for (const QByteArray& unanswered : { QByteArray("auth:42:u1:Desk"), QByteArray("HEAD "),
             QByteArray("\xef\xbb\xbfREQU:0042:u1"), QByteArray("REQU:0042:u1\xff"), QByteArray("PING") }) {
        // Returns only when the device has read the bytes; otherwise the REQU sent next could join
        // them in one read and be lost as part of the same request.
        sendUnanswered(unanswered);
        // Replies come in order, so an answer to the request above would come first.
        EXPECT_EQ(peer.requ("0042", "u1"), "AOK:REQU:speakerbox:") << unanswered.toStdString();
    }

    // Two requests in one write are one request, whose fields run together.
    EXPECT_EQ(peer.command("REQU:0042:u1REQU:0042:u1"), "NOK:REQU:speakerbox:");
    // A read takes at most 10000 bytes; the rest is the next request.
    EXPECT_EQ(peer.command(QByteArray(10000, 'x') + "REQU:0042:u1"), "AOK:REQU:speakerbox:");
    // The 10000 filler bytes were a request of their own, unknown and so unanswered, which left
    // the REQU behind them intact.
    EXPECT_TRUE(log.contains("Stream status 2, length 10000"));
    EXPECT_TRUE(screen.alerts.isEmpty());
}

TEST_F(ControlProtocol, OneComputerAtATimeAndASyncEndsWithItsConnection)
{
    library.insert({ "a", "" });
    store->generatingRecordings();
    pair("u1");
    ASSERT_TRUE(peer.head("0042", "u1", 1).startsWith("AOK:HEAD:"));
    ASSERT_FALSE(screen.barEnabled);

    DesktopPeer second;
    second.setDeviceId(deviceId);
    ASSERT_TRUE(second.connectTo("127.0.0.1", protocol->server().port()));
    // The second computer is turned away by closing its connection, without a single byte of
    // explanation.
    EXPECT_TRUE(second.waitForDisconnected());
    EXPECT_EQ(second.takeReceived(), "");
    EXPECT_EQ(peer.requ("0042", "u1"), "AOK:REQU:speakerbox:") << "the first one is still served";

    // This sync is left open on purpose, so that the disconnect falls between HEAD and REQU.
    ASSERT_TRUE(peer.head("0042", "u1", 1).startsWith("AOK:HEAD:"));
    peer.disconnectFromDevice();
    // The place is free only once the device has noticed the close; a second computer connecting
    // earlier could still be turned away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("Control Stream Closed"); }));
    EXPECT_TRUE(screen.barEnabled) << "a computer that went between HEAD and REQU leaves nothing locked";
    EXPECT_TRUE(screen.syncingUUID.isNull());
    EXPECT_FALSE(protocol->syncState().isSyncing());

    ASSERT_TRUE(second.connectTo("127.0.0.1", protocol->server().port()));
    EXPECT_EQ(second.requ("0042", "u1"), "AOK:REQU:speakerbox:");
}

// One connection keeps every other computer out, so one that only idles, or sends what gets no
// answer or a refusal, goes at the idle limit; one on which a command succeeded stays however long
// it is silent: between AUTH and HEAD, during a sync and between syncs.
TEST_F(ControlProtocol, AStrangerGoesAtTheIdleLimitAndAPairedComputerStays)
{
    // Long enough for a connection and its AUTH on a loaded machine.
    protocol->setIdleTimeout(1500);
    const int twiceTheLimitMs = 3000;
    // The fixture's peer holds the only place, so it has to go before the stranger can connect.
    peer.disconnectFromDevice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("Control Stream Closed"); }));

    DesktopPeer stranger;
    stranger.setDeviceId(deviceId);
    ASSERT_TRUE(stranger.connectTo("127.0.0.1", protocol->server().port()));
    QTimer drip;
    int drops = 0;
    // Alternates a byte that gets no answer with a HEAD that is refused. At one every 50 ms, about
    // 30 of them fit into the limit of 1500 ms, so the test fails if mere traffic prolongs the
    // connection.
    QObject::connect(&drip, &QTimer::timeout, [&] { stranger.sendRaw(++drops % 2 ? "x" : "HEAD:0000:u1"); });
    drip.start(50);
    EXPECT_TRUE(stranger.waitForDisconnected(10000));
    drip.stop();
    EXPECT_TRUE(log.contains("Closing the idle control connection from 127.0.0.1"));

    DesktopPeer desktop;
    desktop.setDeviceId(deviceId);
    ASSERT_TRUE(desktop.connectTo("127.0.0.1", protocol->server().port()));
    protocol->setPasscode(42);
    ASSERT_EQ(desktop.auth("0042", "u1", "Desk"), "AOK:AUTH:speakerbox:" + deviceId);
    // False means that the connection was still up after 3000 ms, twice the limit.
    EXPECT_FALSE(desktop.waitForDisconnected(twiceTheLimitMs)) << "dropped between AUTH and HEAD";
    ASSERT_TRUE(desktop.head("0042", "u1", 0).startsWith("AOK:HEAD:"));
    EXPECT_EQ(desktop.requ("0042", "u1"), "AOK:REQU:speakerbox:");
    EXPECT_FALSE(desktop.waitForDisconnected(twiceTheLimitMs)) << "dropped between syncs";
    desktop.disconnectFromDevice();
    // The first peer's close has already logged this line, so contains() would be true at once;
    // the count waits for the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("Control Stream Closed") == 2; }));

    // Paired earlier: a HEAD is its only success on this connection.
    ASSERT_TRUE(desktop.connectTo("127.0.0.1", protocol->server().port()));
    ASSERT_TRUE(desktop.head("0042", "u1", 0).startsWith("AOK:HEAD:"));
    EXPECT_FALSE(desktop.waitForDisconnected(twiceTheLimitMs)) << "dropped in the middle of a sync";
    EXPECT_EQ(desktop.requ("0042", "u1"), "AOK:REQU:speakerbox:");
    // The stranger's connection is the only one that was closed for idling.
    EXPECT_EQ(log.count("Closing the idle control connection from 127.0.0.1"), 1);
}

TEST_F(ControlProtocol, AListingLargerThanTheStreamTakesIsWrittenToItsEnd)
{
    QList<TestLibrary::Row> rows;
    for (int i = 0; i < 20000; ++i)
        rows.append({ QString::number(i), "", 1e9 + i });
    library.insertMany(rows);
    store->generatingRecordings();
    pair("u1");
    const QByteArray answer = peer.head("0042", "u1", 20000);
    // Guards the premise of the test: the answer must be more than the stream can take in one go,
    // or writing the rest later would not be exercised.
    ASSERT_GT(answer.size(), 2 * OutputStream::kCapacity);
    const QList<QByteArray> lines = answer.mid(int(strlen("AOK:HEAD:speakerbox:"))).split('\n');
    // Every line ends in a newline, so the split gives 20000 lines and an empty piece. The last
    // row inserted has i = 19999 and recid 20000, hence the timestamp 1000019999 in front.
    ASSERT_EQ(lines.size(), 20001);
    EXPECT_EQ(lines[0], "20000,1000019999.000000,1000019999.000000");
    EXPECT_EQ(lines[19999], "1,1000000000.000000,1000000000.000000");
    EXPECT_EQ(peer.requ("0042", "u1"), "AOK:REQU:speakerbox:");
}

TEST_F(ControlProtocol, FiveWrongPasscodesWithdrawTheOneOnOffer)
{
    protocol->setPasscode(1234);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(peer.auth(QString::number(1000 + i), "u1", "Desk"), "NOK:AUTH:speakerbox:");
    EXPECT_EQ(peer.auth("1234", "u1", "Desk"), "AOK:AUTH:speakerbox:" + deviceId);
    EXPECT_EQ(screen.withdrawn, 0);
    // The fifth wrong try in total. The successful pairing in between did not set the count back,
    // so this one withdraws the passcode.
    EXPECT_EQ(peer.auth("1", "u2", "Other"), "NOK:AUTH:speakerbox:");
    EXPECT_EQ(screen.withdrawn, 1);
    EXPECT_EQ(protocol->passcode(), 0);
    // Once withdrawn, even the right passcode is refused.
    EXPECT_EQ(peer.auth("1234", "u2", "Other"), "NOK:AUTH:speakerbox:");

    // A new pairing screen offers a new passcode, with five tries of its own.
    protocol->setPasscode(5678);
    // Four wrong tries are again allowed before the right one, which shows that the new passcode
    // started with a fresh count.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(peer.auth("1234", "u2", "Other"), "NOK:AUTH:speakerbox:");
    EXPECT_EQ(peer.auth("5678", "u2", "Other"), "AOK:AUTH:speakerbox:" + deviceId);
    EXPECT_EQ(screen.withdrawn, 1);
    EXPECT_EQ(SyncLibraries::load().size(), 2);
}

TEST_F(ControlProtocol, NoPasscodeReachesTheLog)
{
    protocol->setPasscode(4271);
    EXPECT_EQ(peer.auth("4271", "u1", "Office"), "AOK:AUTH:speakerbox:" + deviceId);
    EXPECT_EQ(peer.head("4271", "u1", 0), "AOK:HEAD:speakerbox:");
    EXPECT_EQ(peer.requ("4271", "u1"), "AOK:REQU:speakerbox:");
    // Requests that run together in one read, and commands that are not quite the three.
    EXPECT_EQ(
        peer.command("HEAD:4271:u1REQU:4271:u1"), "NOK:HEAD:speakerbox:" + deviceId + ":Invalid Passcode");
    // Pairs "u1AUTH" under the name "4271", the second passcode.
    EXPECT_EQ(peer.command("AUTH:4271:u1AUTH:4271:u2:Home"), "AOK:AUTH:speakerbox:" + deviceId);
    // Requests that get no answer are logged too, so their passcodes need masking just the same.
    sendUnanswered("auth:4271:u1:Office");
    sendUnanswered("\xef\xbb\xbfHEAD:4271:u1");
    // In the merged AUTH the second passcode lands in the name field, so the name is logged as
    // **** as well.
    for (const char* line : { "Req: AUTH:****:u1:Office", "Passcode = ****", "Library ID = Office",
             "Req: HEAD:****:u1", "Req: REQU:****:u1", "Req: HEAD:****:u1REQU:****:u1",
             "Req: AUTH:****:u1AUTH:****:u2:Home", "Library ID = ****", "Req: auth:****:u1:Office" })
        EXPECT_TRUE(log.contains(line)) << line;
    // Catches the passcode in any other line, including those not listed above.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("4271")) << line.toStdString();
}

TEST_F(ControlProtocol, ClosingTheScreenClosesTheConnection)
{
    pair("u1");
    // Destroys the protocol while the peer is connected, which must close the connection without
    // raising an alert.
    protocol.reset();
    EXPECT_TRUE(peer.waitForDisconnected());
    EXPECT_TRUE(screen.alerts.isEmpty());
}

// Does without the fixture, whose SetUp() demands a listening server.
TEST(ControlProtocolCreation, AListenerThatCannotStartIsAlertedAndTheRestGoesOn)
{
    TempHome home;
    LogCapture log;
    TestSyncScreen screen;
    PLRecordingsDataModel store;
    SyncControlProtocol protocol(screen, store);
    {
        // Confined to a block so that only start() runs short of descriptors; the checks after it
        // have them back.
        DescriptorsUsedUp exhausted;
        protocol.start();
    }
    // The order shows that advertising is still attempted after creating the server has failed.
    EXPECT_EQ(screen.alerts, (QStringList { "Failed creating server", "Failed advertising server" }));
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith("Failed creating server: TCPServerErrorDomain error 3");
    })) << lines.join('\n').toStdString();
}

} // namespace
