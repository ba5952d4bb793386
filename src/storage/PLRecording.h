#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <memory>

// One row of the recordings table. Copies of a PLRecording share the same record, so a change
// through one (setTitle, setFolderName) is seen through all of them, as the screens expect.
//
// The dictionary keys: "recid" (decimal text), "title", "longitude", "latitude" (text),
// "timestamp" (QDateTime), "folderName", "audio_length" (double) and, for records of the full
// load, "createdTimestamp" (QDateTime).
class PLRecording
{
public:
    PLRecording();
    explicit PLRecording(const QVariantMap& dictionary); // initWithDictionary:

    QDateTime timestamp() const;
    QDateTime createdTimestamp() const; // invalid QDateTime when the record has none
    void setTitle(const QString& title);
    QString title() const;
    QString recid() const;
    double audioLength() const;
    QString latitude() const;
    QString longitude() const;
    QString folderName() const;
    void setFolderName(const QString& folderName);

    // A new dictionary with the same keys and values.
    QVariantMap data() const;

    bool isNull() const;
    bool sharesRecordWith(const PLRecording& other) const;

private:
    struct Record;
    explicit PLRecording(std::shared_ptr<Record> record);
    std::shared_ptr<Record> d;
    friend class PLRecordingsDataModel;
    friend class PLRecordingAccess;
};
