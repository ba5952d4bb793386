#pragma once

#include <QDateTime>
#include <QString>

class PLRecording;

// Inserts one new recording's row into the recordings table, on a connection of its own that is
// closed again before returning, and makes the record that the recordings store keeps for it.
class RecordingRowWriter
{
public:
    // The coordinates stored for a recording made without a known position.
    static constexpr double kNoLocation = -1.0;

    struct Row
    {
        QString title;
        double longitude = kNoLocation;
        double latitude = kNoLocation;
        QString folder; // "" for none
        QDateTime date; // both timestamps
        double audioLength = 0;
    };

    // The new row's id, or -1 when nothing was stored (the reason is logged). prepareMessage is
    // the log text for a statement that cannot be prepared, with the code and SQLite's message.
    static int insert(const Row& row, const char* prepareMessage);

    // The id of the row stored last when it holds this row's values, its timestamps within the
    // second that a date kept in the defaults file loses; else -1.
    static int storedLastAs(const Row& row);

    // The store's record of the row stored under recid: the coordinates as text "%f", both
    // timestamps the row's date.
    static PLRecording record(int recid, const Row& row);
};
