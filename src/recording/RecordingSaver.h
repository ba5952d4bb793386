#pragma once

#include "recording/RecordingRowWriter.h"

#include <QDateTime>
#include <QString>

class PLRecordingContext;

// The new-recording screen's save path, which needs no widget: the row stored by the position
// rule, the navigation state written for the next launch, the temporary audio filed under the
// row's id and the record added to the recordings store. Audio whose row cannot be stored, or
// that cannot be filed, waits in the temporary file (UnfiledRecording). The screen asks the
// questions and shows the alerts.
class RecordingSaver {
public:
    explicit RecordingSaver(PLRecordingContext& context);

    struct Stored {
        int recid = -1; // -1: nothing was stored
        // Nothing was stored because the position is not known: the screen asks "Unknown Location".
        bool locationUnknown = false;
    };

    // An empty title becomes the date's default name. The row gets the current position; without
    // one it gets none if location services are off or mustSucceed, and otherwise nothing is
    // stored (locationUnknown). A stored row becomes the context's recordingRecid, and the
    // navigation state is written to the defaults at once. When the row cannot be stored, the
    // audio waits for it.
    Stored storeVoiceToDatabaseInFolder(const QString& folder, double audioLength, const QString& title,
        const QDateTime& date, bool mustSucceed);
    // The row for "Yes" to "Unknown Location": no position, dated now; the navigation state stays
    // as it was. The id, or -1.
    int storeWithoutLocation(const QString& folder, double audioLength, const QString& title);
    // Moves the temporary audio under the name of the row stored last and adds the row's record to
    // the store. On failure logs errorMessage (with the reason) and pathsMessage (with both paths),
    // and the audio waits for that row.
    bool fileRecording(const char* errorMessage, const char* pathsMessage);
    // The temporary audio still waits for the row stored last, since filing it failed: saving
    // again files it under that row rather than storing a second one.
    bool awaitsFiling() const;
    // The recording the temporary file holds when the application quits: stored in no folder,
    // whatever the position, and its audio copied under the row's name; the temporary file stays
    // until the screen is next shown. Audio that cannot be stored or copied waits; audio that
    // waits already gets no second row: the application files it as it ends.
    void storeAtQuit(double audioLength, const QString& title);

private:
    // Inserts the row; on success it is the row stored last.
    int insertRow(const RecordingRowWriter::Row& row, const char* prepareMessage);

    PLRecordingContext& m_context;
    int m_storedRecid = -1;
    RecordingRowWriter::Row m_storedRow;
};
