#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a home folder holds on disk, read while no process uses it: every audio file of the
// recordings folder with its hash and its whole packets, the database's rows and its integrity,
// and the defaults file. Read with outside tools where there are some (the sqlite3 command) and
// with a chunk walk of its own for the audio, so that it judges the application's files rather
// than trusting the application's readers.
class HomeSnapshot {
public:
    struct Audio {
        qint64 size = 0;
        QByteArray hash;
        // The bytes of every whole packet: from the sound data's start to the end of its chunk
        // or of the file, whichever comes first, cut to whole packets. Empty for a file whose
        // header cannot be walked.
        QByteArray packets;
    };
    struct Row {
        qint64 recid = 0;
        QString folder;
    };

    static HomeSnapshot read(const QString& home);

    // File name in the recordings folder (temp_recording.caf included) -> its audio.
    QMap<QString, Audio> audio;
    QList<Row> rows;
    QString integrity; // what "PRAGMA integrity_check" printed
    QString rowsError; // why the rows could not be read, empty when they were
    bool defaultsExist = false;
    bool defaultsRead = false;
    QString defaultsError;
    QVariantMap defaults;
    // Files the application sets an unreadable defaults file aside as.
    QStringList unreadableDefaults;

    bool hasFolderList() const;
    QStringList folderNames() const;
    QSet<QString> plainFolderNames() const;
    QSet<qint64> recids() const;

    // The whole packets of an AIFF-C file's bytes, by the rules of a robust reader.
    static QByteArray wholePackets(const QByteArray& file);
};
