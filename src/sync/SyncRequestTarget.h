#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Where a request to the sync HTTP server goes: its URL taken apart as the desktop application
// and the browser pages expect. Nothing is percent-decoded here.
class SyncRequestTarget {
public:
    enum class Endpoint { GetMedia, SetMedia, DownloadMedia, Folders, Folder, StaticFile };

    // The URL exactly as it came in the request line: the path is the part before the first "?",
    // the query the part between the first and the second "?". The path, in lower case, names the
    // endpoint; any other path is a static file.
    explicit SyncRequestTarget(const QByteArray& url);

    Endpoint endpoint() const { return m_endpoint; }
    const QString& path() const { return m_path; }
    // Null when the URL has no "?".
    const QString& query() const { return m_query; }
    QMap<QString, QString> parameters() const { return parseURLParameters(m_query); }

    // Pieces between "&"; in each, the text before the first "=" is the key and the text between
    // the first and the second "=" the value. A later key replaces an earlier one; a piece
    // without "=" is skipped.
    static QMap<QString, QString> parseURLParameters(const QString& query);

private:
    QString m_path;
    QString m_query;
    Endpoint m_endpoint;
};
