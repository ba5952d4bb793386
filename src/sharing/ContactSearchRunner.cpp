#include "sharing/ContactSearchRunner.h"

#include "platform/AddressBook.h"
#include "platform/MainThread.h"
#include "sharing/ContactSearch.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Flights {
    std::mutex lock;
    std::condition_variable changed;
    int scanning = 0;
    int handingOver = 0;
    bool quitting = false;
    bool waitsAtQuit = false;
};

// Never destroyed, like the relay: a process that exits without ending its application leaves
// its searches running through the static destructors.
Flights& flights()
{
    static auto* flights = new Flights;
    return *flights;
}

// Where the hand-overs go: a receiver of their own on the main thread, so that the wait at quit
// can take them without running anything else. It lives for the whole process.
QObject* relay()
{
    static auto* relay = new QObject;
    return relay;
}

bool quitting()
{
    Flights& f = flights();
    std::lock_guard lock(f.lock);
    return f.quitting;
}

// Runs as the application object goes, on the main thread, which therefore handles no other
// event: it waits for the scans still under way, and takes the hand-overs as they come without
// delivering them, until every search has ended. A scan stuck in a read that never returns is
// left behind after a while, so that quitting cannot hang; it hands nothing over either.
void finishSearchesAtQuit()
{
    Flights& f = flights();
    std::unique_lock lock(f.lock);
    f.quitting = true;
    const auto finished = [&] { return f.scanning == 0 && f.handingOver == 0; };
    const auto deadline = std::chrono::steady_clock::now() + ContactSearchRunner::kQuitWait;
    while (!finished() && std::chrono::steady_clock::now() < deadline) {
        lock.unlock();
        QCoreApplication::sendPostedEvents(relay(), QEvent::MetaCall);
        lock.lock();
        // A hand-over is posted without a word to this thread; look again in a while.
        f.changed.wait_for(lock, std::chrono::milliseconds(5), finished);
    }
    if (finished())
        f.quitting = false;
    f.waitsAtQuit = false;
}

} // namespace

ContactSearchRunner::ContactSearchRunner(std::shared_ptr<const AddressBook> book, Delivery delivery)
    : m_delivery(std::make_shared<Delivery>(std::move(delivery)))
    , m_book(std::move(book))
{
}

ContactSearchRunner::~ContactSearchRunner()
{
    *m_delivery = nullptr;
}

void ContactSearchRunner::search(const QString& typed)
{
    const QList<ContactEntry> entries = ContactSearch::search(*m_book, typed);
    if (const Delivery delivery = *m_delivery)
        delivery(typed, entries);
}

void ContactSearchRunner::start(const QString& typed)
{
    if (!QCoreApplication::instance() || !isMainThread())
        return;
    Flights& f = flights();
    {
        std::lock_guard lock(f.lock);
        ++f.scanning;
        if (!f.waitsAtQuit) {
            f.waitsAtQuit = true;
            qAddPostRoutine(finishSearchesAtQuit);
        }
    }
    std::thread([delivery = m_delivery, book = m_book, typed, target = relay()] {
        Flights& f = flights();
        QList<ContactEntry> entries = ContactSearch::search(*book, typed);
        {
            std::lock_guard lock(f.lock);
            --f.scanning;
            f.changed.notify_all();
            if (f.quitting)
                return;
            ++f.handingOver;
        }
        QMetaObject::invokeMethod(
            target,
            [delivery, typed, entries = std::move(entries)] {
                if (quitting())
                    return;
                // A copy: the delivery may end the runner, and with it the original.
                if (const Delivery deliver = *delivery)
                    deliver(typed, entries);
            },
            Qt::BlockingQueuedConnection);
        std::lock_guard lock(f.lock);
        --f.handingOver;
        f.changed.notify_all();
    }).detach();
}

ContactSearchRunner::InFlight ContactSearchRunner::inFlight()
{
    Flights& f = flights();
    std::lock_guard lock(f.lock);
    return { f.scanning, f.handingOver };
}
