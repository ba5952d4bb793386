#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// One whole request as the HTTP server hands it to its handler.
struct HttpRequest {
    QByteArray method;
    // The request target exactly as it came in the request line, not decoded.
    QByteArray url;
    // In the order they came, names as the client wrote them.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Exactly the bytes of the body (Content-Length or chunked); empty without one.
    QByteArray body;
    // Dotted-decimal IPv4 address of the connection's peer.
    QString peerAddress;

    // The value of the first header of that name, compared without regard to case; empty if none.
    QByteArray header(const QByteArray& name) const;
};
