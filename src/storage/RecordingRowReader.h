#pragma once

#include "storage/PLRecording.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;

// Makes records from result rows, converting each column as the record needs it. Folder names
// repeat across thousands of rows, so each distinct name is kept once and shared.
class RecordingRowReader {
public:
    // The columns a selection reads, in this order; the full load adds createdTimestamp.
    static constexpr const char* kSelectionColumns
        = "recid, title, longitude, latitude, timestamp, folder_id, audio_length";

    // The current row of a statement over kSelectionColumns (and createdTimestamp when asked).
    PLRecording read(sqlite3_stmt* statement, bool withCreatedTimestamp);

private:
    QString folderName(std::string_view utf8);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_folders;
};
