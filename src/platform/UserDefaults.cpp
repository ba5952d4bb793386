/*
 * Keeps the values in memory under a per-store mutex and touches the disk at two points: load(),
 * run by the constructor, and synchronize(). Setters change only the memory, so a change lasts
 * only once synchronize() has succeeded. The shared store has a mutex of its own, which guards its
 * creation and replacement but not its values.
 */
#include "platform/UserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <memory>

namespace {
QMutex& sharedMutex()
{
    static QMutex mutex;
    return mutex;
}
std::unique_ptr<UserDefaults>& sharedStore()
{
    static std::unique_ptr<UserDefaults> store;
    return store;
}
} // namespace

UserDefaults& UserDefaults::standardUserDefaults()
{
    QMutexLocker lock(&sharedMutex());
    auto& store = sharedStore();
    // The path is compared at every call, so a new home folder gets its own store. The old one is
    // destroyed with whatever was not synchronized, and references to it end there.
    if (!store || store->path() != Paths::defaultsPath())
        store = std::make_unique<UserDefaults>(Paths::defaultsPath());
    return *store;
}

void UserDefaults::resetStandardUserDefaults()
{
    QMutexLocker lock(&sharedMutex());
    sharedStore().reset();
}

UserDefaults::UserDefaults(const QString& path)
    : m_path(path)
{
    load();
}

// Takes no lock, since it runs only in the constructor, before another thread can know the object.
void UserDefaults::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        Log::write("Can't read the user defaults at %@: %@", m_path, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QString error;
    const QVariant root = PropertyList::parse(bytes, &error);
    if (root.typeId() == QMetaType::QVariantMap) {
        m_values = root.toMap();
        return;
    }
    // Keep the unreadable file for the user rather than overwrite it at the next synchronize.
    const QString aside = m_path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    // The rename does not overwrite an existing file; it returns false, and the log line says so.
    const bool moved = QFile::rename(m_path, aside);
    Log::write("The user defaults at %@ are not a property-list dictionary (%@); %@ and starting empty",
               m_path, error.isEmpty() ? QStringLiteral("wrong root type") : error,
               moved ? QStringLiteral("kept as ") + aside : QStringLiteral("could not move them aside"));
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key gives an invalid QVariant.
    return m_values.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // No conversion: a stored number 5 gives an empty string, not "5".
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    QMutexLocker lock(&m_mutex);
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_values.remove(key);
}

bool UserDefaults::synchronize()
{
    // One writer at a time, and the snapshot taken under it, so an older snapshot never replaces
    // a newer one.
    static QMutex writeMutex;
    // The mutex is static, so it also orders writers from different stores. It is taken before
    // m_mutex, and no other method takes both.
    QMutexLocker writeLock(&writeMutex);
    QByteArray xml;
    {
        // Held only while the XML is made, so readers and setters don't wait for the disk.
        QMutexLocker lock(&m_mutex);
        xml = PropertyList::toXml(m_values);
    }
    QDir().mkpath(QFileInfo(m_path).path());
    QString error;
    // The paired computers' passcodes are in here.
    if (!AtomicFile::write(m_path, xml, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error)) {
        Log::write("Can't write the user defaults at %@: %@", m_path, error);
        // The values stay in memory, so a later call can try again.
        return false;
    }
    return true;
}
