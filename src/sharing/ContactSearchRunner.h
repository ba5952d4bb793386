#pragma once

#include "sharing/ContactEntry.h"
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class AddressBook;

// The contact searches of one chooser. Each started search runs on a thread of its own, which
// scans the address book, hands the entries to the main thread and waits there
// (Qt::BlockingQueuedConnection) until the delivery has returned. Searches overlap and end in any
// order. A runner that is gone by the time of a hand-over leaves it nothing to do. When the
// application quits, the main thread waits for the searches still in flight to end, delivering
// nothing more, for at most kQuitWait; it never waits for a search otherwise.
class ContactSearchRunner {
public:
    static constexpr std::chrono::milliseconds kQuitWait { 2000 };

    using Delivery = std::function<void(const QString& typed, const QList<ContactEntry>& entries)>;

    ContactSearchRunner(std::shared_ptr<const AddressBook> book, Delivery delivery);
    ~ContactSearchRunner();
    ContactSearchRunner(const ContactSearchRunner&) = delete;
    ContactSearchRunner& operator=(const ContactSearchRunner&) = delete;

    // On the calling thread; delivers before it returns.
    void search(const QString& typed);
    // On a new thread. Main thread only.
    void start(const QString& typed);

    struct InFlight {
        int scanning = 0;
        int handingOver = 0;
    };
    // The started searches of every runner that have not finished yet.
    static InFlight inFlight();

private:
    // Shared with the searches under way, and set, cleared and called on the main thread only;
    // empty once the runner has gone.
    std::shared_ptr<Delivery> m_delivery;
    std::shared_ptr<const AddressBook> m_book;
};
