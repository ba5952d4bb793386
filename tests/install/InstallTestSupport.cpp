/*
 * Runs command-line tools for the install tests and drives the installed program through one
 * launch. start() runs it with a controlled environment and its own home folder, then polls the
 * defaults file there until it shows a finished launch. loadedPlugins() looks at the live process,
 * so it belongs between start() and terminate(). terminate() sends SIGTERM and reads the same
 * defaults file once more for the record of the closing.
 */
#include "InstallTestSupport.h"

#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

namespace installtest {

// The exit code is filled in only when the program ends by itself. A program that does not start,
// crashes or runs out of time leaves the default there, and for the first and last of these err
// says why.
Run run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted(10000)) {
        result.err = program + QStringLiteral(": ") + process.errorString();
        return result;
    }
    // After the kill it waits again, so that the process is really gone and the output written up
    // to then can still be collected below.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = program + QStringLiteral(": did not finish in time");
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.out += QString::fromUtf8(process.readAllStandardOutput());
    // Appended, so a time-out message set above stays in front of the program's own errors.
    result.err += QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString buildDir()
{
    return qEnvironmentVariable("MURMUR_BUILD_DIR");
}

QStringList packagesOwning(const QString& fileName)
{
    const Run query
        = run(QStringLiteral("dpkg-query"), { QStringLiteral("-S"), QStringLiteral("*/") + fileName });
    QStringList packages;
    // "libqt6core6:amd64: /usr/lib/x86_64-linux-gnu/libQt6Core.so.6"
    for (const QString& line : query.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // One line can name several packages before the ": ", separated by commas. Each loses its
        // architecture, so "libqt6core6:amd64" becomes "libqt6core6".
        for (QString package : line.section(QStringLiteral(": "), 0, 0).split(QStringLiteral(", "))) {
            package = package.section(QLatin1Char(':'), 0, 0).trimmed();
            // A package can turn up on more than one line, for instance when the file exists in
            // two folders.
            if (!packages.contains(package))
                packages << package;
        }
    }
    return packages;
}

QStringList neededLibraries(const QString& binary)
{
    const Run dynamic = run(QStringLiteral("readelf"), { QStringLiteral("--dynamic"), binary });
    // Captures the name between the brackets, such as libQt6Core.so.6. The dynamic section lists
    // only what the binary itself links to, not what those libraries need in turn.
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    QStringList names;
    for (auto it = needed.globalMatch(dynamic.out); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

InstalledProgram::InstalledProgram(QString binary)
    : m_binary(std::move(binary))
{
}

// Makes sure that a test which stops early leaves no program running. It uses kill, not a polite
// request, because nothing is checked any more.
InstalledProgram::~InstalledProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

// Before the program has written the file this returns an empty map, so start() can poll it from
// the first moment.
QVariantMap InstalledProgram::defaults() const
{
    QFile file(m_home.path() + QStringLiteral("/Library/Preferences/defaults.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return PropertyList::parse(file.readAll()).toMap();
}

bool InstalledProgram::start()
{
    // Begins with the test's own environment, then sets what the launch needs and removes what
    // could change it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Nothing listens there: the usage upload fails at once.
    env.insert(QStringLiteral("MURMUR_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("MURMUR_AUDIO_INPUT"), QStringLiteral("tone:440"));
    env.insert(QStringLiteral("MURMUR_AUDIO_OUTPUT"), QStringLiteral("null"));
    env.remove(QStringLiteral("MURMUR_HOME"));
    env.remove(QStringLiteral("MURMUR_NMEA"));
    env.remove(QStringLiteral("MURMUR_LOCATION"));
    // Without these two, libraries and plugins come from where an ordinary user's launch would
    // find them, not from folders set up for the test run.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    m_process.setProcessEnvironment(env);
    m_process.start(m_binary, { QStringLiteral("--home"), m_home.path() });
    if (!m_process.waitForStarted(10000))
        return false;
    // Stops waiting as soon as the process is no longer running, so an early crash does not cost
    // the full 30 seconds. Otherwise both values must be there: first_run turned to NO and a
    // lastLaunchTime.
    const bool launched = QTest::qWaitFor(
        [this] {
            const QVariantMap d = defaults();
            return m_process.state() != QProcess::Running
                || (d.value(QStringLiteral("first_run")).toString() == QLatin1String("NO")
                    && d.value(QStringLiteral("lastLaunchTime")).isValid());
        },
        30000);
    // The wait also succeeds when the process has died, so the state is checked again here.
    return launched && m_process.state() == QProcess::Running;
}

QStringList InstalledProgram::loadedPlugins() const
{
    // The kernel lists each mapped file with its path at the end of the line. A path ending in
    // qt6/plugins/platforms/libqoffscreen.so is recorded as libqoffscreen.so.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_process.processId()));
    QStringList plugins;
    if (!maps.open(QIODevice::ReadOnly))
        return plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(QLatin1String("/qt6/plugins/"))) {
            const QString name = QFileInfo(path).fileName();
            // A library is mapped in several pieces, each with its own line.
            if (!plugins.contains(name))
                plugins << name;
        }
    }
    return plugins;
}

// Call it only after start() has returned true: processId() is 0 when nothing runs, and a signal
// to process 0 goes to the caller's whole process group.
bool InstalledProgram::terminate()
{
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    const bool ended = m_process.waitForFinished(30000);
    m_errors = QString::fromUtf8(m_process.readAllStandardError());
    // The defaults are read after the process has ended, when its last write is done. One launch
    // in a fresh home must leave exactly one entry in launchCloseArray.
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0
        && defaults().value(QStringLiteral("launchCloseArray")).toList().size() == 1;
}

} // namespace installtest
