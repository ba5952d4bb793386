#include "recording/RecordingFileMover.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Row ids are never reused, so a file already under a new row's name belongs to no row (left from
// an earlier library). It is kept under another name rather than overwritten or deleted.
bool setAsideStaleFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    for (int n = 1;; ++n) {
        const QString aside = info.dir().filePath(
            QStringLiteral("%1.stale-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
        if (QFileInfo::exists(aside))
            continue;
        QFile stale(path);
        if (!stale.rename(aside)) {
            *error = stale.errorString();
            return false;
        }
        Log::write("Set aside stale file %@ as %@", path, aside);
        return true;
    }
}
} // namespace

bool RecordingFileMover::file(const QString& sourcePath, const QString& destPath, Mode mode, QString* error)
{
    QFile source(sourcePath);
    if (!source.exists()) {
        *error = QStringLiteral("The recording file does not exist.");
        return false;
    }
    // The folder may have been removed since launch made it.
    if (!QDir().mkpath(QFileInfo(destPath).absolutePath())) {
        *error = QStringLiteral("The recordings folder cannot be created.");
        return false;
    }
    if (QFileInfo::exists(destPath) && !setAsideStaleFile(destPath, error))
        return false;
    const bool done = mode == Mode::Move ? source.rename(destPath) : source.copy(destPath);
    if (!done)
        *error = source.errorString();
    return done;
}
