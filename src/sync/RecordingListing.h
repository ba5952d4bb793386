#pragma once

#include "storage/PLRecording.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The listing a HEAD answer carries: one line "<recid>,<timestamp>,<createdTimestamp>\n" for each
// recording in the order given, the times in seconds since 1970 with six decimals, as "%f" writes
// them in the C locale; a recording without a creation time gives 0.000000.
class RecordingListing {
public:
    static QByteArray format(const QList<PLRecording>& recordings);
    static void appendLine(
        QByteArray& listing, QByteArrayView recid, double timestamp, double createdTimestamp);
};
