#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The user-defaults store: property-list values by string key, kept in one XML property list.
// Reads and writes are safe from any thread; synchronize() writes the file atomically.
class UserDefaults
{
public:
    // The store of the current home folder (Paths::defaultsPath()).
    static UserDefaults& standardUserDefaults();
    // Drops the shared store so the next standardUserDefaults() loads the file again (tests, and
    // a change of home folder).
    static void resetStandardUserDefaults();

    explicit UserDefaults(const QString& path);

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;   // "" unless the value is a string
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryRepresentation() const;

    void setObject(const QVariant& value, const QString& key); // an invalid value removes the key
    void removeObjectForKey(const QString& key);

    bool synchronize();

    QString path() const { return m_path; }

private:
    void load();

    QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
};
