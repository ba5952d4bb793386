/*
 * Supplies the device's name and a persistent random id. The id comes from the cache, else from
 * its file, else is newly made and written; a mutex covers the whole sequence, so concurrent first
 * calls agree on one id.
 */
#include "platform/Device.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

QString Device::uniqueIdentifier()
{
    static QMutex mutex;
    static QString cachedHome;
    static QString cachedId;
    QMutexLocker lock(&mutex);
    const QString home = Paths::home();
    // The cache holds for one home only; if Paths::home() changes, the id is looked up again.
    if (home == cachedHome && !cachedId.isEmpty())
        return cachedId;

    const QString path = Paths::libraryDirectory() + QStringLiteral("/device-id");
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(existing.readAll()).trimmed();
        static const QRegularExpression valid(QStringLiteral("^[0-9a-f]{40}$"));
        // A damaged or truncated file fails the match and is replaced by a new id.
        if (valid.match(text).hasMatch()) {
            cachedHome = home;
            cachedId = text;
            return cachedId;
        }
    }
    QByteArray raw(20, Qt::Uninitialized);
    // fillRange counts 32-bit words: 20 bytes are 5 words, and become 40 hex digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    const QString id = QString::fromLatin1(raw.toHex());
    QDir().mkpath(QFileInfo(path).path());
    // Without its file the next launch makes another id, and paired computers see a new device.
    QString error;
    if (!AtomicFile::write(path, id.toLatin1(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther, &error))
        Log::write("Can't keep the device id at %@: %@", path, error);
    // Cached even when the write failed, so the id stays the same for this run.
    cachedHome = home;
    cachedId = id;
    return cachedId;
}

QString Device::name()
{
    return QSysInfo::machineHostName();
}
