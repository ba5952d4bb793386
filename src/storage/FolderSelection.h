#pragma once

#include "storage/PLRecording.h"

#include <QGeoCoordinate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a folder shows for the given search words: either a filter of the store's in-memory list
// or a statement to read. Every value from the user or from stored data is a parameter.
struct RecordingSelection {
    bool readsDatabase = false;
    // In-memory filter: the folder whose recordings are taken; "" and "All Recordings" take all.
    QString folderName;
    // Database read: the statement and its text parameters, in order.
    QString sql;
    QStringList parameters;
};

// The circle of a location folder, read from its "smartfilter" entries.
struct LocationCircle {
    bool valid = false; // the entries have a form we know (3 or 4 of them)
    QGeoCoordinate centre;
    double radius = 0; // metres
};

class FolderSelection {
public:
    // A plain folder: its own recordings, from memory unless there are search words.
    static RecordingSelection plain(const QString& folderName, const QVariantMap& criteria);
    // A keyword folder: titles containing any of the keywords, narrowed by the search words.
    static RecordingSelection keyword(const QStringList& keywords, const QVariantMap& criteria);
    // A location folder: the recordings inside the circle, narrowed by the search words.
    static RecordingSelection location(const QStringList& smartfilter, const QVariantMap& criteria,
        const QList<PLRecording>& recordings, bool metric);

    // The counts are kilometres and metres with the metric system, else miles and feet.
    static LocationCircle circle(const QStringList& smartfilter, bool metric);
};
