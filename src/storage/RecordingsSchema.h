#pragma once

// The recordings table. The three statements run at every launch, each on its own; once a
// statement's effect exists it fails harmlessly, which is how older databases are upgraded.
namespace RecordingsSchema {

inline constexpr const char* kCreateTable
    = "CREATE TABLE recordings (folder_id,latitude,longitude,recid integer PRIMARY KEY AUTOINCREMENT,"
      "title blob, timestamp, audio_length DOUBLE);";
inline constexpr const char* kAddCreatedTimestamp = "ALTER TABLE recordings ADD COLUMN createdTimestamp;";
inline constexpr const char* kCreateTitleIndex = "CREATE INDEX title_index ON recordings(title);";

inline constexpr const char* kStatements[] = { kCreateTable, kAddCreatedTimestamp, kCreateTitleIndex };

// The table's columns, in table order.
inline constexpr const char* kColumns[] = { "folder_id", "latitude", "longitude", "recid", "title",
    "timestamp", "audio_length", "createdTimestamp" };

} // namespace RecordingsSchema
