#pragma once

#include "platform/AddressBook.h"
#include "platform/MainThread.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

// An address book for the search tests: its people are given, and a read waits while the gate is
// closed, so a test decides when a search's scan ends. It notes which threads read it.
class GatedAddressBook : public AddressBook {
public:
    explicit GatedAddressBook(QList<AddressBookPerson> people, bool open = true)
        : m_people(std::move(people))
        , m_open(open)
    {
    }

    void setOpen(bool open)
    {
        std::lock_guard lock(m_lock);
        m_open = open;
        m_changed.notify_all();
    }
    // Reads waiting at the gate now.
    int waiting() const
    {
        std::lock_guard lock(m_lock);
        return m_waiting;
    }
    int reads() const
    {
        std::lock_guard lock(m_lock);
        return m_reads;
    }
    // The threads that have read, and whether the main thread was one of them.
    size_t readingThreads() const
    {
        std::lock_guard lock(m_lock);
        return m_threads.size();
    }
    bool readOnMainThread() const
    {
        std::lock_guard lock(m_lock);
        return m_readOnMainThread;
    }

    QList<AddressBookPerson> allPeople() const override
    {
        std::unique_lock lock(m_lock);
        ++m_reads;
        m_threads.insert(std::this_thread::get_id());
        m_readOnMainThread = m_readOnMainThread || isMainThread();
        ++m_waiting;
        m_changed.wait(lock, [this] { return m_open; });
        --m_waiting;
        return m_people;
    }

private:
    const QList<AddressBookPerson> m_people;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_open;
    mutable int m_waiting = 0;
    mutable int m_reads = 0;
    mutable std::set<std::thread::id> m_threads;
    mutable bool m_readOnMainThread = false;
};
