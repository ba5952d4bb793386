#pragma once

#include "platform/HttpRequest.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A response as a handler makes it: the status code, the HTTP version of the status line, exactly
// the header fields it sets (the server adds none), a body, and optionally a file sent after the
// body. The file is read from where it stands when the response is made, so a file replaced on
// disk later still sends the bytes it had.
class HttpResponse {
public:
    // version: "HTTP/1.0" or "HTTP/1.1", written as given.
    HttpResponse(int statusCode, QByteArray version);

    int statusCode() const { return m_statusCode; }
    const QByteArray& version() const { return m_version; }

    // Replaces a header of the same name (compared without regard to case), else appends one.
    void setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;

    void setBody(QByteArray body) { m_body = std::move(body); }
    const QByteArray& body() const { return m_body; }
    // An open, readable file; the server reads it to its end, or to the end of the Content-Length.
    void setBodyFile(std::unique_ptr<QFile> file) { m_bodyFile = std::move(file); }
    std::unique_ptr<QFile> takeBodyFile() { return std::move(m_bodyFile); }

    // The Content-Length header as a number; none when it is absent or not a plain decimal.
    std::optional<qint64> contentLength() const;
    // The status line, every header and the empty line that ends them.
    QByteArray head() const;

private:
    int m_statusCode;
    QByteArray m_version;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    std::unique_ptr<QFile> m_bodyFile;
};

// Answers every request that the server receives, on the main thread, before it returns.
using HttpRequestHandler = std::function<HttpResponse(const HttpRequest&)>;
