/*
 * Supplies the compiled-in addresses, letting a non-empty environment variable replace the
 * service's.
 */
#include "platform/BuildSettings.h"

#include <QUrl>

QString BuildSettings::serviceUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("MURMUR_SERVICE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(MURMUR_SERVICE_URL) : fromEnvironment;
}

QString BuildSettings::serviceEndpoint()
{
    QUrl url(serviceUrl());
    // Replaces the whole path rather than appending: a base ending in "/api?x=1" yields just
    // "/v1/".
    url.setPath(QStringLiteral("/v1/"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString();
}

QString BuildSettings::website() { return QStringLiteral(MURMUR_WEBSITE); }
QString BuildSettings::reviewUrl() { return QStringLiteral(MURMUR_REVIEW_URL); }
