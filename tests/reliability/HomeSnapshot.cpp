/*
 * Collects what a home folder holds on disk into one value that later checks can compare, and
 * offers small queries over it. read() goes through the recordings folder, then the database, then
 * the defaults file, and keeps going when one part fails, leaving the reason in that part's own
 * field. Audio bytes pass through wholePackets(), which walks the chunks itself. The database is
 * queried by two runs of the sqlite3 command over one scratch copy.
 */
#include "HomeSnapshot.h"

#include "platform/PropertyList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Writes to error on failure only, so the caller passes an empty string and tests it afterwards.
// Any text on standard error counts as a failure, even with exit code 0, and the output is
// returned all the same. A command that cannot be started also ends as "did not finish".
QString sqlite3(const QString& database, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), QStringList { database } + arguments);
    if (!process.waitForFinished(30000)) {
        *error = QStringLiteral("sqlite3 did not finish");
        return {};
    }
    const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (process.exitCode() != 0 || !err.isEmpty())
        *error = QStringLiteral("sqlite3: ") + err;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Checks no bounds: the caller makes sure that four bytes exist from at onwards.
quint32 be32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Succeeds only when the root is a dictionary; any other root leaves values empty. The parser's
// own message is kept if there is one.
bool readDefaults(const QString& home, QVariantMap* values, QString* error)
{
    QFile defaults(home + QStringLiteral("/Library/Preferences/defaults.plist"));
    if (!defaults.open(QIODevice::ReadOnly)) {
        *error = defaults.errorString();
        return false;
    }
    const QVariant root = PropertyList::parse(defaults.readAll(), error);
    *values = root.toMap();
    if (root.typeId() == QMetaType::QVariantMap)
        return true;
    if (error->isEmpty())
        *error = QStringLiteral("not a dictionary");
    return false;
}

} // namespace

QByteArray HomeSnapshot::wholePackets(const QByteArray& file)
{
    if (file.size() < 12 || !file.startsWith("FORM") || file.mid(8, 4) != "AIFC")
        return {};
    quint16 channels = 1;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = be32(file, at + 4);
        // Two bytes past the chunk header are enough for the channel count. A count of 0 is raised
        // to 1, which keeps the packet size below from being a zero divisor.
        if (id == "COMM" && at + 10 <= file.size())
            channels = qMax<quint16>(1, qFromBigEndian<quint16>(file.constData() + at + 8));
        if (id == "SSND") {
            const qsizetype start = at + 16;
            // A header never finished leaves the size 0 or too large: the data runs to the end.
            qsizetype end = file.size();
            // The size field counts the 8 bytes between the chunk header and the first packet, so
            // a value below 8 cannot be a finished one.
            if (size >= 8 && qint64(at) + 8 + size <= file.size())
                end = at + 8 + size;
            const qsizetype packet = 34 * channels;
            // The division drops a packet cut short: 122 bytes of mono data give 122 / 34 = 3
            // packets, so 102 bytes are kept.
            return start >= end ? QByteArray() : file.mid(start, (end - start) / packet * packet);
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 moves on
        // by 8 + 5 + 1 = 14.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return {};
}

HomeSnapshot HomeSnapshot::read(const QString& home)
{
    HomeSnapshot s;
    const QDir recordings(home + QStringLiteral("/Documents/recordings"));
    for (const QString& name : recordings.entryList({ QStringLiteral("*.caf") }, QDir::Files)) {
        QFile file(recordings.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        s.audio.insert(name,
            Audio { bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1),
                wholePackets(bytes) });
    }

    // Read from a copy: opening a database that a kill left with a hot journal rolls it back, and
    // that is the next launch's to do.
    const QString original = home + QStringLiteral("/Documents/recordingsDb.sqlitedb");
    QTemporaryDir scratch;
    const QString database = scratch.filePath(QStringLiteral("copy.sqlitedb"));
    // SQLite finds these side files by the database's name plus the suffix, so the copies keep
    // that pattern. A side file that does not exist is simply not copied.
    for (const char* suffix : { "", "-journal", "-wal", "-shm" })
        QFile::copy(original + QLatin1String(suffix), database + QLatin1String(suffix));
    if (QFile::exists(database)) {
        QString error;
        s.integrity = sqlite3(database, { QStringLiteral("PRAGMA integrity_check") }, &error);
        // Added to the output so that a failed command cannot leave a plain "ok" behind.
        if (!error.isEmpty())
            s.integrity += QLatin1Char(' ') + error;
        const QString json = sqlite3(database,
            { QStringLiteral("-json"), QStringLiteral("SELECT recid, folder_id FROM recordings") },
            &s.rowsError);
        const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).array();
        for (const QJsonValue& row : rows) {
            const QJsonObject r = row.toObject();
            s.rows.append(Row { r.value(QStringLiteral("recid")).toInteger(),
                r.value(QStringLiteral("folder_id")).toString() });
        }
        // The command prints nothing for an empty table, so empty output without an error means no
        // rows. Text that yields no row is reported instead of passing for an empty table.
        if (!json.isEmpty() && rows.isEmpty() && s.rowsError.isEmpty())
            s.rowsError = QStringLiteral("unreadable listing: ") + json.left(200);
    } else {
        s.integrity = QStringLiteral("ok");
    }

    s.defaultsExist = QFile::exists(home + QStringLiteral("/Library/Preferences/defaults.plist"));
    s.defaultsRead = readDefaults(home, &s.defaults, &s.defaultsError);
    s.unreadableDefaults = QDir(home + QStringLiteral("/Library/Preferences"))
                               .entryList({ QStringLiteral("defaults.plist.unreadable-*") }, QDir::Files);
    return s;
}

// Tells a missing list from an empty one, which folderNames() cannot do.
bool HomeSnapshot::hasFolderList() const
{
    return defaults.value(QStringLiteral("folders")).typeId() == QMetaType::QVariantList;
}

QStringList HomeSnapshot::folderNames() const
{
    QStringList names;
    for (const QVariant& folder : defaults.value(QStringLiteral("folders")).toList())
        names.append(folder.toMap().value(QStringLiteral("name")).toString());
    return names;
}

QSet<QString> HomeSnapshot::plainFolderNames() const
{
    QSet<QString> names;
    for (const QVariant& folder : defaults.value(QStringLiteral("folders")).toList()) {
        const QVariantMap f = folder.toMap();
        if (f.value(QStringLiteral("type")).toString() == QLatin1String("Standard"))
            names.insert(f.value(QStringLiteral("name")).toString());
    }
    return names;
}

// Rows that share a recid merge here, so the set can be smaller than rows.
QSet<qint64> HomeSnapshot::recids() const
{
    QSet<qint64> ids;
    for (const Row& row : rows)
        ids.insert(row.recid);
    return ids;
}
