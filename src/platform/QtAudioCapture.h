#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>

#include <memory>

// Records from a Qt Multimedia input device on a thread of its own. Opening a PulseAudio source
// that was suspended by its user blocks until it is resumed; on its own thread that blocks nobody.
// The samples go into a ring that the owner drains from any thread.
class QtAudioCapture
{
public:
    class Ring
    {
    public:
        // Everything recorded since the last take.
        QByteArray take();
        // Whether the device has delivered anything yet, and how long ago it last did.
        bool hasDelivered() const;
        qint64 msSinceDelivery() const;
        // The device failed or could not be opened.
        bool failed() const;
        // The owner is done: the capture stops and its thread ends.
        void close();

    private:
        friend class QtAudioCapture;
        void write(const QByteArray& bytes);
        void fail();
        bool closed() const;

        mutable QMutex m_mutex;
        QByteArray m_bytes;
        QElapsedTimer m_lastDelivery;
        bool m_failed = false;
        bool m_closed = false;
    };

    // Returns at once; the ring fills once the device is open.
    static std::shared_ptr<Ring> start(const QAudioDevice& device, const QAudioFormat& format);

    // Closes every ring and waits a little for the capture threads to end. Runs by itself when
    // the application object goes, which the threads must not outlive.
    static void waitForAll();
};
