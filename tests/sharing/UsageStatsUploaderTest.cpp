/*
 * Drives real uploads against a peer in the same process and checks what goes over the wire and
 * what becomes of the stored launch and close times. In the fixture, storeLog() fills the
 * defaults, run() takes one upload through to its finished signal, and reloaded() shows what
 * reached the file. Peer and uploader share the main thread, so an exchange moves on only while a
 * test waits in the event loop. The last two tests need no network: they check the text built from
 * a log and how entries are added and removed.
 */
#include "sharing/UsageStatsUploader.h"

#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "sharing/LaunchCloseLog.h"

#include "ServicePeer.h"
#include "TempHome.h"
#include "TestCertificates.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

// Has the same keys and date values as an entry that LaunchCloseLog::appendEntry() stores, so the
// lists built here can be compared with stored ones directly.
QVariantMap entry(qint64 launchMs, qint64 closeMs)
{
    return {{"launch", at(launchMs)}, {"close", at(closeMs)}};
}

// Two of the times have a fraction of a second, so a text cut to whole seconds would be noticed:
// 1700000100500 ms must come out as 1700000100.500000.
const QVariantList kLog = {entry(1700000000000, 1700000100500), entry(1700000200250, 1700000300000)};

class UsageStatsUploaderTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
    // listening peer.
    void SetUp() override { ASSERT_TRUE(peer.listen()); }

    // Asks for the shared instance on each call instead of keeping a reference, because reloaded()
    // resets it in the middle of a test.
    UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

    void storeLog(const QVariantList& log)
    {
        defaults().setObject(log, "launchCloseArray");
        defaults().synchronize();
    }

    // Runs one upload to its end; the peer answers on this (the main) thread meanwhile.
    void run(UsageStatsUploader& uploader)
    {
        // The spy has to exist before start(), or an early signal would go uncounted.
        QSignalSpy finished(&uploader, &UsageStatsUploader::finished);
        // One second of slack lets a stored time that lost its fraction pass: a start at 5.7 s
        // gives a bound of 4.7 s, and a stored 5 s is still later.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        uploader.start();
        // wait() needs the signal to arrive while it runs, so an uploader that emitted finished
        // inside start() would fail here. A failed ASSERT leaves only run(); the calling test goes
        // on to its own checks.
        ASSERT_TRUE(finished.wait(30000));
        const QDateTime stored = defaults().objectForKey("lastLaunchTime").toDateTime();
        EXPECT_GE(stored, before);
        EXPECT_LE(stored, QDateTime::currentDateTime());
    }

    // What the file holds, read afresh.
    QVariantMap reloaded()
    {
        UserDefaults::resetStandardUserDefaults();
        return defaults().dictionaryRepresentation();
    }

    // GoogleTest builds a new fixture for each test, so home and peer start afresh there, while
    // the cases looped over inside one test share them.
    TempHome home;
    ServicePeer peer;
};

} // namespace

TEST_F(UsageStatsUploaderTest, WithoutALogSendsNothingButStoresTheLaunchTime)
{
    UsageStatsUploader uploader(peer.url());
    run(uploader);
    EXPECT_TRUE(peer.requests().isEmpty());
    // The type is checked after rereading, so the time must come back from the file as a date and
    // not as text.
    EXPECT_EQ(reloaded().value("lastLaunchTime").typeId(), QMetaType::QDateTime);
}

TEST_F(UsageStatsUploaderTest, SendsTheLogByteForByteAndClearsItOnOK)
{
    storeLog(kLog);
    UsageStatsUploader uploader(peer.url());
    run(uploader);

    ASSERT_EQ(peer.requests().size(), 1);
    const RecordedRequest r = peer.requests().first();
    // The device identifier differs between machines and is therefore spliced in, while the rest
    // is literal. In the usage text a comma follows each entry, the last one included.
    const QByteArray expected = "--0194784892923abc\r\n"
                                "Content-Disposition: form-data; name=\"function\"\r\n\r\nlog_usage_info"
                                "\r\n--0194784892923abc\r\n"
                                "Content-Disposition: form-data; name=\"unique_id\"\r\n\r\n"
        + Device::uniqueIdentifier().toUtf8()
        + "\r\n--0194784892923abc\r\n"
          "Content-Disposition: form-data; name=\"usage_info\"\r\n\r\n"
          "1700000000.000000 1700000100.500000,1700000200.250000 1700000300.000000,"
          "\r\n--0194784892923abc\r\n";
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/v1/");
    // Comparing the whole list of values also fails when the header is sent twice.
    EXPECT_EQ(r.headerValues("Content-Type"),
              QList<QByteArray>{"multipart/form-data, boundary=0194784892923abc"});
    EXPECT_EQ(r.headerValues("Content-Length"), QList<QByteArray>{QByteArray::number(expected.size())});
    EXPECT_EQ(r.body, expected);

    // Memory is checked before the file, because reloaded() discards the instance that this line
    // looks at.
    EXPECT_FALSE(defaults().objectForKey("launchCloseArray").isValid());
    EXPECT_FALSE(reloaded().contains("launchCloseArray"));
}

TEST_F(UsageStatsUploaderTest, AnythingButABodyOfExactlyOKKeepsTheLog)
{
    const QUrl nobody = peer.unreachableUrl();

    // An empty endpoint stands for the fixture's peer, so just the refused connection has to name
    // another address.
    struct Case
    {
        const char* name;
        PeerAnswer answer;
        bool cleared;
        QUrl endpoint = {};
        int timeoutMs = 30000;
    };
    // The silent peer gets a 300 ms timeout to keep the test short. The endless body keeps the
    // long one, yet the upload must still finish within the 30 s that run() waits. For the refused
    // connection the peer's answer is set to OK, which must have no effect since the peer is not
    // asked.
    const Case cases[] = {
        {"OK and a line break", PeerAnswer::text("OK\n"), false},
        {"lower case", PeerAnswer::text("ok"), false},
        {"leading blank", PeerAnswer::text(" OK"), false},
        {"OK inside a page", PeerAnswer::text("<html>OK</html>"), false},
        {"empty", PeerAnswer::text(""), false},
        {"refused with status 500", PeerAnswer::text("NO", "text/html", 500), false},
        {"not HTTP at all", PeerAnswer::raw("OK"), false},
        {"never answers", PeerAnswer::silent(), false, {}, 300},
        {"body without end", PeerAnswer::endless(), false},
        {"connection refused", PeerAnswer::text("OK"), false, nobody},
        // Only the body decides, whatever the status says.
        {"OK with status 500", PeerAnswer::text("OK", "text/plain", 500), true},
        {"OK with status 400", PeerAnswer::text("OK", "text/plain", 400), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored anew for each case, since a case that clears the log would leave the next one
        // nothing to send.
        storeLog(kLog);
        peer.setAnswer(c.answer);
        UsageStatsUploader uploader(c.endpoint.isEmpty() ? peer.url() : c.endpoint);
        uploader.setTransferTimeout(c.timeoutMs);
        run(uploader);
        if (c.cleared)
            EXPECT_FALSE(defaults().objectForKey("launchCloseArray").isValid());
        else
            EXPECT_EQ(defaults().arrayForKey("launchCloseArray"), kLog);
    }
}

TEST_F(UsageStatsUploaderTest, AnEntryAppendedDuringTheExchangeSurvivesTheClearing)
{
    storeLog(kLog);
    const QDateTime close = at(1700000500000);
    // Runs when the peer has the request but the uploader has no answer yet, so the new entry is
    // not part of what was sent.
    QObject::connect(&peer, &ServicePeer::requestReceived, &peer, [&] {
        LaunchCloseLog::appendEntry(defaults(), close); // the exit handler, while the upload waits
        defaults().synchronize();
    });
    UsageStatsUploader uploader(peer.url());
    run(uploader);
    // Three entries are stored by now and two of them were sent. Clearing the whole key would lose
    // the third, so the uploader has to remove just the entries it sent.
    const QVariantList remaining = defaults().arrayForKey("launchCloseArray");
    ASSERT_EQ(remaining.size(), 1);
    EXPECT_EQ(remaining[0].toMap().value("close").toDateTime(), close);
    EXPECT_EQ(reloaded().value("launchCloseArray").toList().size(), 1);
}

TEST_F(UsageStatsUploaderTest, StopEndsAnExchangeThatWouldOtherwiseLastAndKeepsTheLog)
{
    storeLog(kLog);
    peer.setAnswer(PeerAnswer::silent());
    UsageStatsUploader uploader(peer.url());
    // In milliseconds this is 86400000, which still fits a 32-bit int.
    uploader.setTransferTimeout(24 * 3600 * 1000); // beyond the test's own time limit
    uploader.start();
    // Waits until the request has arrived, so that stop() interrupts a running exchange and not
    // one that has yet to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.requests().isEmpty(); }, 30000));
    uploader.stop();
    EXPECT_EQ(defaults().arrayForKey("launchCloseArray"), kLog);
}

TEST_F(UsageStatsUploaderTest, OverHttpsOnlyAVerifiedServiceIsTold)
{
    TestCertificates certificates;
    ASSERT_TRUE(certificates.isValid()) << certificates.error().toStdString();
    // Lives through both passes, so the authority is installed for the self-signed certificate too
    // and the certificate alone makes the difference.
    const TestCertificates::TrustedAuthority trust(certificates);
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "signed by a trusted authority" : "self-signed");
        storeLog(kLog);
        ServicePeer tlsPeer;
        ASSERT_TRUE(tlsPeer.listenTls(trusted ? certificates.signedForLoopback()
                                              : certificates.selfSigned()));
        UsageStatsUploader uploader(tlsPeer.url());
        // A refused certificate still has to end in finished with the launch time stored, as run()
        // checks both.
        run(uploader);
        EXPECT_EQ(tlsPeer.requests().size(), trusted ? 1 : 0);
        EXPECT_EQ(defaults().objectForKey("launchCloseArray").isValid(), !trusted);
    }
}

TEST(LaunchCloseLog, UsageTextHasFourNumbersPerTwoEntriesAndSkipsIncompleteOnes)
{
    struct Case
    {
        const char* name;
        QVariantList entries;
        QString text;
    };
    // An entry lacking either date is left out as a whole; writing its one number would shift the
    // pairs of launch and close that follow.
    const Case cases[] = {
        {"two entries", kLog, "1700000000.000000 1700000100.500000,1700000200.250000 1700000300.000000,"},
        {"none", {}, ""},
        {"one without launch time",
         {QVariantMap{{"close", at(1700000100000)}}, entry(1700000200000, 1700000300000)},
         "1700000200.000000 1700000300.000000,"},
        {"not a dictionary, or dates of the wrong type",
         {QString("junk"), QVariantMap{{"launch", "yesterday"}, {"close", at(1700000100000)}}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LaunchCloseLog::usageText(c.entries), c.text);
    }
}

TEST(LaunchCloseLog, AppendsAfterTheEarlierEntriesWithTheLastLaunchTime)
{
    TempHome home;
    UserDefaults& d = UserDefaults::standardUserDefaults();
    LaunchCloseLog::appendEntry(d, at(1700000000000));
    EXPECT_EQ(d.arrayForKey("launchCloseArray"), (QVariantList{QVariantMap{{"close", at(1700000000000)}}}))
        << "no run start known: the entry has no launch time";

    // Replaces the array, so the entry without a launch time from the first step is gone.
    d.setObject(kLog, "launchCloseArray");
    LaunchCloseLog::setLastLaunchTime(d, at(1700000400000));
    LaunchCloseLog::appendEntry(d, at(1700000500000));
    EXPECT_EQ(d.arrayForKey("launchCloseArray"), kLog + QVariantList{entry(1700000400000, 1700000500000)});

    // Removes the listed entries and leaves the later one. Once the last entry goes, the key
    // itself goes too, as the final check shows.
    LaunchCloseLog::removeEntries(d, kLog);
    EXPECT_EQ(d.arrayForKey("launchCloseArray"), QVariantList{entry(1700000400000, 1700000500000)});
    LaunchCloseLog::removeEntries(d, {entry(1700000400000, 1700000500000)});
    EXPECT_FALSE(d.objectForKey("launchCloseArray").isValid());
}
