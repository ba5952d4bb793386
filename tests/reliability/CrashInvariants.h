#pragma once

#include "HomeSnapshot.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// What must hold of a home folder after a kill and the launch that followed it, judged from what
// was on disk at the kill and what is there after the launch: the database whole, the defaults
// readable with the same folders, every row with its audio (which ffprobe reads) in a folder that
// exists or in none, and no audio of the kill's disk gone. Launch recovery files at most one
// interrupted recording, and leaves no temporary audio that a later launch would file again.
class CrashInvariants {
public:
    struct Outcome {
        QStringList problems;
        qint64 bytesLost = 0;
    };

    explicit CrashInvariants(QString home);

    // Only what a kill may leave: a database, a defaults file and audio files of whole bytes.
    Outcome checkAtKill(const HomeSnapshot& atKill);
    Outcome checkAfterLaunch(const HomeSnapshot& atKill, const HomeSnapshot& after);

private:
    // ffprobe's verdict on a file, kept by the file's hash: a file does not change without it.
    QString probe(const QString& name, const QByteArray& hash);

    QString m_home;
    QHash<QByteArray, QString> m_probed;
    QSet<QString> m_reportedAside;
    bool m_defaultsSeen = false;
};
