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
    // A recording's times as stored, in seconds since 1970, 0 for one it lacks. Its dates would
    // round them to milliseconds, and a computer sends a creation time back to be matched exactly.
    struct Times {
        double timestamp = 0;
        double createdTimestamp = 0;
    };
    static Times storedTimes(const PLRecording& recording);

    static QByteArray format(const QList<PLRecording>& recordings);
    static void appendLine(
        QByteArray& listing, QByteArrayView recid, double timestamp, double createdTimestamp);
};
