/*
 * Restores the two names from the user defaults and writes them back, mapping a missing key to a
 * null string and a null string to an invalid QVariant, so "none" survives the round trip.
 */
#include "storage/NavigationState.h"

#include "platform/UserDefaults.h"

namespace {
const QString kCurrentFolder = QStringLiteral("currentFolder");
const QString kRecordingRecid = QStringLiteral("recordingRecid");

QString stringOrNull(const UserDefaults& defaults, const QString& key)
{
    return defaults.objectForKey(key).isValid() ? defaults.stringForKey(key) : QString();
}

QVariant valueOrNone(const QString& value)
{
    // Tests isNull() and not isEmpty(): an empty string is still a value to store.
    return value.isNull() ? QVariant() : QVariant(value);
}
} // namespace

NavigationState NavigationState::load(const UserDefaults& defaults)
{
    return { stringOrNull(defaults, kCurrentFolder), stringOrNull(defaults, kRecordingRecid) };
}

void NavigationState::store(UserDefaults& defaults) const
{
    defaults.setObject(valueOrNone(currentFolder), kCurrentFolder);
    defaults.setObject(valueOrNone(recordingRecid), kRecordingRecid);
}
