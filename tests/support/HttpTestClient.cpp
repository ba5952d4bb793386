/*
 * Talks to an HTTP server living in the test's own thread, either over a raw socket or through the
 * curl program. Both functions wait with QTest::qWaitFor, which keeps processing events, so the
 * server's handlers run between two checks of the condition. A step that fails is recorded with
 * ADD_FAILURE and the caller still gets a return value, so a test goes on to its own checks.
 */
#include "HttpTestClient.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/socket.h>

namespace HttpTestClient {

QByteArray exchange(quint16 port, const QByteArray& request, const QString& from, int timeoutMs)
{
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(from))) {
        ADD_FAILURE() << "cannot bind to " << from.toStdString();
        return {};
    }
    socket.connectToHost(QHostAddress::LocalHost, port);
    (void)QTest::qWaitFor(
        [&] {
            return socket.state() == QAbstractSocket::ConnectedState
                || socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    if (socket.state() != QAbstractSocket::ConnectedState) {
        // A server that accepts and closes at once leaves nothing to read.
        if (socket.error() != QAbstractSocket::RemoteHostClosedError)
            ADD_FAILURE() << "cannot connect to port " << port << ": " << socket.errorString().toStdString();
        return socket.readAll();
    }
    // write() only queues the bytes. They must have left Qt's buffer before the raw shutdown()
    // below, which works on the descriptor behind Qt's back and would cut off whatever was still
    // queued.
    socket.write(request);
    (void)QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, timeoutMs);
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    QByteArray received;
    const bool closed = QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    received += socket.readAll();
    if (!closed)
        ADD_FAILURE() << "the server did not close the connection in time";
    return received;
}

Run curl(const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    Run run;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        ADD_FAILURE() << "curl did not finish in time";
        process.kill();
        process.waitForFinished();
    }
    // A curl that crashed or was killed above has no exit code of its own and is reported as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace HttpTestClient
