/*
 * Scans linearly, so an absent header and one with an empty value look alike.
 */
#include "platform/HttpRequest.h"

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [field, value] : headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
