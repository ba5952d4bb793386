/*
 * Builds the request that goes with a multipart body already complete in memory.
 */
#include "sharing/ServiceRequest.h"

#include "sharing/MultipartBody.h"

QNetworkRequest ServiceRequest::make(const QUrl& endpoint, const QByteArray& body)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, MultipartBody::contentType());
    // Counts bytes, not characters, so this must be the very array that is posted.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}
