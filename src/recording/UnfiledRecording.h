#pragma once

#include "recording/RecordingRowWriter.h"

class PLRecordingsDataModel;

// Audio in the temporary file that belongs to a recording the user saved but that could not be
// filed: either its row is stored and the audio could not take the row's name (the row's id waits
// in the defaults under "unfiledRecordingRecid"), or the row itself could not be stored (the row
// to store waits under "unfiledRecordingRow"). Meanwhile the temporary file is neither cleared nor
// recorded over.
class UnfiledRecording {
public:
    // The temporary file holds the audio of row recid.
    static void keepForRow(int recid);
    // The temporary file holds the audio of a recording whose row could not be stored.
    static void keepWithoutRow(const RecordingRowWriter::Row& row);
    static bool isWaiting();
    // Stores the waiting row first if it has none yet (and adds its record to the store, when one
    // is given and the audio takes the row's name), then files the audio under the row's name, or
    // else aside as "unfiled-<id>.caf", a name no recording uses. True when nothing waits any more
    // (also when nothing waited).
    static bool file(PLRecordingsDataModel* store = nullptr);
    // Nothing waits any more: the temporary file's audio was filed under its row.
    static void forget();
};
