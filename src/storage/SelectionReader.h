#pragma once

#include "storage/FolderSelection.h"
#include "storage/PLRecordingsDataModel.h"

#include <QHash>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Reads selections from the database, on their own connection: at once for the sync server, or
// on a thread of its own for a screen. The reads for screens take turns under one lock, in the
// order in which they were asked for, and their results reach the screens in that order too. An
// answer the store gives at once from memory can overtake reads still out for the same screen:
// those are dropped when they come, so the screen ends up with the answer to its latest question.
class SelectionReader {
public:
    SelectionReader();

    // On the calling thread; an empty list when the database cannot be read.
    static QList<PLRecording> read(const QString& databasePath, const RecordingSelection& selection);

    // Starts the read on a new thread and hands the result to requester->setFolderContents() on the
    // main thread, waiting until that has returned; dropped when the requester is gone by then,
    // or when askedAgain(), called on the main thread first, returns true. Call on the main thread.
    void start(const QString& databasePath, const RecordingSelection& selection,
        PLFolderContentsRequester* requester, std::function<bool()> askedAgain = {});
    // Notes that the store has just answered the requester itself. Call on the main thread.
    void answeredAtOnce(PLFolderContentsRequester* requester);

private:
    // Outlives the store while reads are still running.
    struct Turns {
        std::mutex lock; // the store's lock, held for the whole of each read
        std::condition_variable changed;
        quint64 serving = 0;
    };
    // The latest question answered for each screen; on the main thread only.
    using Answered = QHash<const QObject*, quint64>;
    // Returns the number of a new question of the requester's.
    quint64 ask(QObject* requester);

    std::shared_ptr<Turns> m_turns;
    quint64 m_nextTicket = 0;
    std::shared_ptr<Answered> m_answered;
    quint64 m_questions = 0;
};
