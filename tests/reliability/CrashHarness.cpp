// Kills the application again and again on the same home folder and judges what each kill left.
// Each loop starts crash_driver (the application, driven through recordings, saves, renames,
// moves, folder deletions and "/set_media") and sends it SIGKILL at a moment drawn from the loop's
// seed: while it works, just after it starts a step of a chosen kind, or while it still launches. Then the
// real program is launched once on what was left, so that its launch recovery runs, and asked to quit
// (SIGTERM); sometimes an earlier launch is killed first, in the middle of its recovery. CrashInvariants
// compares the disk at the kill with the disk after that launch and exit.
// Damage accumulates: the next loop goes on from there.
//
// crash_harness --app MURMUR --driver CRASH_DRIVER [--kept SEEDS_FILE] [--work DIR]
// MURMUR_CRASH_LOOPS random loops (default 60) follow three loops per kept seed; MURMUR_CRASH_SEED
// fixes the seed the loop seeds are drawn from. A failing loop prints its seed: add it to the
// kept seeds so that every later run tries it first.

#include "CrashInvariants.h"
#include "HomeSnapshot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <iterator>

namespace {

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString option(const QStringList& arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 ? arguments.value(at + 1) : QString();
}

QList<quint32> keptSeeds(const QString& path)
{
    QList<quint32> seeds;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return seeds;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const qsizetype comment = raw.indexOf('#');
        const QByteArray line = (comment < 0 ? raw : raw.left(comment)).trimmed();
        bool ok = false;
        const quint32 seed = line.toUInt(&ok);
        // Three times: the first loop of a fresh home has little in it for the seed's steps.
        if (ok)
            seeds << seed << seed << seed;
    }
    return seeds;
}

bool waitUntil(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

QProcessEnvironment applicationEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MURMUR_LOCATION"), QStringLiteral("off"));
    env.insert(QStringLiteral("MURMUR_AUDIO_INPUT"), QStringLiteral("tone:440"));
    env.insert(QStringLiteral("MURMUR_AUDIO_OUTPUT"), QStringLiteral("null"));
    env.insert(QStringLiteral("MURMUR_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9")); // nothing answers
    env.insert(QStringLiteral("MURMUR_HTTP_PORT"), QStringLiteral("0"));
    env.remove(QStringLiteral("MURMUR_HOME"));
    return env;
}

void killAndWait(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(20000);
}

QString tail(const QByteArray& text, int lines = 15)
{
    QStringList all = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return all.mid(qMax<qsizetype>(0, all.size() - lines)).join(QLatin1String("\n    "));
}

// The steps whose writes an aimed kill lands in, as the driver announces them.
const QByteArray kAimedSteps[] = { "record", "save", "rename recording", "move recording", "delete recording",
    "create folder", "rename folder", "delete folder", "set_media" };

struct Loop {
    bool driverKilled = false;
    int launchKills = 0; // of the launches after the driver's kill
    qint64 bytesLost = 0;
    QStringList problems;
    QString interrupted; // the driver's last announced step
};

class Harness {
public:
    Harness(QString app, QString driver, QString home)
        : m_app(std::move(app))
        , m_driver(std::move(driver))
        , m_home(std::move(home))
        , m_invariants(m_home)
    {
    }

    Loop run(quint32 seed)
    {
        Loop loop;
        QRandomGenerator random(seed);
        if (!killDriver(seed, random, loop))
            return loop;
        const HomeSnapshot atKill = HomeSnapshot::read(m_home);
        loop.problems << m_invariants.checkAtKill(atKill).problems;
        // Now and then the recovery itself is killed, early in a launch, before the launch that
        // is judged.
        if (random.bounded(100) < 20)
            killEarlyInALaunch(int(random.bounded(150)), loop); // the recovery runs some 50 ms in
        launchAndQuit(loop);
        const CrashInvariants::Outcome o = m_invariants.checkAfterLaunch(atKill, HomeSnapshot::read(m_home));
        loop.problems << o.problems;
        loop.bytesLost += o.bytesLost;
        return loop;
    }

private:
    // Starts the driver and kills it at the seed's moment: during the launch, a few milliseconds
    // after it announces a step of a chosen kind (in the middle of its writes), or at any moment
    // of its work. False when there was nothing to kill.
    bool killDriver(quint32 seed, QRandomGenerator& random, Loop& loop)
    {
        const int mode = int(random.bounded(100));
        const bool duringLaunch = mode < 15;
        const QByteArray aim = mode < 60 && !duringLaunch
            ? kAimedSteps[random.bounded(int(std::size(kAimedSteps)))]
            : QByteArray();
        const int delay = duringLaunch ? int(random.bounded(200)) : int(random.bounded(3000));
        const int aimedDelayUs = int(random.bounded(8000));

        QProcess driver;
        driver.setProcessEnvironment(applicationEnvironment());
        QByteArray announced;
        QObject::connect(&driver, &QProcess::readyReadStandardOutput,
            [&] { announced += driver.readAllStandardOutput(); });
        QStringList arguments { QStringLiteral("--home"), m_home, QStringLiteral("--seed"),
            QString::number(seed) };
        if (!aim.isEmpty())
            arguments << QStringLiteral("--favour") << QString::fromLatin1(aim);
        driver.start(m_driver, arguments);
        if (!driver.waitForStarted(10000)) {
            loop.problems << QStringLiteral("the driver did not start: ") + driver.errorString();
            return false;
        }
        const auto ready
            = [&] { return announced.startsWith("ready:\n") || announced.contains("\nready:\n"); };
        if (!duringLaunch
            && !waitUntil([&] { return ready() || driver.state() == QProcess::NotRunning; }, 60000))
            loop.problems << QStringLiteral("the driver's launch did not finish");
        if (aim.isEmpty()) {
            QElapsedTimer since;
            since.start();
            waitUntil([&] { return since.elapsed() >= delay || driver.state() == QProcess::NotRunning; },
                delay + 1000);
        } else {
            const QByteArray line = '\n' + aim + ':';
            QDeadlineTimer deadline(20000);
            while (
                !announced.contains(line) && driver.state() != QProcess::NotRunning && !deadline.hasExpired())
                driver.waitForReadyRead(2);
            QThread::usleep(aimedDelayUs);
        }
        if (driver.state() == QProcess::NotRunning) {
            loop.problems << QStringLiteral("the driver ended by itself (exit %1):\n    %2")
                                 .arg(driver.exitCode())
                                 .arg(tail(driver.readAllStandardError()));
            return false;
        }
        killAndWait(driver);
        loop.driverKilled = true;
        announced += driver.readAllStandardOutput();
        loop.interrupted
            = ready() ? QString::fromUtf8(announced.trimmed().split('\n').last()) : QStringLiteral("launch:");
        return true;
    }

    void killEarlyInALaunch(int ms, Loop& loop)
    {
        QProcess early;
        early.setProcessEnvironment(applicationEnvironment());
        early.start(m_app, { QStringLiteral("--home"), m_home });
        if (early.waitForStarted(10000))
            waitUntil([&] { return early.state() == QProcess::NotRunning; }, ms);
        if (early.state() != QProcess::NotRunning) {
            killAndWait(early);
            ++loop.launchKills;
        }
    }

    // The launch that recovers, then its exit sequence: SIGTERM is handled in the event loop,
    // so the launch is done before it takes effect. It is sent once the launch is under way
    // (the schema's statements are logged then; a first launch logs none), since before its
    // handler is installed SIGTERM ends the program as a kill would; that is then one more
    // kill, and the launch is tried again.
    void launchAndQuit(Loop& loop)
    {
        for (int attempt = 0;; ++attempt) {
            QProcess app;
            app.setProcessEnvironment(applicationEnvironment());
            QByteArray log;
            QObject::connect(
                &app, &QProcess::readyReadStandardError, [&] { log += app.readAllStandardError(); });
            app.start(m_app, { QStringLiteral("--home"), m_home });
            if (!app.waitForStarted(10000)) {
                loop.problems << QStringLiteral("the program did not start: ") + app.errorString();
                break;
            }
            waitUntil([&] { return log.contains("SQL error: table recordings already exists"); }, 3000);
            ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
            if (!waitUntil([&] { return app.state() == QProcess::NotRunning; }, 60000)) {
                loop.problems << QStringLiteral("the launch after the kill did not end on SIGTERM:\n    %1")
                                     .arg(tail(log));
                killAndWait(app);
                break;
            }
            log += app.readAllStandardError();
            if (app.exitStatus() == QProcess::CrashExit && app.exitCode() == SIGTERM && attempt < 3) {
                ++loop.launchKills;
                continue;
            }
            if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0)
                loop.problems << QStringLiteral("the launch after the kill ended with %1 %2:\n    %3")
                                     .arg(app.exitStatus() == QProcess::CrashExit ? "signal" : "exit code")
                                     .arg(app.exitCode())
                                     .arg(tail(log));
            break;
        }
    }

    QString m_app;
    QString m_driver;
    QString m_home;
    CrashInvariants m_invariants;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString app = option(arguments, QStringLiteral("--app"));
    const QString driver = option(arguments, QStringLiteral("--driver"));
    if (app.isEmpty() || driver.isEmpty()) {
        say(QStringLiteral(
            "usage: crash_harness --app MURMUR --driver CRASH_DRIVER [--kept SEEDS_FILE] [--work DIR]"));
        return 2;
    }
    const int loops = qEnvironmentVariableIsSet("MURMUR_CRASH_LOOPS")
        ? qEnvironmentVariableIntValue("MURMUR_CRASH_LOOPS")
        : 60;
    bool seeded = false;
    const quint32 base = qEnvironmentVariable("MURMUR_CRASH_SEED").toUInt(&seeded);
    const quint32 runSeed = seeded ? base : QRandomGenerator::system()->generate();

    QList<quint32> seeds = keptSeeds(option(arguments, QStringLiteral("--kept")));
    const qsizetype kept = seeds.size() / 3;
    QRandomGenerator draw(runSeed);
    for (int i = 0; i < loops; ++i)
        seeds.append(draw.generate());

    QTemporaryDir scratch;
    QString work = option(arguments, QStringLiteral("--work"));
    if (work.isEmpty())
        work = scratch.path();
    const QString home = work + QStringLiteral("/home");
    say(QStringLiteral("crash: %1 kept seeds, then %2 drawn from MURMUR_CRASH_SEED=%3; home %4")
            .arg(kept)
            .arg(loops)
            .arg(runSeed)
            .arg(home));

    QElapsedTimer clock;
    clock.start();
    Harness harness(app, driver, home);
    int kills = 0;
    int launchKills = 0;
    int failed = 0;
    qint64 bytesLost = 0;
    QMap<QString, int> interrupted;
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        const Loop loop = harness.run(seeds[i]);
        kills += int(loop.driverKilled) + loop.launchKills;
        launchKills += loop.launchKills;
        bytesLost += loop.bytesLost;
        if (loop.driverKilled)
            interrupted[loop.interrupted.section(QLatin1Char(':'), 0, 0)] += 1;
        if (loop.problems.isEmpty())
            continue;
        ++failed;
        say(QStringLiteral("loop %1 seed %2, killed during \"%3\": FAILED\n  %4")
                .arg(i + 1)
                .arg(seeds[i])
                .arg(loop.interrupted, loop.problems.join(QLatin1String("\n  "))));
    }
    if (failed)
        scratch.setAutoRemove(false);

    QStringList where;
    for (auto it = interrupted.cbegin(); it != interrupted.cend(); ++it)
        where << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    say(QStringLiteral("crash: the driver was killed during: %1; launches killed while recovering: %2")
            .arg(where.join(QLatin1String(", ")))
            .arg(launchKills));
    say(QStringLiteral("crash: %1 loops in %2 s, %3 failed%4")
            .arg(seeds.size())
            .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
            .arg(failed)
            .arg(failed ? QStringLiteral(" (add their seeds to the kept seeds; home kept at %1)").arg(home)
                        : QString()));
    say(QStringLiteral("crash: %1 kills, %2 bytes lost").arg(kills).arg(bytesLost));
    return failed == 0 && bytesLost == 0 ? 0 : 1;
}
