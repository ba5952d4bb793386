/*
 * Implements Avahi's table of poll functions with Qt objects that are children of the AvahiQtPoll.
 * A socket notifier or timer fires, a dispatch function calls Avahi back, and that callback may
 * update or free the very watch or timeout being dispatched. The dispatching and freed flags
 * therefore postpone the delete until the callback has returned.
 */
#include "platform/AvahiQtPoll.h"

#include <avahi-common/timeval.h>

#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>
#include <sys/time.h>

struct AvahiWatch {
    AvahiQtPoll* poll;
    int fd;
    AvahiWatchEvent wanted;
    AvahiWatchCallback callback;
    void* userdata;
    // The events of the latest dispatch, which Avahi can read back through watchGetEvents().
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    bool dispatching = false;
    // Set when the watch is freed during its own callback; dispatchWatch() then deletes it.
    bool freed = false;
};

struct AvahiTimeout {
    QTimer* timer;
    AvahiTimeoutCallback callback;
    void* userdata;
    bool dispatching = false;
    bool freed = false;
};

namespace {

void dispatchWatch(AvahiWatch* watch)
{
    // The notifier says only "readable" or "writable"; Avahi wants to know about errors and
    // hang-ups too, so ask the descriptor itself.
    pollfd entry { watch->fd, short(watch->wanted), 0 };
    // A zero timeout makes this a check that never blocks. Nothing ready, or a failed poll, means
    // no callback.
    if (::poll(&entry, 1, 0) <= 0)
        return;
    // poll() reports POLLERR and POLLHUP even when they were not requested, so Avahi can receive
    // them for a watch that waits only for input.
    watch->happened = AvahiWatchEvent(entry.revents & (POLLIN | POLLOUT | POLLERR | POLLHUP));
    if (!watch->happened)
        return;
    watch->dispatching = true;
    watch->callback(watch, watch->fd, watch->happened, watch->userdata);
    watch->dispatching = false;
    // The watch had to stay valid up to here, since the flags are read after the callback.
    if (watch->freed)
        delete watch;
}

void setNotifier(AvahiWatch* watch, QSocketNotifier*& notifier, QSocketNotifier::Type type, bool wanted)
{
    // Made on first need and afterwards only switched on or off, so a watch that never waits for
    // writing has no write notifier.
    if (wanted && !notifier) {
        notifier = new QSocketNotifier(watch->fd, type, watch->poll);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [watch] { dispatchWatch(watch); });
    }
    if (notifier)
        notifier->setEnabled(wanted);
}

void applyEvents(AvahiWatch* watch)
{
    setNotifier(watch, watch->readNotifier, QSocketNotifier::Read, watch->wanted & AVAHI_WATCH_IN);
    setNotifier(watch, watch->writeNotifier, QSocketNotifier::Write, watch->wanted & AVAHI_WATCH_OUT);
}

AvahiWatch* watchNew(
    const AvahiPoll* api, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void* userdata)
{
    // The api's userdata is the AvahiQtPoll itself, set in the constructor; it becomes the parent
    // of the notifiers.
    auto* watch = new AvahiWatch { static_cast<AvahiQtPoll*>(api->userdata), fd, event, callback, userdata };
    applyEvents(watch);
    return watch;
}

void watchUpdate(AvahiWatch* watch, AvahiWatchEvent event)
{
    watch->wanted = event;
    applyEvents(watch);
}

AvahiWatchEvent watchGetEvents(AvahiWatch* watch)
{
    return watch->happened;
}

void retire(QObject* object)
{
    if (!object)
        return;
    // Deletion comes later, so the lambda holding the raw watch or timeout pointer must be cut off
    // now, or it could run on freed memory.
    QObject::disconnect(object, nullptr, nullptr, nullptr);
    // It may be the sender of the signal being handled.
    object->deleteLater();
}

void watchFree(AvahiWatch* watch)
{
    for (QSocketNotifier* notifier : { watch->readNotifier, watch->writeNotifier }) {
        // The notifier lives on until the event loop deletes it, and must not keep monitoring a
        // descriptor that Avahi may close meanwhile.
        if (notifier)
            notifier->setEnabled(false);
        retire(notifier);
    }
    if (watch->dispatching)
        watch->freed = true;
    else
        delete watch;
}

void arm(AvahiTimeout* timeout, const timeval* when)
{
    // A null time disarms the timeout but keeps it, so a later update can arm it again.
    if (!when) {
        timeout->timer->stop();
        return;
    }
    timeval now;
    gettimeofday(&now, nullptr);
    // The deadline is an absolute wall-clock time, while QTimer takes a delay; the difference is
    // in microseconds.
    const AvahiUsec usec = avahi_timeval_diff(when, &now);
    // Rounded up so the timer is not set short of the deadline: 1500 µs gives 2 ms, where rounding
    // down would give 1. A deadline already past fires on the next turn of the event loop.
    timeout->timer->start(usec <= 0 ? 0 : int((usec + 999) / 1000));
}

void dispatchTimeout(AvahiTimeout* timeout)
{
    timeout->dispatching = true;
    timeout->callback(timeout, timeout->userdata);
    timeout->dispatching = false;
    if (timeout->freed)
        delete timeout;
}

AvahiTimeout* timeoutNew(
    const AvahiPoll* api, const timeval* when, AvahiTimeoutCallback callback, void* userdata)
{
    auto* timeout
        = new AvahiTimeout { new QTimer(static_cast<AvahiQtPoll*>(api->userdata)), callback, userdata };
    // Each arming fires once; Avahi must update the timeout to hear from it again.
    timeout->timer->setSingleShot(true);
    timeout->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(
        timeout->timer, &QTimer::timeout, timeout->timer, [timeout] { dispatchTimeout(timeout); });
    arm(timeout, when);
    return timeout;
}

void timeoutUpdate(AvahiTimeout* timeout, const timeval* when)
{
    arm(timeout, when);
}

void timeoutFree(AvahiTimeout* timeout)
{
    timeout->timer->stop();
    retire(timeout->timer);
    if (timeout->dispatching)
        timeout->freed = true;
    else
        delete timeout;
}

} // namespace

AvahiQtPoll::AvahiQtPoll(QObject* parent)
    : QObject(parent)
    , m_api { this, watchNew, watchUpdate, watchGetEvents, watchFree, timeoutNew, timeoutUpdate, timeoutFree }
{
}
