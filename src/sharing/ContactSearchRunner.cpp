#include "sharing/ContactSearchRunner.h"

#include "platform/AddressBook.h"
#include "platform/MainThread.h"
#include "sharing/ContactSearch.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <thread>

struct ContactSearchRunner::Channel {
    // Set and cleared on the main thread, and called there only.
    Delivery delivery;
};

// What the hand-over gives the main thread. The main thread holds its own reference while it
// delivers, so the search's thread, which releases the call afterwards, sees it finished.
struct ContactSearchRunner::HandOver {
    std::shared_ptr<Channel> channel;
    QString typed;
    QList<QVariantMap> entries;
};

namespace {

struct Flights {
    std::mutex lock;
    std::condition_variable changed;
    int scanning = 0;
    int handingOver = 0;
    bool quitting = false;
    bool waitsAtQuit = false;
};

// Never destroyed: a search released while the process winds down still counts itself out.
Flights& flights()
{
    static auto* flights = new Flights;
    return *flights;
}

// Where the hand-overs go. It lives on the main thread for the whole process, so a search may
// always post to it, however late.
QObject* relay()
{
    static auto* relay = new QObject;
    return relay;
}

// Called as the application object goes, while its pending events are still there to be dropped.
void waitForScansAtQuit()
{
    Flights& f = flights();
    std::unique_lock lock(f.lock);
    f.quitting = true;
    f.changed.wait(lock, [&] { return f.scanning == 0; });
    f.quitting = false;
    f.waitsAtQuit = false;
}

} // namespace

ContactSearchRunner::ContactSearchRunner(std::shared_ptr<const AddressBook> book, Delivery delivery)
    : m_channel(std::make_shared<Channel>())
    , m_book(std::move(book))
{
    m_channel->delivery = std::move(delivery);
}

ContactSearchRunner::~ContactSearchRunner()
{
    m_channel->delivery = nullptr;
}

void ContactSearchRunner::search(const QString& typed)
{
    const QList<QVariantMap> entries = ContactSearch::search(*m_book, typed);
    if (const Delivery delivery = m_channel->delivery)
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
            qAddPostRoutine(waitForScansAtQuit);
        }
    }
    std::thread([channel = m_channel, book = m_book, typed, target = relay()] {
        Flights& f = flights();
        auto handOver
            = std::make_shared<HandOver>(HandOver { channel, typed, ContactSearch::search(*book, typed) });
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
            [handOver] {
                const std::shared_ptr<HandOver> held = handOver;
                if (const Delivery delivery = held->channel->delivery)
                    delivery(held->typed, held->entries);
            },
            Qt::BlockingQueuedConnection);
        handOver.reset();
        std::lock_guard lock(f.lock);
        --f.handingOver;
    }).detach();
}

ContactSearchRunner::InFlight ContactSearchRunner::inFlight()
{
    Flights& f = flights();
    std::lock_guard lock(f.lock);
    return { f.scanning, f.handingOver };
}
