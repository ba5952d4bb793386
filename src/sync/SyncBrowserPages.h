#pragma once

#include "platform/HttpResponse.h"

#include <QMap>
#include <QString>

// The answers of the pages for a web browser, which the media endpoints' handler passes on:
// "/folders", "/folder" and every path that no endpoint takes (the static files).
class SyncBrowserPages {
public:
    virtual ~SyncBrowserPages() = default;

    virtual HttpResponse folders() = 0;
    // The query's parameters, not decoded.
    virtual HttpResponse folder(const QMap<QString, QString>& parameters) = 0;
    // The path as it came, before any "?".
    virtual HttpResponse staticFile(const QString& path) = 0;
};
