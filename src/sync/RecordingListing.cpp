/*
 * Writes recordings as lines of text: format() walks the list, takes the times through
 * storedTimes() and leaves the layout of a line to appendLine(). A recid of 7 with a timestamp of
 * 1000000000.5 and no creation time gives "7,1000000000.500000,0.000000".
 */
#include "sync/RecordingListing.h"

#include "storage/PLRecordingRecord.h"

#include <charconv>

namespace {

void appendSeconds(QByteArray& listing, double seconds)
{
    // Room for the longest fixed form of a double; to_chars ignores the locale, unlike printf.
    char buffer[400];
    // The longest result is a sign, 309 digits, the point and 6 decimals, 317 characters in all,
    // so running out of room needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 6);
    listing.append(buffer, result.ptr - buffer);
}

} // namespace

void RecordingListing::appendLine(
    QByteArray& listing, QByteArrayView recid, double timestamp, double createdTimestamp)
{
    listing.append(recid);
    listing.append(',');
    appendSeconds(listing, timestamp);
    listing.append(',');
    appendSeconds(listing, createdTimestamp);
    listing.append('\n');
}

RecordingListing::Times RecordingListing::storedTimes(const PLRecording& recording)
{
    using Record = PLRecordingAccess::Record;
    const Record* record = PLRecordingAccess::record(recording);
    if (!record)
        return {};
    return { record->has(Record::TimestampKey) ? record->timestamp : 0.0,
        record->has(Record::CreatedTimestampKey) ? record->createdTimestamp : 0.0 };
}

QByteArray RecordingListing::format(const QList<PLRecording>& recordings)
{
    using Record = PLRecordingAccess::Record;
    QByteArray listing;
    // 48 bytes a line is an estimate that spares reallocations; append() still grows the array
    // when lines are longer.
    listing.reserve(recordings.size() * 48);
    char recid[24];
    for (const PLRecording& recording : recordings) {
        const Record* record = PLRecordingAccess::record(recording);
        if (!record)
            continue;
        const Times times = storedTimes(recording);
        // A recid kept as text, or a missing one, goes through recid(); a numeric one is written
        // straight from the record, with no QString made.
        if (record->has(Record::RecidIsTextKey) || !record->has(Record::RecidKey)) {
            appendLine(listing, recording.recid().toUtf8(), times.timestamp, times.createdTimestamp);
        } else {
            const auto end = std::to_chars(recid, recid + sizeof recid, record->recid).ptr;
            appendLine(listing, QByteArrayView(recid, end - recid), times.timestamp, times.createdTimestamp);
        }
    }
    return listing;
}
