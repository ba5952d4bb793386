#pragma once

#include <QString>

// Audio in the temporary file that belongs to a stored recording but could not take the row's
// name when it was saved. The row's id waits in the defaults under "unfiledRecordingRecid" until
// the audio is filed; meanwhile the temporary file is neither cleared nor recorded over.
class UnfiledRecording {
public:
    // The temporary file holds the audio of row recid.
    static void keepForRow(int recid);
    static bool isWaiting();
    // Files waiting audio under its row's name, or else aside as "unfiled-<id>.caf", under a name
    // no recording uses. True when nothing waits any more (also when nothing waited).
    static bool file();
    // Nothing waits any more: the temporary file's audio was filed under its row.
    static void forget();
};
