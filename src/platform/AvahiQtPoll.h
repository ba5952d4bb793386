#pragma once

#include <avahi-common/watch.h>

#include <QObject>

// Avahi's poll interface on the Qt event loop of the thread that makes it: a socket notifier for
// each direction a watch waits for, a single-shot timer for each timeout. Avahi may free a watch
// or a timeout from inside its own callback; it then goes once the callback has returned. The
// client that uses the poll must be freed before the poll.
class AvahiQtPoll : public QObject {
public:
    explicit AvahiQtPoll(QObject* parent = nullptr);

    const AvahiPoll* api() const { return &m_api; }

private:
    AvahiPoll m_api;
};
