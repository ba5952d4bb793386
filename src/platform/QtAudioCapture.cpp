/*
 * Records audio on a worker thread and hands it to the owner through a mutex-guarded byte ring.
 * start() returns the ring at once, while the thread opens the device, runs an event loop that
 * appends incoming bytes, and polls for the owner's close(). Failure travels back the same way, as
 * a flag in the ring. A list of running threads, under its own mutex, lets waitForAll() close and
 * join them when the application object is destroyed.
 */
#include "platform/QtAudioCapture.h"

#include <QAudioSource>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Ten seconds of mono 16-bit audio at 44.1 kHz: an owner that stops draining loses the oldest.
constexpr qsizetype kRingCapacity = 10 * 44100 * 2;
constexpr int kCloseCheckMs = 20;
constexpr unsigned long kExitWaitMs = 1000;

// The ring is held weakly, so this list does not keep recorded audio alive once the owner and the
// thread have let go of it.
struct Running
{
    QThread* thread;
    std::weak_ptr<QtAudioCapture::Ring> ring;
};
QMutex runningMutex;
std::vector<Running> running;

} // namespace

QByteArray QtAudioCapture::Ring::take()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_bytes, {});
}

bool QtAudioCapture::Ring::hasDelivered() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastDelivery.isValid();
}

qint64 QtAudioCapture::Ring::msSinceDelivery() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastDelivery.isValid() ? m_lastDelivery.elapsed() : -1;
}

bool QtAudioCapture::Ring::failed() const
{
    QMutexLocker lock(&m_mutex);
    return m_failed;
}

void QtAudioCapture::Ring::close()
{
    QMutexLocker lock(&m_mutex);
    m_closed = true;
    m_bytes.clear();
}

void QtAudioCapture::Ring::write(const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    if (m_closed)
        return;
    m_bytes.append(bytes);
    // Rounding the excess up to an even count drops whole 16-bit samples and keeps the rest
    // aligned: 3 bytes too many become (3 + 1) & ~1 = 4 removed.
    if (m_bytes.size() > kRingCapacity)
        m_bytes.remove(0, (m_bytes.size() - kRingCapacity + 1) & ~qsizetype(1));
    m_lastDelivery.start();
}

void QtAudioCapture::Ring::fail()
{
    QMutexLocker lock(&m_mutex);
    m_failed = true;
}

bool QtAudioCapture::Ring::closed() const
{
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

std::shared_ptr<QtAudioCapture::Ring> QtAudioCapture::start(const QAudioDevice& device, const QAudioFormat& format)
{
    auto ring = std::make_shared<Ring>();
    QThread* thread = QThread::create([ring, device, format] {
        // Built inside the thread, so that the loop below handles the source's signals.
        QAudioSource source(device, format);
        QIODevice* io = source.start();
        if (!io || source.error() != QAudio::NoError) {
            ring->fail();
            return;
        }
        QEventLoop loop;
        QObject::connect(io, &QIODevice::readyRead, &loop, [&] {
            const QByteArray bytes = io->readAll();
            if (!bytes.isEmpty())
                ring->write(bytes);
        });
        QObject::connect(&source, &QAudioSource::stateChanged, &loop, [&](QAudio::State state) {
            if (state == QAudio::StoppedState && source.error() != QAudio::NoError) {
                ring->fail();
                loop.quit();
            }
        });
        QTimer closeCheck;
        QObject::connect(&closeCheck, &QTimer::timeout, &loop, [&] {
            if (ring->closed())
                loop.quit();
        });
        closeCheck.start(kCloseCheckMs);
        loop.exec();
        source.stop();
    });
    thread->setObjectName(QStringLiteral("QtAudioCapture"));
    {
        QMutexLocker lock(&runningMutex);
        // The static makes the first start() register the cleanup, and later ones skip it.
        static const bool cleanupAdded = (qAddPostRoutine(&QtAudioCapture::waitForAll), true);
        Q_UNUSED(cleanupAdded);
        running.push_back({thread, ring});
    }
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        {
            QMutexLocker lock(&runningMutex);
            // Erasing the entry before the deletion keeps waitForAll() from picking up a pointer
            // to a deleted thread.
            std::erase_if(running, [thread](const Running& r) { return r.thread == thread; });
        }
        thread->deleteLater();
    });
    // Whoever started it may be gone by then: the main thread deletes the thread object.
    if (QCoreApplication* app = QCoreApplication::instance())
        thread->moveToThread(app->thread());
    thread->start();
    return ring;
}

void QtAudioCapture::waitForAll()
{
    std::vector<Running> captures;
    {
        QMutexLocker lock(&runningMutex);
        captures = running;
    }
    // All rings are closed before the first wait, so the threads wind down together. Each wait is
    // bounded separately, so three stuck threads cost up to 3 seconds.
    for (const Running& capture : captures) {
        if (std::shared_ptr<Ring> ring = capture.ring.lock())
            ring->close();
    }
    // A thread still opening a suspended device cannot be woken; it is left to the process's end.
    for (const Running& capture : captures)
        capture.thread->wait(kExitWaitMs);
}
