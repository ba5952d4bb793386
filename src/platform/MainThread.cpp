/*
 * Hands work to the application object's thread through its event loop; with no application object
 * the work is dropped.
 */
#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

bool isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void performOnMainThread(std::function<void()> work, bool waitUntilDone)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (isMainThread()) {
        // Run directly, since a blocking queued call to the thread's own loop would deadlock;
        // without waiting, it is still queued.
        if (waitUntilDone)
            work();
        else
            QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work),
                              waitUntilDone ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}
