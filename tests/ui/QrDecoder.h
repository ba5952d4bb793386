#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// What a real decoder (zbarimg) reads from a picture, as a phone's camera would read a code on the
// screen; a text in parentheses when it could not be asked.
inline QString decodeQrCode(const QImage& picture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    if (!picture.save(path))
        return QStringLiteral("(not saved)");
    QProcess zbarimg;
    zbarimg.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    if (!zbarimg.waitForStarted())
        return QStringLiteral("(zbarimg could not be started; scripts/install-deps installs zbar-tools)");
    zbarimg.waitForFinished(30000);
    return QString::fromUtf8(zbarimg.readAllStandardOutput()).trimmed();
}
