/*
 * Takes a request URL apart once, in the constructor, which sets the path, the query and the
 * endpoint. The parameters are parsed anew from the stored query on each call.
 */
#include "sync/SyncRequestTarget.h"

#include <QStringList>

SyncRequestTarget::SyncRequestTarget(const QByteArray& url)
{
    const QStringList parts = QString::fromUtf8(url).split(QLatin1Char('?'));
    m_path = parts.value(0);
    if (parts.size() > 1)
        m_query = parts.at(1);

    // Only this copy is lower-cased: "/Get_Media" still finds its endpoint, while m_path keeps its
    // case for the static file lookup.
    const QString lower = m_path.toLower();
    if (lower == QLatin1String("/get_media"))
        m_endpoint = Endpoint::GetMedia;
    else if (lower == QLatin1String("/set_media"))
        m_endpoint = Endpoint::SetMedia;
    else if (lower == QLatin1String("/download_media"))
        m_endpoint = Endpoint::DownloadMedia;
    else if (lower == QLatin1String("/folders"))
        m_endpoint = Endpoint::Folders;
    else if (lower == QLatin1String("/folder"))
        m_endpoint = Endpoint::Folder;
    else
        m_endpoint = Endpoint::StaticFile;
}

QMap<QString, QString> SyncRequestTarget::parseURLParameters(const QString& query)
{
    QMap<QString, QString> parameters;
    if (query.isEmpty())
        return parameters;
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        const QStringList halves = piece.split(QLatin1Char('='));
        if (halves.size() < 2)
            continue;
        // "a=b=c" stores "b" under "a", and "a=" stores an empty value, which differs from a
        // missing key.
        parameters.insert(halves.at(0), halves.at(1));
    }
    return parameters;
}
