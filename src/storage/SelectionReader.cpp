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

// The screen a result is for; dropped when its object is gone by the time of delivery.
struct Target {
    PLFolderContentsRequester* requester;
    QPointer<QObject> alive;
    quint64 question;
    std::function<bool()> askedAgain;
};

// Releases the waiting reader when the delivery has run, or when it is dropped unrun (the
// application going away), whichever destroys the last copy of the call.
struct DeliveryDone {
    std::promise<void> done;
    ~DeliveryDone() { done.set_value(); }
};

} // namespace

SelectionReader::SelectionReader()
    : m_turns(std::make_shared<Turns>())
    , m_answered(std::make_shared<Answered>())
{
}

quint64 SelectionReader::ask(QObject* requester)
{
    if (requester && !m_answered->contains(requester)) {
        m_answered->insert(requester, 0);
        QObject::connect(requester, &QObject::destroyed,
            [answered = m_answered, requester] { answered->remove(requester); });
    }
    return ++m_questions;
}

void SelectionReader::answeredAtOnce(PLFolderContentsRequester* requester)
{
    if (QObject* object = requester ? requester->requesterObject() : nullptr)
        m_answered->insert(object, ask(object));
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

void SelectionReader::start(const QString& databasePath, const RecordingSelection& selection,
    PLFolderContentsRequester* requester, std::function<bool()> askedAgain)
{
    if (!QCoreApplication::instance() || !requester)
        return;
    // Made, checked and dropped on the main thread only: a QPointer's count is kept inside Qt,
    // where ThreadSanitizer cannot see it, so the read's thread never copies one.
    QObject* object = requester->requesterObject();
    auto target = std::make_shared<Target>(Target { requester, object, ask(object), std::move(askedAgain) });
    const quint64 ticket = m_nextTicket++;
    std::thread([turns = m_turns, answered = m_answered, ticket, databasePath, selection,
                    target = std::move(target)]() mutable {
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
                    [done = std::move(done), result = std::move(result), target = std::move(target),
                        answered = std::move(answered)] {
                        if (!target->alive)
                            return;
                        quint64& latest = (*answered)[target->alive.data()];
                        if (target->question < latest || (target->askedAgain && target->askedAgain()))
                            return;
                        latest = target->question;
                        target->requester->setFolderContents(result);
                    },
                    Qt::QueuedConnection);
            ++turns->serving;
            turns->changed.notify_all();
        }
        delivered.wait();
    }).detach();
}
