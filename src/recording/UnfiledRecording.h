#pragma once

#include "recording/RecordingRowWriter.h"

#include <optional>

class PLRecordingsDataModel;

// Audio in the temporary file that belongs to a recording the user saved but that could not be
// filed: either its row is stored and the audio could not take the row's name (the row's id waits
// in the defaults under "unfiledRecordingRecid"), or the row itself could not be stored (the row
// to store waits under "unfiledRecordingRow"). Meanwhile the temporary file is neither cleared nor
// recorded over.
class UnfiledRecording {
public:
    // The temporary file holds the audio of row recid, stored from row when it is given.
    static void keepForRow(int recid, const std::optional<RecordingRowWriter::Row>& row = std::nullopt);
    // The temporary file holds the audio of a recording whose row could not be stored.
    static void keepWithoutRow(const RecordingRowWriter::Row& row);
    static bool isWaiting();
    static bool waitsForRow(int recid);
    // Stores the waiting row first if it has none yet (a run that stored it and ended before it
    // noted the id leaves it stored, and it is taken), then files the audio under the row's name,
    // or else aside as "unfiled-<id>.caf", a name no recording uses, and adds the row's record to
    // the store, when one is given that does not have it yet. True when nothing waits any more
    // (also when nothing waited).
    static bool file(PLRecordingsDataModel* store = nullptr);
    // Nothing waits any more: the temporary file's audio was filed under its row.
    static void forget();
};
