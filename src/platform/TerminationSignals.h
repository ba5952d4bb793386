#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that made this object, so the
// application can run its exit sequence (saving state) before it quits, as when the desktop
// session ends or the terminal it was started from is closed. The C handler only writes the
// signal number to a pipe; everything else happens in the event loop. While the object lives,
// these signals no longer end the process by themselves; the handlers that were there before
// come back when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    int m_pipe[2] = {-1, -1};
    int m_previousWriteEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previousTerm = {};
    struct sigaction m_previousInt = {};
    struct sigaction m_previousHup = {};
};
