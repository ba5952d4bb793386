/*
 * Turns http_parser's callbacks into a feed-and-take cycle for one connection. feed() pushes bytes
 * through the library, whose callbacks build m_request piece by piece and set m_status when a
 * request is whole or must be refused. A whole request pauses the library, and feed() takes
 * nothing more until takeRequest() sets the status back to NeedMore. The error statuses have no
 * way back, so a parser that reported one is finished.
 */
#include "platform/HttpRequestParser.h"

namespace {

HttpRequestParser* self(http_parser* p)
{
    return static_cast<HttpRequestParser*>(p->data);
}

} // namespace

HttpRequestParser::HttpRequestParser()
{
    // The library's header cap is one value for the whole process and counts the request line too;
    // every parser here uses the same.
    http_parser_set_max_header_size(kMaxHeaderBytes);
    http_parser_init(&m_parser, HTTP_REQUEST);
    // The callbacks are static, so self() finds the object through this pointer; in a copy it
    // would still name the original, hence the deleted copying.
    m_parser.data = this;
    http_parser_settings_init(&m_settings);
    m_settings.on_message_begin = &HttpRequestParser::onMessageBegin;
    m_settings.on_url = &HttpRequestParser::onUrl;
    m_settings.on_header_field = &HttpRequestParser::onHeaderField;
    m_settings.on_header_value = &HttpRequestParser::onHeaderValue;
    m_settings.on_headers_complete = &HttpRequestParser::onHeadersComplete;
    m_settings.on_body = &HttpRequestParser::onBody;
    m_settings.on_message_complete = &HttpRequestParser::onMessageComplete;
}

HttpRequestParser::Status HttpRequestParser::feed(const char* data, std::size_t size, std::size_t* consumed)
{
    *consumed = 0;
    if (m_status != Status::NeedMore)
        return m_status;
    // http_parser takes a call with no bytes for the end of the input, so an empty feed must not
    // reach it.
    if (size == 0)
        return m_status;
    // Lifts the pause that onMessageComplete() set; on a parser that isn't paused it changes
    // nothing.
    http_parser_pause(&m_parser, 0);
    *consumed = http_parser_execute(&m_parser, &m_settings, data, size);
    const auto error = static_cast<http_errno>(m_parser.http_errno);
    // Looked at before the library's error, since a callback that stops the library leaves one
    // too, HPE_PAUSED after a whole request, which would read as BadRequest.
    if (m_status != Status::NeedMore)
        return m_status; // set by a callback: a request, or a body over the cap
    if (error == HPE_HEADER_OVERFLOW)
        m_status = Status::HeadersTooLarge;
    else if (error != HPE_OK)
        m_status = Status::BadRequest;
    return m_status;
}

HttpRequest HttpRequestParser::takeRequest()
{
    if (m_status != Status::Request)
        return {};
    m_status = Status::NeedMore;
    return std::exchange(m_request, {});
}

bool HttpRequestParser::takeContinueRequest()
{
    return std::exchange(m_continueRequested, false);
}

int HttpRequestParser::onMessageBegin(http_parser* p)
{
    HttpRequestParser* parser = self(p);
    parser->m_request = {};
    parser->m_inRequest = true;
    parser->m_inValue = false;
    parser->m_continueRequested = false;
    return 0;
}

int HttpRequestParser::onUrl(http_parser* p, const char* at, std::size_t length)
{
    self(p)->m_request.url.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeaderField(http_parser* p, const char* at, std::size_t length)
{
    HttpRequestParser* parser = self(p);
    auto& headers = parser->m_request.headers;
    // A name or value split between two feeds comes in pieces. A name piece starts a new entry
    // only after a value, so "Ho" and then "st" still make one "Host".
    if (parser->m_inValue || headers.isEmpty()) {
        headers.emplaceBack();
        parser->m_inValue = false;
    }
    headers.last().first.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeaderValue(http_parser* p, const char* at, std::size_t length)
{
    HttpRequestParser* parser = self(p);
    auto& headers = parser->m_request.headers;
    if (headers.isEmpty())
        headers.emplaceBack();
    parser->m_inValue = true;
    headers.last().second.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeadersComplete(http_parser* p)
{
    HttpRequestParser* parser = self(p);
    // After a CONNECT's head the bytes are a tunnel, not its body; the server opens no tunnels.
    if (p->method == HTTP_CONNECT) {
        parser->m_status = Status::BadRequest;
        return -1;
    }
    HttpRequest& request = parser->m_request;
    request.method = http_method_str(static_cast<http_method>(p->method));
    const bool hasLength = (p->flags & F_CONTENTLENGTH) != 0;
    // A declared length is refused before any of the body is stored: 1048576 passes, 1048577
    // doesn't.
    if (hasLength && p->content_length > uint64_t(kMaxBodyBytes)) {
        parser->m_status = Status::BodyTooLarge;
        return -1;
    }
    // A 100 Continue is noted only for an HTTP/1.1 client that announced a body.
    const bool mayHaveBody = (hasLength && p->content_length > 0) || (p->flags & F_CHUNKED) != 0;
    if (mayHaveBody && p->http_major == 1 && p->http_minor >= 1
        && request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
        parser->m_continueRequested = true;
    return 0;
}

int HttpRequestParser::onBody(http_parser* p, const char* at, std::size_t length)
{
    HttpRequestParser* parser = self(p);
    QByteArray& body = parser->m_request.body;
    // Checked before appending, so the stored body never passes the cap: 1000000 bytes held and
    // 50000 more would make 1050000, over 1048576.
    if (body.size() + qint64(length) > kMaxBodyBytes) {
        parser->m_status = Status::BodyTooLarge; // a chunked body that grows past the cap
        return -1;
    }
    body.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onMessageComplete(http_parser* p)
{
    HttpRequestParser* parser = self(p);
    parser->m_status = Status::Request;
    parser->m_inRequest = false;
    parser->m_keepAlive = http_should_keep_alive(p) != 0 && !p->upgrade;
    // The body is already here, so a 100 Continue not yet taken has lost its purpose.
    parser->m_continueRequested = false;
    // One request at a time: the connection answers it before the parser reads the next.
    http_parser_pause(p, 1);
    return 0;
}
