/*
 * Sends one text at a time to the installed sink or, without one, to standard error, with a single
 * mutex guarding both.
 */
#include "platform/Log.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {
QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}
Log::Sink& logSink()
{
    static Log::Sink sink;
    return sink;
}
} // namespace

void Log::line(const QString& text)
{
    QMutexLocker lock(&logMutex());
    if (logSink()) {
        // The lock is still held here, so a sink that logs would deadlock.
        logSink()(text);
        return;
    }
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void Log::setSink(Sink sink)
{
    QMutexLocker lock(&logMutex());
    logSink() = std::move(sink);
}
