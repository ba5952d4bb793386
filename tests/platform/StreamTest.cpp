/*
 * Exercises the input and output streams that share one accepted TCP socket, using a real loopback
 * connection. The fixture is the delegate of both streams: it logs each event with its side and
 * then runs a hook that a test may install. Sockets and streams make progress only while the event
 * loop runs, so tests act, wait for a condition, and then compare the log, the bytes and the
 * stream states.
 */
#include "platform/InputStream.h"
#include "platform/OutputStream.h"
#include "platform/SocketStreamPair.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A stream pair on the accepting side of a real loopback connection, with `client` the other end.
class StreamTest : public ::testing::Test, public StreamDelegate {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
        client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return listener.hasPendingConnections(); }));
        // The accepted socket goes to the stream pair, and from here on the test touches only the
        // client end.
        std::tie(input, output) = SocketStreamPair::createPairWithSocket(listener.nextPendingConnection());
        // Collects what the output stream sends; it reads only when the event loop runs.
        QObject::connect(&client, &QTcpSocket::readyRead, &client, [&] { received += client.readAll(); });
    }

    // Delegates are set before opening so that the first events aren't missed. The input is opened
    // first, which is why "in:1" precedes "out:1" in the log.
    void openBoth()
    {
        input->setDelegate(this);
        output->setDelegate(this);
        input->open();
        output->open();
    }

    void handleEvent(Stream* stream, StreamEvent event) override
    {
        // Logged before the hook runs, because the hook may release the streams and the comparison
        // with input would then no longer name the right side.
        events.append({ stream == input.get() ? "in" : "out", int(event) });
        if (onEvent)
            onEvent(stream, event);
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& [side, event] : events)
            names.append(side + ":" + QString::number(event));
        return names;
    }

    QTcpServer listener;
    QTcpSocket client;
    QByteArray received;
    std::shared_ptr<InputStream> input;
    std::shared_ptr<OutputStream> output;
    QList<std::pair<QString, int>> events;
    // Hooks often refer to a test's local variables, so they must not be called once the test body
    // has returned.
    std::function<void(Stream*, StreamEvent)> onEvent;
};

TEST_F(StreamTest, EventsFollowTheConnectionAndBytesComeInPieces)
{
    EXPECT_EQ(input->streamStatus(), StreamStatus::NotOpen);
    QByteArray read;
    onEvent = [&](Stream* stream, StreamEvent event) {
        if (event != StreamEvent::HasBytesAvailable)
            return;
        // Smaller than the data on purpose: 25 bytes need reads of 10, 10 and 5, and unread bytes
        // must bring another event after each read.
        char buffer[10];
        const qint64 n = static_cast<InputStream*>(stream)->read(buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        read += QByteArray(buffer, n) + "|";
    };
    // Bytes that arrive before open() wait for it.
    client.write("0123456789abcdefghijKLMNO");
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    openBoth();
    EXPECT_EQ(input->streamStatus(), StreamStatus::Open);
    // 25 bytes and three "|" separators make 28.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.size() == 28; }));
    EXPECT_EQ(read, "0123456789|abcdefghij|KLMNO|");

    // What comes with the close is read before the end.
    client.write("last");
    client.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return eventNames().contains("out:16"); }));
    QCoreApplication::processEvents(); // anything else would already be posted
    EXPECT_EQ(read, "0123456789|abcdefghij|KLMNO|last|");
    // The three pieces and "last" give four "in:2" events, and the input's end, "in:16", comes
    // only after the last read. Nothing is written, so "out:4" appears once.
    const QStringList expected { "in:1", "out:1", "out:4", "in:2", "in:2", "in:2", "in:2", "in:16",
        "out:16" };
    EXPECT_EQ(eventNames(), expected);
    EXPECT_EQ(input->streamStatus(), StreamStatus::AtEnd);
    EXPECT_EQ(output->streamStatus(), StreamStatus::AtEnd);
    EXPECT_EQ(output->write("x", 1), -1);
}

// No hook is installed here, so nothing reads during the events and the bytes stay in the stream.
TEST_F(StreamTest, BytesLeftUnreadAreReportedAgainOnlyWhenMoreArrive)
{
    openBoth();
    const auto bytesEvents = [&] { return eventNames().count("in:2"); };
    client.write("abc");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesEvents() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bytesEvents(), 1) << "a handler that reads nothing is not called again and again";
    client.write("def");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesEvents() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bytesEvents(), 2);
    char buffer[16];
    // The read fills the buffer while the arguments are evaluated, before QByteArray copies from
    // it. Both writes come back joined, so the unread "abc" was kept.
    EXPECT_EQ(QByteArray(buffer, int(input->read(buffer, sizeof buffer))), "abcdef");
}

TEST_F(StreamTest, AWriteTakesWhatFitsAndSpaceFollowsOnceTheBufferDrains)
{
    QByteArray payload(3 * OutputStream::kCapacity + 12345, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7 + i / 1000);
    qsizetype sent = 0;
    int partialWrites = 0;
    onEvent = [&](Stream* stream, StreamEvent event) {
        if (stream != output.get() || event != StreamEvent::HasSpaceAvailable)
            return;
        // Writes until the stream is full and then returns; the next space event, after the buffer
        // has drained, resumes at `sent`.
        while (sent < payload.size() && output->hasSpaceAvailable()) {
            const qint64 n = output->write(payload.constData() + sent, payload.size() - sent);
            ASSERT_GT(n, 0);
            EXPECT_LE(n, OutputStream::kCapacity);
            // Counts writes that took less than what was left, so it must come before `sent` moves
            // on.
            partialWrites += n < payload.size() - sent;
            sent += n;
        }
    };
    openBoth();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == payload.size(); }, 10000));
    EXPECT_TRUE(received == payload);
    // A write takes at most kCapacity, so after three of them at least 12345 bytes remain, and
    // each of those three was partial.
    EXPECT_GE(partialWrites, 3);
}

TEST_F(StreamTest, TheConnectionClosesWhenBothStreamsAreGone)
{
    openBoth();
    // Releasing one stream must not close the socket that the other still uses.
    input.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return output->hasSpaceAvailable(); }));
    // The output alone keeps the connection.
    EXPECT_EQ(output->write("still here", 10), 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received == "still here"; }));
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
    output.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(StreamTest, AHandlerMayReleaseBothStreamsAndAClosedStreamHearsNothing)
{
    // Destroys the streams while one of them is still delivering this event, so the stream must
    // not touch itself after the delegate returns.
    onEvent = [&](Stream*, StreamEvent event) {
        if (event == StreamEvent::HasBytesAvailable) {
            input.reset();
            output.reset();
        }
    };
    openBoth();
    client.write("bye");
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(input);

    // A second connection whose input is closed: its output's end, which follows the bytes and
    // the close, is all that comes.
    onEvent = nullptr;
    // The old hook had to go first, or it would release the new pair too.
    events.clear();
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.hasPendingConnections(); }));
    std::tie(input, output) = SocketStreamPair::createPairWithSocket(listener.nextPendingConnection());
    openBoth();
    // Lets the three opening events pass, so that what follows the close can be checked alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 3; }));
    events.clear();
    input->close();
    other.write("ignored");
    other.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(eventNames(), QStringList { "out:16" });
    EXPECT_EQ(input->streamStatus(), StreamStatus::Closed);
    // A closed stream answers -1 even to a request for no bytes, and not 0.
    EXPECT_EQ(input->read(nullptr, 0), -1);
}

} // namespace
