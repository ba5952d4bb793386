#pragma once

#include <QString>
#include <QVariantList>

// The computers paired with this device: the user-defaults array "SyncLibraries" of records
// {"UUID", "libraryName", "passcode"} in pairing order, each change stored and synchronized at once.
class SyncLibraries {
public:
    static constexpr const char* kKey = "SyncLibraries";

    // A missing or malformed value is an empty list.
    static QVariantList load();
    static void store(const QVariantList& computers);
    // Replaces every record of `uuid` by the new one, at the end of the list.
    static void pair(const QString& uuid, const QString& libraryName, const QString& passcode);
    // Whether the first record of `uuid` holds exactly this passcode text.
    static bool accepts(const QString& uuid, const QString& passcode);
};
