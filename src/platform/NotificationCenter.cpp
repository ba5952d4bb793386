/*
 * Keeps a list of observers by name and calls the matching ones directly from post(). Entries are
 * shared between the list and any post in progress, so a removal can mark an entry dead for both.
 */
#include "platform/NotificationCenter.h"

#include <QMutexLocker>

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const QString& name, Callback callback)
{
    QMutexLocker lock(&m_mutex);
    m_entries.push_back(std::make_shared<Entry>(Entry{observer, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(const void* observer)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [observer](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer) return false;
        // Erasing only affects the list; this flag tells a deliver() that already copied the entry
        // to skip it.
        e->alive = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [observer, &name](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer || e->name != name) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::post(const QString& name, const void* object)
{
    // The last field tells a post without user info from one with an empty map.
    deliver(Notification{name, object, {}, false});
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    deliver(Notification{name, object, userInfo, true});
}

int NotificationCenter::observerCount(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [&name](const auto& e) { return e->name == name; }));
}

void NotificationCenter::deliver(const Notification& notification)
{
    // Callbacks run from this copy with the mutex released, so they may add, remove or post
    // themselves. Observers added meanwhile wait for the next post, and the shared pointers keep a
    // removed entry's callback valid while it runs.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto& e : m_entries)
            if (e->name == notification.name)
                targets.push_back(e);
    }
    for (const auto& e : targets) {
        bool alive;
        {
            QMutexLocker lock(&m_mutex);
            alive = e->alive;
        }
        if (alive)
            e->callback(notification);
    }
}
