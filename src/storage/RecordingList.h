#pragma once

#include "storage/PLRecordingRecord.h"

#include <QHash>
#include <QList>

// The store's list of every recording, newest first: by timestamp, and by id where timestamps are
// equal, so that the order is the same however the list was reached. Records added by the
// new-recording screen sit in front, as given, until the store replaces them by their rows.
class RecordingList {
public:
    // Takes a full load (in any order) as the new content.
    void reset(QList<PLRecording> rows);

    const QList<PLRecording>& list() const { return m_list; }
    int size() const { return static_cast<int>(m_list.size()); }

    void addInFront(const PLRecording& recording);
    // Drops the records added in front; their rows come back through put().
    void dropAddedRecords();

    // Puts a row read from the database in its place, replacing the record with the same id.
    void put(const PLRecording& row);
    void remove(qint64 recid);

    // The first record whose id text is exactly the given text; a null record when none.
    PLRecording find(const QString& recidText) const;
    // The highest id of any row that has been in the list: rows above it were inserted since.
    qint64 highestRecid() const { return m_highestRecid; }

private:
    qsizetype positionOf(const PLRecordingAccess::Record* record) const;
    qsizetype insertionPoint(const PLRecordingAccess::Record* record) const;

    QList<PLRecording> m_list;
    // The rows by id (not the records added in front); the list holds them.
    QHash<qint64, const PLRecordingAccess::Record*> m_byRecid;
    qsizetype m_added = 0;
    qint64 m_highestRecid = 0;
};
