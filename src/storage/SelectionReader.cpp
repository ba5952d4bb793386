#include "storage/SelectionReader.h"

#include "platform/Log.h"
#include "storage/RecordingRowReader.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <sqlite3.h>

#include <future>
#include <thread>

namespace {

// Releases the waiting reader when the delivery has run, or when it is dropped unrun (the
// application going away), whichever destroys the last copy of the call.
struct Target {
    PLFolderContentsRequester* requester;
    QPointer<QObject> alive;
};

struct DeliveryDone {
    std::promise<void> done;
    ~DeliveryDone() { done.set_value(); }
};

} // namespace

SelectionReader::SelectionReader()
    : m_turns(std::make_shared<Turns>())
{
}

QList<PLRecording> SelectionReader::read(const QString& databasePath, const RecordingSelection& selection)
{
    QList<PLRecording> result;
    SqliteConnection db;
    if (!db.open(databasePath)) {
        Log::write("recordingsForsender init: Can't open database: %s\n", db.errorMessage());
        return result;
    }
    SqliteStatement statement(db.handle(), selection.sql);
    if (!statement.isPrepared()) {
        Log::write(
            "Couldn't prepare statement with code: %d - backgroundSelectRecordingsUsingSqlAndController",
            statement.prepareResult());
        return result;
    }
    for (int i = 0; i < selection.parameters.size(); ++i)
        statement.bindText(i + 1, selection.parameters.at(i));
    RecordingRowReader reader;
    while (statement.step() == SQLITE_ROW)
        result.append(reader.read(statement.handle(), false));
    return result;
}

void SelectionReader::start(
    const QString& databasePath, const RecordingSelection& selection, PLFolderContentsRequester* requester)
{
    if (!QCoreApplication::instance() || !requester)
        return;
    // Made, checked and dropped on the main thread only: a QPointer's count is kept inside Qt,
    // where ThreadSanitizer cannot see it, so the read's thread never copies one.
    auto target = std::make_shared<Target>(Target{requester, requester->requesterObject()});
    const quint64 ticket = m_nextTicket++;
    std::thread([turns = m_turns, ticket, databasePath, selection, target = std::move(target)]() mutable {
        std::future<void> delivered;
        {
            std::unique_lock lock(turns->lock);
            turns->changed.wait(lock, [&] { return turns->serving == ticket; });
            QList<PLRecording> result = read(databasePath, selection);
            // Posted before the next read may start, so that results arrive in the order asked.
            auto done = std::make_shared<DeliveryDone>();
            delivered = done->done.get_future();
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [done = std::move(done), result = std::move(result), target = std::move(target)] {
                        if (target->alive)
                            target->requester->setFolderContents(result);
                    },
                    Qt::QueuedConnection);
            ++turns->serving;
            turns->changed.notify_all();
        }
        delivered.wait();
    }).detach();
}
