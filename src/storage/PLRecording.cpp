/*
 * Converts between dictionaries and the compact record that copies of a PLRecording share. The
 * dictionary constructor sets a bit in `keys` for each entry it accepts; data() and the two date
 * getters consult those bits, so an absent entry is not mistaken for a zero or empty one. The text
 * and number getters just return the field, which keeps its default when the entry was absent. A
 * default-constructed PLRecording has no record: its getters give empty values and its setters do
 * nothing.
 */
#include "storage/PLRecording.h"

#include "storage/PLRecordingRecord.h"
#include "storage/TextNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

using Record = PLRecordingAccess::Record;

QDateTime dateFromSeconds(double seconds)
{
    // QDateTime keeps milliseconds; far-off values are clamped to a range it can hold.
    const double limit = 1e14;
    // NaN and infinities become 0, the start of 1970, because std::clamp does not bound a NaN. The
    // limit of 1e14 seconds makes 1e17 milliseconds, well inside a 64-bit integer.
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, -limit, limit) : 0.0;
    return QDateTime::fromMSecsSinceEpoch(std::llround(clamped * 1000.0));
}

QString recidTextOf(const Record& r)
{
    if (!r.has(Record::RecidKey))
        return {};
    return r.has(Record::RecidIsTextKey) ? r.recidText : QString::number(r.recid);
}

} // namespace

PLRecording::PLRecording() = default;

PLRecording::PLRecording(std::shared_ptr<Record> record)
    : d(std::move(record))
{
}

PLRecording::PLRecording(const QVariantMap& dictionary)
    : d(std::make_shared<Record>())
{
    Record& r = *d;
    // Sets the flag as soon as the key is present, even if its value converts to empty text or 0.
    const auto take = [&](const char* key, Record::Key flag) -> const QVariant* {
        const auto it = dictionary.constFind(QLatin1String(key));
        if (it == dictionary.constEnd())
            return nullptr;
        r.keys |= flag;
        return &it.value();
    };
    // Stricter than take: a value that does not convert to a valid date leaves the flag clear, as
    // if the key were missing. A time of 1500 ms is kept as 1.5 seconds.
    const auto takeDate = [&](const char* key, Record::Key flag, double& field) {
        const auto it = dictionary.constFind(QLatin1String(key));
        const QDateTime date = it == dictionary.constEnd() ? QDateTime() : it->toDateTime();
        if (date.isValid()) {
            r.keys |= flag;
            field = static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
        }
    };

    if (const QVariant* v = take("recid", Record::RecidKey)) {
        const QString text = v->toString();
        // Other ids keep their text, and the extra flag makes recidTextOf return it unchanged
        // instead of formatting the number.
        if (!TextNumbers::isPlainDecimal(text, &r.recid)) {
            r.recidText = text;
            r.keys |= Record::RecidIsTextKey;
        }
    }
    if (const QVariant* v = take("title", Record::TitleKey))
        r.title = v->toString();
    if (const QVariant* v = take("longitude", Record::LongitudeKey)) {
        r.longitude = v->toString();
        // Converted once here, so distance tests need not parse the text again; the text itself
        // stays for longitude() and data().
        r.longitudeValue = TextNumbers::numberValue(r.longitude);
    }
    if (const QVariant* v = take("latitude", Record::LatitudeKey)) {
        r.latitude = v->toString();
        r.latitudeValue = TextNumbers::numberValue(r.latitude);
    }
    takeDate("timestamp", Record::TimestampKey, r.timestamp);
    if (const QVariant* v = take("folderName", Record::FolderNameKey))
        r.folderName = v->toString();
    if (const QVariant* v = take("audio_length", Record::AudioLengthKey))
        r.audioLength = v->toDouble();
    takeDate("createdTimestamp", Record::CreatedTimestampKey, r.createdTimestamp);
}

QDateTime PLRecording::timestamp() const
{
    // The bit decides, not the value, since 0 seconds is a real date.
    return d && d->has(Record::TimestampKey) ? dateFromSeconds(d->timestamp) : QDateTime();
}

QDateTime PLRecording::createdTimestamp() const
{
    return d && d->has(Record::CreatedTimestampKey) ? dateFromSeconds(d->createdTimestamp) : QDateTime();
}

void PLRecording::setTitle(const QString& title)
{
    if (!d)
        return;
    d->title = title;
    // Without the bit, data() would leave out a title given to a record that was built without
    // one.
    d->keys |= Record::TitleKey;
}

QString PLRecording::title() const
{
    return d ? d->title : QString();
}
QString PLRecording::recid() const
{
    return d ? recidTextOf(*d) : QString();
}
double PLRecording::audioLength() const
{
    return d ? d->audioLength : 0.0;
}
QString PLRecording::latitude() const
{
    return d ? d->latitude : QString();
}
QString PLRecording::longitude() const
{
    return d ? d->longitude : QString();
}
QString PLRecording::folderName() const
{
    return d ? d->folderName : QString();
}

void PLRecording::setFolderName(const QString& folderName)
{
    if (!d)
        return;
    d->folderName = folderName;
    d->keys |= Record::FolderNameKey;
}

QVariantMap PLRecording::data() const
{
    QVariantMap map;
    if (!d)
        return map;
    const Record& r = *d;
    if (r.has(Record::RecidKey))
        map.insert(QStringLiteral("recid"), recidTextOf(r));
    if (r.has(Record::TitleKey))
        map.insert(QStringLiteral("title"), r.title);
    if (r.has(Record::LongitudeKey))
        map.insert(QStringLiteral("longitude"), r.longitude);
    if (r.has(Record::LatitudeKey))
        map.insert(QStringLiteral("latitude"), r.latitude);
    if (r.has(Record::TimestampKey))
        map.insert(QStringLiteral("timestamp"), dateFromSeconds(r.timestamp));
    if (r.has(Record::FolderNameKey))
        map.insert(QStringLiteral("folderName"), r.folderName);
    if (r.has(Record::AudioLengthKey))
        map.insert(QStringLiteral("audio_length"), r.audioLength);
    if (r.has(Record::CreatedTimestampKey))
        map.insert(QStringLiteral("createdTimestamp"), dateFromSeconds(r.createdTimestamp));
    return map;
}

bool PLRecording::isNull() const
{
    return !d;
}

bool PLRecording::sharesRecordWith(const PLRecording& other) const
{
    // Compares identity, not contents: two recordings with equal fields but separate records do
    // not share, and neither do two null ones.
    return d && d == other.d;
}
