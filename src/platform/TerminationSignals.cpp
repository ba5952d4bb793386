/*
 * Carries signals from the C handler to the event loop through a non-blocking pipe. The handler
 * writes one byte to the write end, a notifier on the read end wakes readSignals(), and that emits
 * one Qt signal per byte. Each object saves the previous write end and handlers and puts them
 * back, so nested objects must go in reverse order of their making.
 */
#include "platform/TerminationSignals.h"

#include "platform/Log.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t writeEnd = -1;

void handleSignal(int signalNumber)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Log::write("Can't watch for termination signals: %s", std::strerror(errno));
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_previousWriteEnd = writeEnd;
    // Set before the handlers are installed, so the first signal already finds a pipe to write to.
    writeEnd = m_pipe[1];

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &m_previousTerm);
    ::sigaction(SIGINT, &action, &m_previousInt);
    ::sigaction(SIGHUP, &action, &m_previousHup);

    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The notifier goes before the descriptor it watches is closed, and the pipe is closed last,
    // once the earlier handlers and write end are back.
    delete m_notifier;
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
    ::sigaction(SIGINT, &m_previousInt, nullptr);
    ::sigaction(SIGHUP, &m_previousHup, nullptr);
    writeEnd = m_previousWriteEnd;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationSignals::readSignals()
{
    QByteArray received;
    char bytes[16];
    ssize_t n;
    while ((n = ::read(m_pipe[0], bytes, sizeof bytes)) > 0)
        received.append(bytes, n);
    // A receiver may end the application, and this object with it, from its slot.
    const QPointer<TerminationSignals> self(this);
    for (const char byte : std::as_const(received)) {
        if (!self)
            return;
        Q_EMIT terminationRequested(static_cast<unsigned char>(byte));
    }
}
