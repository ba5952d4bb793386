/*
 * Judges what a kill and the launch after it left in the home folder, by comparing snapshots of
 * the disk. The check at the kill looks at the database and defaults only, since audio and rows
 * may still await recovery. The check after the launch repeats that and then demands that folders,
 * rows and audio bytes survived. Problems are collected as text and lost audio is also counted in
 * bytes, so one call can report several failures. What has been seen of the defaults files and the
 * probe verdicts stays in the object from loop to loop, so one instance has to serve the whole
 * run.
 */
#include "CrashInvariants.h"

#include <QProcess>

namespace {

// Its bytes may change while recovery files it, so it is exempt from the whole-file comparison and
// judged by its packets instead.
const QString kTemporary = QStringLiteral("temp_recording.caf");

// Ties a row to its key in the snapshot's audio map: recid 12 belongs to "12.caf".
QString audioName(qint64 recid)
{
    return QString::number(recid) + QStringLiteral(".caf");
}

qsizetype commonPrefix(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a.at(i) == b.at(i))
        ++i;
    return i;
}

// Both references outlive the call: they carry what earlier snapshots showed into this one and are
// updated here.
void checkDatabaseAndDefaults(const HomeSnapshot& s, const char* when, bool& defaultsSeen,
    QSet<QString>& reportedAside, QStringList& problems)
{
    if (s.integrity != QLatin1String("ok"))
        problems << QStringLiteral("%1: integrity_check says %2").arg(when, s.integrity.left(300));
    if (!s.rowsError.isEmpty())
        problems << QStringLiteral("%1: rows unreadable: %2").arg(when, s.rowsError);
    // A kill in the first launch may come before the defaults file is first written.
    if (!s.defaultsRead && (s.defaultsExist || defaultsSeen))
        problems << QStringLiteral("%1: defaults file unreadable: %2").arg(when, s.defaultsError);
    // Set only after the test above and never cleared: a missing defaults file is accepted until
    // one has been seen, and is a problem from then on.
    defaultsSeen = defaultsSeen || s.defaultsExist;
    // Each once: the files stay, and later loops would report them again.
    for (const QString& aside : s.unreadableDefaults) {
        if (!reportedAside.contains(aside))
            problems
                << QStringLiteral("%1: a defaults file was set aside as unreadable: %2").arg(when, aside);
        reportedAside.insert(aside);
    }
}

} // namespace

CrashInvariants::CrashInvariants(QString home)
    : m_home(std::move(home))
{
}

// Call this before checkAfterLaunch: it notes that the defaults file existed at the kill, so that
// its loss during the launch is reported.
CrashInvariants::Outcome CrashInvariants::checkAtKill(const HomeSnapshot& atKill)
{
    Outcome o;
    checkDatabaseAndDefaults(atKill, "at the kill", m_defaultsSeen, m_reportedAside, o.problems);
    return o;
}

CrashInvariants::Outcome CrashInvariants::checkAfterLaunch(
    const HomeSnapshot& atKill, const HomeSnapshot& after)
{
    Outcome o;
    QStringList& problems = o.problems;
    checkDatabaseAndDefaults(after, "after the launch", m_defaultsSeen, m_reportedAside, problems);

    // A list already missing at the kill is not held against the launch.
    if (atKill.hasFolderList() && !after.hasFolderList())
        problems << QStringLiteral("the folder list is gone from the defaults");
    if (after.folderNames() != atKill.folderNames())
        problems << QStringLiteral("the folders were %1 at the kill and are %2 after the launch")
                        .arg(atKill.folderNames().join(QLatin1Char('|')),
                            after.folderNames().join(QLatin1Char('|')));

    const QSet<QString> folders = after.plainFolderNames();
    for (const HomeSnapshot::Row& row : after.rows) {
        const QString name = audioName(row.recid);
        if (!after.audio.contains(name)) {
            problems << QStringLiteral("row %1 has no audio file").arg(row.recid);
        } else {
            const QString verdict = probe(name, after.audio.value(name).hash);
            if (!verdict.isEmpty())
                problems << QStringLiteral("ffprobe on %1: %2").arg(name, verdict);
        }
        if (!row.folder.isEmpty() && !folders.contains(row.folder))
            problems << QStringLiteral("row %1 is in folder \"%2\", which the folder list does not hold")
                            .arg(row.recid)
                            .arg(row.folder);
    }

    const QSet<qint64> before = atKill.recids();
    const QSet<qint64> now = after.recids();
    for (qint64 recid : before) {
        if (!now.contains(recid))
            problems << QStringLiteral("row %1 is gone").arg(recid);
    }
    const QSet<qint64> added = now - before;

    // Finished audio: the same bytes, under its own name or another (filed aside).
    QSet<QByteArray> hashesAfter;
    for (const HomeSnapshot::Audio& audio : after.audio)
        hashesAfter.insert(audio.hash);
    for (auto it = atKill.audio.cbegin(); it != atKill.audio.cend(); ++it) {
        if (it.key() == kTemporary || hashesAfter.contains(it.value().hash))
            continue;
        // One differing byte condemns the file, and its full size at the kill counts as lost.
        problems << QStringLiteral("%1 (%2 bytes) is gone or changed").arg(it.key()).arg(it.value().size);
        o.bytesLost += it.value().size;
    }

    // The interrupted recording: every whole packet it had, as the packets of a file of the
    // recordings folder (its own, if it still waits to be filed).
    const QByteArray interrupted = atKill.audio.value(kTemporary).packets;
    // Without a temporary file, value() gives a default entry whose packets are empty, and nothing
    // is demanded.
    if (!interrupted.isEmpty()) {
        qsizetype kept = 0;
        for (const HomeSnapshot::Audio& audio : after.audio) {
            // Only a file long enough to hold everything is a candidate. With 1000 interrupted
            // bytes, a 1200-byte file that agrees for the first 900 gives kept = 900, so 100 bytes
            // are lost.
            if (audio.packets.size() >= interrupted.size())
                kept = qMax(kept, commonPrefix(audio.packets, interrupted));
        }
        if (kept < interrupted.size()) {
            problems << QStringLiteral(
                "%1 of the %2 bytes of whole packets of the interrupted recording are not kept")
                            .arg(interrupted.size() - kept)
                            .arg(interrupted.size());
            o.bytesLost += interrupted.size() - kept;
        }
    }
    // Recovery may add one row, and only if there were packets to file. Adding none is accepted,
    // as the audio may still be waiting.
    if (added.size() > (interrupted.isEmpty() ? 0 : 1))
        problems << QStringLiteral("the launch added %1 rows for %2 interrupted recording")
                        .arg(added.size())
                        .arg(interrupted.isEmpty() ? 0 : 1);

    // Audio left in the temporary file is filed by a later launch; it must then not be on file already.
    const QByteArray left = after.audio.value(kTemporary).packets;
    // Either key marks the temporary audio as still to be filed, so a match with a row's file is
    // not reported then.
    const bool waiting = after.defaults.contains(QStringLiteral("unfiledRecordingRecid"))
        || after.defaults.contains(QStringLiteral("unfiledRecordingRow"));
    if (!left.isEmpty() && !waiting) {
        for (const HomeSnapshot::Row& row : after.rows) {
            // A row without a file yields empty packets, which cannot equal the non-empty
            // remainder.
            if (after.audio.value(audioName(row.recid)).packets == left)
                problems << QStringLiteral(
                    "the temporary audio, already filed as %1, is left for the next launch to file again")
                                .arg(audioName(row.recid));
        }
    }
    return o;
}

QString CrashInvariants::probe(const QString& name, const QByteArray& hash)
{
    // Keyed by content, not name: recordings pile up over the loops, and unchanged ones need no
    // second ffprobe run even when renamed. Failed verdicts are kept too and returned again after
    // later launches.
    const auto known = m_probed.constFind(hash);
    if (known != m_probed.cend())
        return *known;
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_name"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
            m_home + QStringLiteral("/Documents/recordings/") + name });
    QString verdict;
    // Also false when ffprobe could not be started. If it is still running, the QProcess
    // destructor kills it on return.
    if (!ffprobe.waitForFinished(30000)) {
        verdict = QStringLiteral("did not finish");
    } else {
        const QString out = QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
        const QString err = QString::fromUtf8(ffprobe.readAllStandardError()).trimmed();
        // Exit code 0 is not enough, because ffprobe can print errors about a damaged file and
        // still succeed. The output must be exactly one codec name, so a second stream fails as
        // well.
        if (ffprobe.exitCode() != 0 || out != QLatin1String("adpcm_ima_qt") || !err.isEmpty())
            verdict = QStringLiteral("codec \"%1\", exit %2, %3")
                          .arg(out)
                          .arg(ffprobe.exitCode())
                          .arg(err.left(300));
    }
    m_probed.insert(hash, verdict);
    return verdict;
}
