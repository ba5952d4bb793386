#include "platform/AtomicFile.h"

#include <QSaveFile>

bool AtomicFile::write(
    const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions, QString* error)
{
    QSaveFile file(path);
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    file.setPermissions(permissions);
    // QSaveFile's commit misses a failure to write out its buffer (Qt 6.4: on a full disk it put an
    // empty file in place of the old one), so the bytes are flushed and checked first.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
