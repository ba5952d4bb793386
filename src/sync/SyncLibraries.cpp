/*
 * Keeps the paired computers in user defaults by rewriting the array whole: pair() loads a copy,
 * edits it and hands it to store(), while accepts() only reads.
 */
#include "sync/SyncLibraries.h"

#include "platform/UserDefaults.h"

#include <QVariantMap>

namespace {
const QString kUUID = QStringLiteral("UUID");
const QString kPasscode = QStringLiteral("passcode");
} // namespace

QVariantList SyncLibraries::load()
{
    return UserDefaults::standardUserDefaults().arrayForKey(QString::fromLatin1(kKey));
}

void SyncLibraries::store(const QVariantList& computers)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(computers, QString::fromLatin1(kKey));
    defaults.synchronize();
}

void SyncLibraries::pair(const QString& uuid, const QString& libraryName, const QString& passcode)
{
    QVariantList computers = load();
    // Dropping the old records before appending leaves one record for the UUID, so accepts(),
    // which stops at the first match, compares with the newest passcode.
    computers.removeIf(
        [&](const QVariant& computer) { return computer.toMap().value(kUUID).toString() == uuid; });
    computers.append(QVariantMap {
        { QStringLiteral("libraryName"), libraryName },
        { kUUID, uuid },
        { kPasscode, passcode },
    });
    store(computers);
}

bool SyncLibraries::accepts(const QString& uuid, const QString& passcode)
{
    for (const QVariant& computer : load()) {
        const QVariantMap record = computer.toMap();
        if (record.value(kUUID).toString() != uuid)
            continue;
        const QVariant stored = record.value(kPasscode);
        // The type check matters for a record without a passcode: its invalid variant would
        // convert to an empty text and match an empty passcode.
        return stored.typeId() == QMetaType::QString && stored.toString() == passcode;
    }
    return false;
}
