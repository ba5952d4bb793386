#pragma once

#include "platform/HttpRequest.h"

#include <QByteArray>

#include <http_parser.h>

#include <cstddef>

// Takes the bytes of one connection apart into whole HTTP/1.x requests, one at a time, within
// fixed caps: the request line and headers together at most kMaxHeaderBytes, a body at most
// kMaxBodyBytes. After an error the connection can carry nothing more.
class HttpRequestParser {
public:
    static constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    enum class Status {
        NeedMore, // every byte was taken; the request is not complete yet
        Request, // a whole request is ready (takeRequest); bytes after it were not taken
        BadRequest, // 400
        BodyTooLarge, // 413
        HeadersTooLarge, // 431
    };

    HttpRequestParser();
    HttpRequestParser(const HttpRequestParser&) = delete;
    HttpRequestParser& operator=(const HttpRequestParser&) = delete;

    // Parses from data until a request is complete, an error is found, or the bytes run out.
    // *consumed tells how many bytes were taken. Call again with the rest after takeRequest().
    Status feed(const char* data, std::size_t size, std::size_t* consumed);

    // The request that the last feed completed; the parser then waits for the next one.
    HttpRequest takeRequest();
    // Whether the connection may carry another request after the one just taken: HTTP/1.1 unless
    // "Connection: close", HTTP/1.0 only with "Connection: keep-alive", never after an upgrade
    // (whose body, if any, the parser does not read).
    bool keepAlive() const { return m_keepAlive; }
    // True once when the request being received asked for "100 Continue" before sending its body.
    bool takeContinueRequest();
    // No byte of a further request has been taken since the last whole one.
    bool isBetweenRequests() const { return !m_inRequest; }

private:
    static int onMessageBegin(http_parser* p);
    static int onUrl(http_parser* p, const char* at, std::size_t length);
    static int onHeaderField(http_parser* p, const char* at, std::size_t length);
    static int onHeaderValue(http_parser* p, const char* at, std::size_t length);
    static int onHeadersComplete(http_parser* p);
    static int onBody(http_parser* p, const char* at, std::size_t length);
    static int onMessageComplete(http_parser* p);

    http_parser m_parser;
    http_parser_settings m_settings;
    Status m_status = Status::NeedMore;
    HttpRequest m_request;
    bool m_inValue = false;
    bool m_keepAlive = true;
    bool m_continueRequested = false;
    bool m_inRequest = false;
};
