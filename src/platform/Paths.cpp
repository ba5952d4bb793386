/*
 * Derives every library path from one home folder, kept under a mutex and settled by configure(),
 * setHome() or the first call of home().
 */
#include "platform/Paths.h"

#include "platform/StringFormat.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {
QMutex& homeMutex()
{
    static QMutex mutex;
    return mutex;
}
QString& homeValue()
{
    static QString home;
    return home;
}
} // namespace

void Paths::configure(const QStringList& arguments)
{
    QString home;
    // The last option wins, and a final "--home" without a value is ignored. For "--home=/tmp/m",
    // dropping the seven characters of the prefix leaves "/tmp/m".
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            home = arguments.at(i + 1);
        else if (a.startsWith(QLatin1String("--home=")))
            home = a.mid(7);
    }
    if (home.isEmpty())
        home = qEnvironmentVariable("MURMUR_HOME");
    if (!home.isEmpty())
        setHome(home);
}

void Paths::setHome(const QString& home)
{
    QMutexLocker lock(&homeMutex());
    // Made absolute now, so a later change of working directory does not move the library.
    homeValue() = QDir(home).absolutePath();
}

QString Paths::home()
{
    QMutexLocker lock(&homeMutex());
    // The default is looked up once and kept. It depends on the application's name, which must
    // therefore be set before the first call.
    if (homeValue().isEmpty())
        homeValue() = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return homeValue();
}

QString Paths::documents() { return home() + QStringLiteral("/Documents"); }
QString Paths::recordingsDirectory() { return documents() + QStringLiteral("/recordings"); }
QString Paths::databasePath() { return documents() + QStringLiteral("/recordingsDb.sqlitedb"); }
QString Paths::libraryDirectory() { return home() + QStringLiteral("/Library"); }
QString Paths::defaultsPath() { return libraryDirectory() + QStringLiteral("/Preferences/defaults.plist"); }

QString Paths::recordingPath(long long recid)
{
    return recordingsDirectory() + QLatin1Char('/') + stringWithFormat("%d.caf", recid);
}

QString Paths::temporaryRecordingPath()
{
    return recordingsDirectory() + QStringLiteral("/temp_recording.caf");
}
