/*
 * Keeps a response's headers in the order they were first set and writes them out after the status
 * line. head() covers everything before the body, while contentLength() reads its number back from
 * the same header list.
 */
#include "platform/HttpResponse.h"

#include <http_parser.h>

HttpResponse::HttpResponse(int statusCode, QByteArray version)
    : m_statusCode(statusCode)
    , m_version(std::move(version))
{
}

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& [field, existing] : m_headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0) {
            // The field keeps its place and the spelling of its first setting.
            existing = value;
            return;
        }
    }
    m_headers.append({ name, value });
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [field, value] : m_headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::optional<qint64> HttpResponse::contentLength() const
{
    const QByteArray text = header("Content-Length");
    if (text.isEmpty())
        return std::nullopt;
    // toLongLong() alone would accept a sign or surrounding spaces, as in "+5". A number too large
    // for a qint64 passes this loop but fails the conversion, which gives none as well.
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 length = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(length) : std::nullopt;
}

QByteArray HttpResponse::head() const
{
    QByteArray out;
    out.reserve(64 + m_headers.size() * 48);
    out += m_version;
    out += ' ';
    out += QByteArray::number(m_statusCode);
    out += ' ';
    out += http_status_str(static_cast<http_status>(m_statusCode));
    out += "\r\n";
    for (const auto& [name, value] : m_headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}
