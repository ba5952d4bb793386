/*
 * Tests the encoding of TXT records and the publishing of a service through Avahi. The encoding
 * test needs nothing outside the process, while the publication tests run only where the
 * environment promises the daemons. Those tests publish, run the event loop until the delegate
 * hears a result, and in the name-conflict test browse the network to confirm what others see.
 */
#include "platform/NetService.h"

#include "DnsSdBrowser.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each entry is one length byte followed by "key=value", in the map's key order. "device_id=ab12"
// is 9 + 1 + 4 = 14 bytes, hence \x0e.
TEST(NetService, TheTxtRecordIsTheStandardEncoding)
{
    struct Case {
        const char* name;
        QVariantMap txt;
        QByteArray bytes;
    };
    const QString longest(253, 'v'); // "k=" and 253 characters: 255 bytes
    // Some literals are split after the length byte because a hex escape takes in every hex digit
    // that follows: "\x0ed" would be read as one longer number. The length counts UTF-8 bytes, so
    // "n=é" is 4. An entry of 256 bytes can't be described by one length byte and is left out,
    // while the others remain.
    const Case cases[] = {
        { "empty", {}, {} },
        { "the sync record", { { "device_id", "ab12" }, { "protocol_version", "2" } },
            QByteArray("\x0e"
                       "device_id=ab12"
                       "\x12"
                       "protocol_version=2") },
        { "UTF-8 and an empty value", { { "n", QString::fromUtf8("é") }, { "z", "" } },
            QByteArray("\x04n=\xc3\xa9\x02z=") },
        { "255 bytes fit", { { "k", longest } }, QByteArray(1, char(255)) + "k=" + longest.toLatin1() },
        { "256 do not", { { "a", "1" }, { "k", longest + "v" } },
            QByteArray("\x03"
                       "a=1") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetService::dataFromTXTRecordDictionary(c.txt).toHex().toStdString(),
            c.bytes.toHex().toStdString())
            << c.name;
}

class Outcome : public NetServiceDelegate {
public:
    // Takes the name from the service at the time of the call, so a name changed by a conflict is
    // the one recorded.
    void netServiceDidPublish(NetService* service) override { published.append(service->name()); }
    void didNotPublish(NetService*, const QVariantMap& errorDict) override { errors.append(errorDict); }

    QStringList published;
    QList<QVariantMap> errors;
};

class NetServicePublication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, but TearDown still runs and finds the holder
        // not running.
        if (qEnvironmentVariable("MURMUR_SERVICES") != "1")
            GTEST_SKIP() << "needs the D-Bus and Avahi daemons of scripts/with-services";
        // The process id keeps test runs at the same time on one machine from taking each other's
        // name.
        name = QStringLiteral("murmur test %1::speakerbox").arg(QCoreApplication::applicationPid());
    }

    void TearDown() override
    {
        // Waiting for the exit as well as asking for it keeps the holder's registration from
        // lasting into the next test.
        if (holder.state() != QProcess::NotRunning) {
            holder.terminate();
            holder.waitForFinished();
        }
    }

    static std::function<bool(const ResolvedService&)> named(const QString& name)
    {
        // The name is captured by value, since the predicate outlives the argument it was made
        // from.
        return [name](const ResolvedService& s) { return s.name == name; };
    }

    const QString type = QStringLiteral("_murmurtest._tcp");
    QString name;
    QProcess holder;
};

TEST_F(NetServicePublication, ANameTakenElsewhereGivesAvahisAlternativeWhichTheDelegateHears)
{
    // Another program on this machine holds the name first.
    holder.start("avahi-publish", { "-s", name, type, "4001", "holder=yes" });
    // Also ends when the holder has exited, for example because the name couldn't be registered,
    // so a failure shows at once and not after 15 seconds. The next check tells the two endings
    // apart.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return holder.readAllStandardError().contains("Established")
                || holder.state() == QProcess::NotRunning;
        },
        15000));
    ASSERT_EQ(holder.state(), QProcess::Running);

    Outcome outcome;
    NetService service("local.", type + ".", name, 4002);
    service.setTXTRecordData(NetService::dataFromTXTRecordDictionary({ { "device_id", "ours" } }));
    service.setDelegate(&outcome);
    service.publish();
    EXPECT_TRUE(outcome.published.isEmpty()) << "the outcome comes later, from the event loop";
    // Waits for either outcome, so an error fails the test promptly.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !outcome.published.isEmpty() || !outcome.errors.isEmpty(); }, 15000));
    const QString alternative = name + " #2";
    EXPECT_EQ(outcome.published, QStringList { alternative });
    EXPECT_EQ(service.name(), alternative);

    const auto ours = DnsSdBrowser::find(type, named(alternative));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->port, 4002);
    EXPECT_EQ(ours->txt, (QMap<QString, QString> { { "device_id", "ours" } }));
    const auto theirs = DnsSdBrowser::find(type, named(name));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->port, 4001);

    // Withdrawing our service must remove the "#2" entry only; the holder's entry under the plain
    // name has to survive.
    service.stop();
    EXPECT_TRUE(DnsSdBrowser::waitUntilGone(type, named(alternative)));
    EXPECT_TRUE(DnsSdBrowser::find(type, named(name)));
    EXPECT_TRUE(outcome.errors.isEmpty());
}

TEST_F(NetServicePublication, AnInvalidNameIsReportedThroughTheDelegate)
{
    Outcome outcome;
    // It is the service type that is malformed here; the service name is an ordinary one.
    NetService service("local.", "not a type", name, 4003);
    service.setDelegate(&outcome);
    service.publish();
    EXPECT_TRUE(outcome.errors.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome.errors.isEmpty(); }, 15000));
    EXPECT_EQ(outcome.errors.size(), 1);
    EXPECT_EQ(outcome.errors[0].value("NetServicesErrorDomain"), "Avahi");
    // Avahi's error codes are negative, so a zero would mean that no real error was passed on.
    EXPECT_LT(outcome.errors[0].value("NetServicesErrorCode").toInt(), 0);
    EXPECT_FALSE(outcome.errors[0].value("NetServicesErrorMessage").toString().isEmpty());
    EXPECT_TRUE(outcome.published.isEmpty());
}

} // namespace
