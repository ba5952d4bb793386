#pragma once

#include "storage/PLRecording.h"

#include <QString>

#include <memory>

// The compact form behind a PLRecording. The store holds every row of the table in memory, so a
// record is a plain struct (a dictionary is made only when data() asks for one); `keys` remembers
// which of the dictionary's keys the record has.
struct PLRecording::Record {
    enum Key : quint16 {
        RecidKey = 1 << 0,
        TitleKey = 1 << 1,
        LongitudeKey = 1 << 2,
        LatitudeKey = 1 << 3,
        TimestampKey = 1 << 4,
        FolderNameKey = 1 << 5,
        AudioLengthKey = 1 << 6,
        CreatedTimestampKey = 1 << 7,
        RecidIsTextKey = 1 << 8, // the id is recidText, not recid
        SelectionKeys
        = RecidKey | TitleKey | LongitudeKey | LatitudeKey | TimestampKey | FolderNameKey | AudioLengthKey,
        AllKeys = SelectionKeys | CreatedTimestampKey,
    };

    // What the list order and the folder filters read come first, to share a cache line.
    qint64 recid = 0;
    double timestamp = 0; // seconds since 1970
    double latitudeValue = 0; // the coordinate texts' number values, for the distance test
    double longitudeValue = 0;
    QString folderName;
    QString title;
    QString longitude;
    QString latitude;
    QString recidText; // only for an id given as text that is not plain decimal
    double createdTimestamp = 0; // seconds since 1970
    double audioLength = 0;
    quint16 keys = 0;

    bool has(Key key) const { return keys & key; }
};

// Gives the store's helpers the record behind a PLRecording and wraps new ones.
class PLRecordingAccess {
public:
    using Record = PLRecording::Record;

    static const Record* record(const PLRecording& recording) { return recording.d.get(); }
    static PLRecording wrap(std::shared_ptr<Record> record) { return PLRecording(std::move(record)); }
};
