#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

// What both calls to the web service share: the POST request's headers and cache rules, and the
// most reply body either call will hold in memory.
class ServiceRequest
{
public:
    // A reply body beyond this is a failed exchange, so a runaway service cannot exhaust memory.
    static constexpr qsizetype kMaxReplyBytes = 1024 * 1024;

    // Content-Type and Content-Length for the multipart body, always from the network and never
    // stored in a cache. Redirects are left to the caller.
    static QNetworkRequest make(const QUrl& endpoint, const QByteArray& body);
};
