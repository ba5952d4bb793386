#pragma once

#include "QtPrinters.h"
#include "storage/PLRecording.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A recordings database in the test's home folder, made by the launch's schema statements, with
// rows inserted the way the new-recording screen inserts them.
class TestLibrary {
public:
    enum Schema {
        Current,
        // A table made before createdTimestamp existed; upgrade() adds the column as a launch does.
        BeforeCreatedTimestamp,
    };
    explicit TestLibrary(Schema schema = Current);

    struct Row {
        QString title;
        QString folder;
        double timestamp = 1000;
        double latitude = -1.0;
        double longitude = -1.0;
        double audioLength = 1.5;
    };
    // Inserts with the new-recording screen's statement (both timestamps the same) and creates the
    // audio file; returns the new id.
    qint64 insert(const Row& row);
    // Many rows in one transaction, without audio files.
    void insertMany(const QList<Row>& rows);
    void upgrade();
    // A statement of the test's own on a connection of its own; fails the test when it fails.
    void exec(const QString& sql);

    // Runs the sqlite3 command on the database and returns what it printed, without the last
    // line break.
    static QString sqlite3(const QString& sql);
    static QString audioPath(qint64 recid);
};

// One line per record, every key with its value (dates in milliseconds), for comparisons that
// print readably.
QStringList describe(const QVariantList& records);
QStringList describe(const QList<PLRecording>& records);
// The titles, in order.
QStringList titles(const QList<PLRecording>& records);
