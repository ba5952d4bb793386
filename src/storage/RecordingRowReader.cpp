/*
 * Turns the current row of a stepped statement into a record, reading columns by position, so the
 * query must keep the order of kSelectionColumns. Folder names pass through a cache that lives as
 * long as the reader, so one reader should serve a whole result.
 */
#include "storage/RecordingRowReader.h"

#include "storage/PLRecordingRecord.h"
#include "storage/TextNumbers.h"

#include <sqlite3.h>

namespace {

using Record = PLRecordingAccess::Record;

// Beyond this many distinct folder names (a damaged table, not a real library) names are no
// longer shared.
constexpr size_t kMaxSharedFolderNames = 4096;

// The view points into SQLite's own memory and is valid only until the statement steps on, so
// callers convert or copy it first. NULL gives an empty view.
std::string_view columnUtf8(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string_view();
}

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

PLRecording RecordingRowReader::read(sqlite3_stmt* s, bool withCreatedTimestamp)
{
    auto record = std::make_shared<Record>();
    Record& r = *record;
    r.keys = withCreatedTimestamp ? Record::AllKeys : Record::SelectionKeys;
    r.recid = sqlite3_column_int64(s, 0);
    r.title = toQString(columnUtf8(s, 1));
    const std::string_view longitude = columnUtf8(s, 2);
    r.longitude = toQString(longitude);
    r.longitudeValue = TextNumbers::numberValue(longitude);
    const std::string_view latitude = columnUtf8(s, 3);
    r.latitude = toQString(latitude);
    r.latitudeValue = TextNumbers::numberValue(latitude);
    r.timestamp = sqlite3_column_double(s, 4);
    r.folderName = folderName(columnUtf8(s, 5));
    r.audioLength = sqlite3_column_double(s, 6);
    // A selection has only columns 0 to 6, so column 7 may be read only in the full load.
    if (withCreatedTimestamp)
        r.createdTimestamp = sqlite3_column_double(s, 7);
    return PLRecordingAccess::wrap(std::move(record));
}

QString RecordingRowReader::folderName(std::string_view utf8)
{
    if (utf8.empty())
        return QString();
    // Found by the view itself, without building a std::string; the returned QString shares its
    // characters with the cached one.
    if (const auto it = m_folders.find(utf8); it != m_folders.end())
        return it->second;
    QString name = toQString(utf8);
    if (m_folders.size() < kMaxSharedFolderNames)
        m_folders.emplace(std::string(utf8), name);
    return name;
}
