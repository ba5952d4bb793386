#pragma once

#include <QString>

#include <optional>

// Audio that a run left in the temporary file without storing it, because the run ended without
// its exit sequence (a crash, a kill, a power cut): at the next launch it becomes a recording in
// no folder, so that what was heard is not lost and the next recording cannot overwrite it.
//
// The temporary file belongs to a row already, and is left to that row, while UnfiledRecording
// waits to file it; and when it was last written before the row stored last was made and is as
// long: then that row's audio is missing (the save ended between its row and its file, and the
// audio is filed under it now) or is a copy of it (the quit's copy, and the temporary file goes,
// so that it cannot come back once that row is deleted).
class InterruptedRecording {
public:
    // Files the temporary file's whole packets, if no row owns them, with its header finished:
    // the title is the default name of its start (the last write less its length), the row's dates
    // that start, its length the packets'. Audio that cannot be stored or filed waits as
    // UnfiledRecording's does. The new recording's title, or nothing when none was filed. Call
    // before the recordings store loads, after UnfiledRecording::file().
    static std::optional<QString> recover();

    // The one line that tells the user that the recording was kept.
    static QString notice(const QString& title);
};
