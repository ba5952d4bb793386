#pragma once

#include <QString>

// Files the audio of a newly stored recording under its final name. The source is never removed
// unless the rename itself succeeded, so a failure leaves the recorded audio where it was.
class RecordingFileMover
{
public:
    enum class Mode { Move, Copy };

    // On failure returns false and sets *error to a description for the log.
    static bool file(const QString& sourcePath, const QString& destPath, Mode mode, QString* error);
};
