#pragma once

#include "platform/Paths.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

// Files for the tests of the sync HTTP server: audio of a known pattern, and what a client kept.
namespace SyncHttpTestFiles {

// `size` bytes that differ from one seed to the next.
inline QByteArray pattern(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator { seed };
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

inline void writeAudio(qint64 recid, const QByteArray& bytes)
{
    QFile file(Paths::recordingPath(recid));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

inline QString localUrl(quint16 port, const QString& pathAndQuery)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery);
}

} // namespace SyncHttpTestFiles
