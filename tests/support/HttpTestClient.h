#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Clients for tests of the HTTP server, which runs in the test's own event loop: each one waits
// by running that loop, never by blocking it.
namespace HttpTestClient {

// Connects from the given local address, writes the bytes, closes its sending side and returns
// every byte received until the server closes the connection (or the time runs out).
QByteArray exchange(quint16 port, const QByteArray& request,
    const QString& from = QStringLiteral("127.0.0.1"), int timeoutMs = 20000);

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// Runs curl with the arguments and waits for it to end.
Run curl(const QStringList& arguments, int timeoutMs = 60000);

} // namespace HttpTestClient
