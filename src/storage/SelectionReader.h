#pragma once

#include "storage/FolderSelection.h"
#include "storage/PLRecordingsDataModel.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// Reads selections from the database, on their own connection: at once for the sync server, or
// on a thread of its own for a screen. The reads for screens take turns under one lock, in the
// order in which they were asked for, and their results reach the screens in that order too, so
// the screen ends up with the answer to its latest question.
class SelectionReader {
public:
    SelectionReader();

    // On the calling thread; an empty list when the database cannot be read.
    static QList<PLRecording> read(const QString& databasePath, const RecordingSelection& selection);

    // Starts the read on a new thread and hands the result to requester->setFolderContents() on the
    // main thread, waiting until that has returned; dropped when the requester is gone by then.
    // Call on the main thread.
    void start(const QString& databasePath, const RecordingSelection& selection,
        PLFolderContentsRequester* requester);

private:
    // Outlives the store while reads are still running.
    struct Turns {
        std::mutex lock; // the store's lock, held for the whole of each read
        std::condition_variable changed;
        quint64 serving = 0;
    };
    std::shared_ptr<Turns> m_turns;
    quint64 m_nextTicket = 0;
};
