#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class PLRecording;

// Inserts one new recording's row into the recordings table, on a connection of its own that is
// closed again before returning, and makes the record that the recordings store keeps for it;
// reads back the row stored last, by which a run that ended in the middle of a save is told.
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

    // The store's record of the row stored under recid: the coordinates as text "%f", both
    // timestamps the row's date.
    static PLRecording record(int recid, const Row& row);

    // The row with the highest id, with its creation time; nothing when there is none or the
    // database cannot be read.
    static std::optional<PLRecording> storedLast();
};
