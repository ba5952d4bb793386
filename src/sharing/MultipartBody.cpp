#include "sharing/MultipartBody.h"

#include "platform/StringFormat.h"

namespace {
const QByteArray kDelimiter = QByteArray("--") + MultipartBody::kBoundary + "\r\n";
}

QByteArray MultipartBody::contentType()
{
    return stringWithFormat("multipart/form-data, boundary=%@", QString::fromLatin1(kBoundary)).toUtf8();
}

void MultipartBody::beginPart()
{
    m_body += m_body.isEmpty() ? kDelimiter : "\r\n" + kDelimiter;
}

void MultipartBody::addField(const QString& name, const QString& value)
{
    beginPart();
    m_body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n";
    // The boundary is fixed, so a line break followed by it would end the part early; and the
    // service puts these values into the mail's header lines.
    QString line = value;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    m_body += line.toUtf8();
}

void MultipartBody::addFile(const QString& name, const QString& fileName, const QString& type,
                            const QByteArray& bytes)
{
    beginPart();
    m_body += "Content-Disposition: form-data; name=\"" + name.toUtf8() + "\"; filename=\""
        + fileName.toUtf8() + "\"\r\nContent-Type: " + type.toUtf8() + "\r\n\r\n";
    m_body += bytes;
}

QByteArray MultipartBody::body() const
{
    return m_body.isEmpty() ? QByteArray() : m_body + "\r\n" + kDelimiter;
}
