/*
 * Drives the model against a local HTTP or TLS peer and checks both ends of each exchange: the
 * bytes the peer received and the notification posted for the outcome. The fixture writes a small
 * recording, observes "send_recording" and collects what arrives. A test sets the peer's answer
 * first, sends, and then runs the event loop until the outcome is in. A notification with user
 * info means a recognised reply, and one without means failure.
 */
#include "sharing/BackendModel.h"

#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "sharing/EmailFormChecks.h"

#include "LogCapture.h"
#include "ServicePeer.h"
#include "TempHome.h"
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds NUL bytes, line breaks and the form's own delimiter text, so a body built through C
// strings or altered on the way would not match. The literal is split after \x10 because the A
// that follows is a hex digit and would join the escape.
const char kRawAudio[] = "FORM\x00\x00\x00\x10" "AIFCima4\r\n--0194784892923abc--\r\n\x00\xff";
// The length is given because the data holds NULs; the 1 taken off is the literal's terminator.
const QByteArray kAudio(kRawAudio, sizeof kRawAudio - 1);

// One part without its closing line break, which expectedBody() adds when it joins the parts.
QByteArray field(const QByteArray& name, const QByteArray& value)
{
    return "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value;
}

// Parts A and B give delimiter, A, line break, delimiter, B, line break, delimiter. The last
// delimiter is the same line as the others, without the closing "--" that multipart bodies usually
// carry.
QByteArray expectedBody(const QList<QByteArray>& parts)
{
    const QByteArray delimiter = "--0194784892923abc\r\n";
    return delimiter + parts.join("\r\n" + delimiter) + "\r\n" + delimiter;
}

// Each test gets its own home, peer and empty notification list, so counts start at zero in every
// test but add up over the cases within one.
class BackendModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.listen());
        home.createLayout();
        recording = Paths::recordingPath(7);
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kAudio);
        // The notification is stored before the hook runs, so it is on record even when the hook
        // deletes the model that posted it.
        auto observe = [this](const Notification& n) {
            notifications.append(n);
            if (onNotification)
                onNotification();
        };
        NotificationCenter::defaultCenter().addObserver(this, "send_recording", observe);
    }
    // The observer holds this, so it has to be gone before the fixture is destroyed.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }

    void send(BackendModel& model)
    {
        model.sendEmailTo("ann@example.org, ", "Memo", "me@example.org", recording, "List");
    }

    // Waits for the first notification, then runs the event loop a little longer so that a second
    // one would show.
    bool waitForOutcome()
    {
        // Longer than the 20 s transfer timeout that the reply cases use by default, so a timeout
        // still shows up as an outcome.
        const bool arrived = QTest::qWaitFor([this] { return !notifications.isEmpty(); }, 30000);
        QTest::qWait(100);
        return arrived;
    }

    TempHome home;
    LogCapture log;
    ServicePeer peer;
    QString recording;
    QList<Notification> notifications;
    // Empty unless a test sets it; it runs inside the delivery of the notification.
    std::function<void()> onNotification;
};

} // namespace

// Compares the whole request with a body built by hand, once for each overload of sendEmailTo().
TEST_F(BackendModelTest, SendsEachFormByteForByteAndPostsTheReplyOnce)
{
    const QByteArray id = Device::uniqueIdentifier().toUtf8();
    const QByteArray recordingPart
        = "Content-Disposition: form-data; name=\"recording\"; filename=\"attachment.aif\"\r\n"
          "Content-Type: audio/x-aiff\r\n\r\n"
        + kAudio;
    // The trailing comma and space belong to the value and have to reach the service unchanged.
    const QByteArray recipients = "ann@example.org, bob@example.org, ";
    struct Case
    {
        const char* name;
        bool withSender;
        QByteArray body;
    };
    // The title part comes before the subject part, although the call takes the subject first.
    // Without a sender the part is left out altogether, not sent empty.
    const Case cases[] = {
        {"with sender", true,
         expectedBody({field("function", "send_recording"), field("unique_id", id),
                       field("recipients", recipients), field("sender", "me@example.org"),
                       field("title", "Caf\xc3\xa9 list"), field("subject", "Voice memo"), recordingPart})},
        {"without sender", false,
         expectedBody({field("function", "send_recording"), field("unique_id", id),
                       field("recipients", recipients), field("title", "Caf\xc3\xa9 list"),
                       field("subject", "Voice memo"), recordingPart})},
    };
    peer.setAnswer(PeerAnswer::plistReply("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer keeps the requests of earlier cases, so the test looks at how far the count
        // grew.
        const qsizetype before = peer.requests().size();
        notifications.clear();
        BackendModel model(peer.url());
        const QString title = QString::fromUtf8("Caf\xc3\xa9 list");
        if (c.withSender)
            model.sendEmailTo(recipients, "Voice memo", "me@example.org", recording, title);
        else
            model.sendEmailTo(recipients, "Voice memo", recording, title);
        EXPECT_TRUE(notifications.isEmpty()) << "the outcome comes from the event loop";
        ASSERT_TRUE(waitForOutcome());

        ASSERT_EQ(peer.requests().size(), before + 1);
        const RecordedRequest r = peer.requests().last();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/v1/");
        EXPECT_EQ(r.headerValues("Content-Type"),
                  QList<QByteArray>{"multipart/form-data, boundary=0194784892923abc"});
        // Comparing the whole list of values also proves that the header was sent exactly once.
        EXPECT_EQ(r.headerValues("Content-Length"), QList<QByteArray>{QByteArray::number(c.body.size())});
        EXPECT_EQ(r.body, c.body);

        ASSERT_EQ(notifications.size(), 1);
        EXPECT_EQ(notifications[0].object, &model);
        ASSERT_TRUE(notifications[0].hasUserInfo);
        EXPECT_EQ(notifications[0].userInfo.value("api_call").toString(), "send_recording");
        EXPECT_EQ(notifications[0].userInfo.value("status").toMap().value("authenticated").toString(), "1");
    }
}

// A title from a syncing computer, or a pasted address or subject, with line breaks: a part of
// its own for the service's form parser, or a header in the mail it composes. Each goes on one line.
TEST_F(BackendModelTest, LineBreaksInAFieldCannotStartAnotherPartOrHeader)
{
    const QByteArray injected
        = "\r\n--0194784892923abc\r\nContent-Disposition: form-data; name=\"recipients\"\r\n\r\n"
          "all@list.example";
    // Each CR LF pair becomes one space, so the blank line in the middle, two pairs, leaves two.
    // The delimiter text may stay in the value because it no longer starts a line.
    const QByteArray flattened = " --0194784892923abc Content-Disposition: form-data; name=\"recipients\"  "
                                 "all@list.example";
    peer.setAnswer(PeerAnswer::plistReply("1"));
    BackendModel model(peer.url());
    model.sendEmailTo(QString::fromUtf8("ann@example.org, " + injected),
        QString::fromUtf8("Memo\nBcc: all@list.example"),
        QString::fromUtf8("me@example.org\rCc: all@list.example"), recording,
        QString::fromUtf8("List" + injected));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(peer.requests().size(), 1);
    // The subject holds a lone LF and the sender a lone CR, and each of those becomes one space as
    // well.
    EXPECT_EQ(peer.requests().constFirst().body,
        expectedBody(
            { field("function", "send_recording"), field("unique_id", Device::uniqueIdentifier().toUtf8()),
                field("recipients", "ann@example.org, " + flattened),
                field("sender", "me@example.org Cc: all@list.example"), field("title", "List" + flattened),
                field("subject", "Memo Bcc: all@list.example"),
                "Content-Disposition: form-data; name=\"recording\"; filename=\"attachment.aif\"\r\n"
                "Content-Type: audio/x-aiff\r\n\r\n"
                    + kAudio }));
}

// A reply counts as recognised when status, media type, property list and the name of the call all
// fit; each failing case breaks the exchange at one point.
TEST_F(BackendModelTest, JudgesEveryKindOfReply)
{
    PeerAnswer challenge = PeerAnswer::text("", "text/html", 401);
    challenge.headers.emplaceBack("WWW-Authenticate", "Basic realm=\"service\"");
    PeerAnswer plistAsXml = PeerAnswer::plistReply("1");
    // Assigning replaces the whole header list, so this content type is the only one, whereas the
    // challenge above adds a header to those it has.
    plistAsXml.headers = {{"Content-Type", "application/xml"}};
    PeerAnswer plistWithCharset = PeerAnswer::plistReply("1");
    plistWithCharset.headers = {{"Content-Type", "Text/HTML; charset=utf-8"}};
    PeerAnswer plistStatus500 = PeerAnswer::plistReply("1");
    plistStatus500.status = 500;

    struct Case
    {
        const char* name;
        PeerAnswer answer;
        const char* authenticated; // nullptr: the failure notification
        int timeoutMs = 20000;
        // Whether the case has to leave something in the log.
        bool logged = false;
    };
    // A "0" still arrives with user info, so the model passes the service's verdict on without
    // judging it. The silent peer gets a timeout of 300 ms to keep the test short. The endless
    // body keeps the full 20 s and has to be logged.
    const Case cases[] = {
        {"accepted", PeerAnswer::plistReply("1"), "1"},
        {"refused by the service, still a recognised reply", PeerAnswer::plistReply("0"), "0"},
        {"media type parameters and case ignored", plistWithCharset, "1"},
        {"another call answered", PeerAnswer::plistReply("1", "log_usage_info"), nullptr},
        {"not text/html", plistAsXml, nullptr},
        {"status 500", plistStatus500, nullptr},
        {"authentication asked, none offered", challenge, nullptr},
        {"not a property list", PeerAnswer::text("<html>Service unavailable</html>"), nullptr, 20000, true},
        {"empty body", PeerAnswer::text(""), nullptr, 20000, true},
        {"not HTTP at all", PeerAnswer::raw("\x01\x02garbage\r\n\r\n"), nullptr},
        {"never answers", PeerAnswer::silent(), nullptr, 300},
        {"body without end", PeerAnswer::endless(), nullptr, 20000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.setAnswer(c.answer);
        notifications.clear();
        log.clear();
        BackendModel model(peer.url());
        model.setTransferTimeout(c.timeoutMs);
        send(model);
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(notifications.size(), 1);
        EXPECT_EQ(notifications[0].object, &model);
        if (c.authenticated) {
            ASSERT_TRUE(notifications[0].hasUserInfo);
            EXPECT_EQ(notifications[0].userInfo.value("status").toMap().value("authenticated").toString(),
                      c.authenticated);
        } else {
            EXPECT_FALSE(notifications[0].hasUserInfo);
        }
        // Only the presence of log lines is compared, not their number or wording.
        EXPECT_EQ(!log.lines().isEmpty(), c.logged) << log.lines().join('|').toStdString();
    }
}

// The target would answer with a good reply, so following the redirect would show twice: as user
// info and as a second request. Status 307 matters most, since a client that follows it repeats
// the POST with the recording in it.
TEST_F(BackendModelTest, RefusesARedirectAndSendsNothingToItsTarget)
{
    for (int status : {301, 302, 307}) {
        SCOPED_TRACE(status);
        peer.setAnswer("/v1/", PeerAnswer::redirect(peer.url("/elsewhere/").toEncoded(), status));
        peer.setAnswer("/elsewhere/", PeerAnswer::plistReply("1"));
        const qsizetype before = peer.requests().size();
        notifications.clear();
        BackendModel model(peer.url());
        send(model);
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(notifications.size(), 1);
        EXPECT_FALSE(notifications[0].hasUserInfo);
        ASSERT_EQ(peer.requests().size(), before + 1);
        EXPECT_EQ(peer.requests().last().target, "/v1/");
    }
}

TEST_F(BackendModelTest, FailsWithoutARequestWhenTheServiceOrTheFileIsMissing)
{
    const QUrl nobody = peer.unreachableUrl();

    struct Case
    {
        const char* name;
        QUrl endpoint;
        QString file;
        bool logged;
    };
    // The two file cases use the working peer, so the empty request list at the end proves that
    // the file is checked before anything is sent.
    const Case cases[] = {
        {"connection refused", nobody, recording, false},
        {"missing recording", peer.url(), Paths::recordingPath(99), true},
        {"recording path is a folder", peer.url(), Paths::recordingsDirectory(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifications.clear();
        log.clear();
        BackendModel model(c.endpoint);
        model.sendEmailTo("ann@example.org", "Memo", "me@example.org", c.file, "List");
        // Even a failure that could be known at once is not posted from within the call, so a
        // caller need not expect its observer to run during sendEmailTo().
        EXPECT_TRUE(notifications.isEmpty());
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(notifications.size(), 1);
        EXPECT_EQ(notifications[0].object, &model);
        EXPECT_FALSE(notifications[0].hasUserInfo);
        EXPECT_EQ(log.lines().size(), c.logged ? 1 : 0);
    }
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(BackendModelTest, ASecondSendWhileOneIsInFlightFailsAloneAndTheFirstGoesOn)
{
    BackendModel model(peer.url());
    peer.setAnswer(PeerAnswer::plistReply("1"));
    // Sending from the peer's signal makes sure that the first request has arrived and is still
    // unanswered. The single-shot connection keeps a further request from starting another send.
    QObject::connect(
        &peer, &ServicePeer::requestReceived, &peer, [&] { send(model); }, Qt::SingleShotConnection);
    send(model);
    ASSERT_TRUE(QTest::qWaitFor([this] { return notifications.size() == 2; }, 30000));
    // The refusal of the second send comes first, and the first send's success follows. One
    // request at the peer shows that the refused send never reached it.
    EXPECT_FALSE(notifications[0].hasUserInfo);
    EXPECT_TRUE(notifications[1].hasUserInfo);
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST_F(BackendModelTest, ReleasingTheModelDuringTheExchangeOrInItsObserverIsSafe)
{
    peer.setAnswer(PeerAnswer::silent());
    auto* model = new BackendModel(peer.url());
    send(*model);
    // The request has to be at the peer before the delete; otherwise the test would release a
    // model that has not begun its exchange.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !peer.requests().isEmpty(); }, 30000));
    delete model;
    // Gives a late notification from the deleted model time to show.
    QTest::qWait(100);
    EXPECT_TRUE(notifications.isEmpty());

    // As the e-mail screen does: it closes, releasing the model, when told the outcome.
    peer.setAnswer(PeerAnswer::plistReply("1"));
    model = new BackendModel(peer.url());
    // The model is deleted while its notification is still being delivered, so nothing that runs
    // after the post may use its members.
    onNotification = [&] {
        delete model;
        model = nullptr;
    };
    send(*model);
    ASSERT_TRUE(waitForOutcome());
    // The list was not cleared after the first half, so this count covers both models.
    EXPECT_EQ(notifications.size(), 1);
    EXPECT_EQ(model, nullptr);
}

// The cases differ only in the certificate that the server presents.
TEST_F(BackendModelTest, HttpsWorksOnlyWithAVerifiedCertificate)
{
    TestCertificates certificates;
    ASSERT_TRUE(certificates.isValid()) << certificates.error().toStdString();
    const TestCertificates::TrustedAuthority trust(certificates);

    struct Case
    {
        const char* name;
        QSslConfiguration server;
        bool accepted;
    };
    const Case cases[] = {
        {"signed by a trusted authority for this address", certificates.signedForLoopback(), true},
        {"self-signed", certificates.selfSigned(), false},
        {"trusted authority, another name", certificates.signedForOtherName(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A peer for each case, so its request count starts at zero.
        ServicePeer tlsPeer;
        ASSERT_TRUE(tlsPeer.listenTls(c.server));
        tlsPeer.setAnswer(PeerAnswer::plistReply("1"));
        notifications.clear();
        BackendModel model(tlsPeer.url());
        send(model);
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(notifications.size(), 1);
        EXPECT_EQ(notifications[0].hasUserInfo, c.accepted);
        // With a refused certificate the handshake fails before any HTTP is sent, so neither the
        // addresses nor the recording leave the client.
        EXPECT_EQ(tlsPeer.requests().size(), c.accepted ? 1 : 0);
    }
}

// A binary reply whose "authenticated" is "1", a NUL and more, in UTF-16. Reading it aborted the
// process (the property-list library's copying getter asserts on a NUL); it is read whole, so it
// is not the "1" of a sent recording.
TEST(BackendModelReply, AStringHoldingANulIsReadWholeAndIsNotTheOneOfASentRecording)
{
    const QByteArray body = QByteArray::fromHex(
        "62706c6973743030d201020304586170695f63616c6c567374617475735e73656e645f7265636f7264696e67d10506"
        "5d61757468656e7469636174656467003100000020006d00f600720065080d161d2c2f3d000000000000010100000000"
        "000000070000000000000000000000000000004c");
    const std::optional<QVariantMap> reply = BackendModel::replyFromBody(body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("status").toMap().value("authenticated").toString(),
        QString::fromUtf8("1\0 m\u00f6re", 8));
    // The last value marks the user info as present, so the answer does not come from a
    // notification that lacks it.
    EXPECT_FALSE(EmailFormChecks::isSent({ kSendRecordingNotification, nullptr, *reply, true }));
}
