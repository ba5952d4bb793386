#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// A small file replaced whole: the bytes go to a file beside it, which is renamed over it only
// once all of them are written. A full disk then leaves the old file as it was.
class AtomicFile
{
public:
    // False, with the reason in *error, when the file could not be replaced.
    static bool write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
        QString* error = nullptr);
};
