#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class PLRecording;

// The media record that "/get_media" sends: a head of the recording's metadata between RS
// (U+001E) separators, ending in FS (U+001C), then the audio file's bytes unchanged. It is
// assembled in a work file so that the answer can be streamed from disk.
class SyncMediaRecord {
public:
    static constexpr char16_t kRecordSeparator = 0x1E;
    static constexpr char16_t kFileSeparator = 0x1C;

    // The head: "REC", "speakerbox", the device identifier, then recid, title, longitude,
    // latitude, folder, creation time, modification time and length.
    static QByteArray head(const PLRecording& recording, const QString& deviceIdentifier);

    // Replaces the work file by the head followed by the audio. Returns the work file open for reading at its
    // start, with *total its length; null, with *error set, when it could not be written whole (the earlier
    // work file then stays).
    static std::unique_ptr<QFile> writeWorkFile(
        const QString& workPath, const QByteArray& head, QFile& audio, qint64* total, QString* error);
};
