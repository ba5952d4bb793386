#pragma once

#include <QByteArray>
#include <QString>

// The web service's request body: a multipart form with a fixed boundary, in which the closing
// delimiter is a plain delimiter ("--B" CRLF) with no "--" after it, as the service expects.
class MultipartBody
{
public:
    static constexpr const char* kBoundary = "0194784892923abc";

    // "multipart/form-data, boundary=0194784892923abc" (the service expects the comma).
    static QByteArray contentType();

    // A plain field, its value in UTF-8 on one line: each line break in it becomes a blank.
    void addField(const QString& name, const QString& value);
    // A file field; the bytes go in unchanged.
    void addFile(const QString& name, const QString& fileName, const QString& type, const QByteArray& bytes);

    // Empty while no part has been added.
    QByteArray body() const;

private:
    void beginPart();

    QByteArray m_body;
};
