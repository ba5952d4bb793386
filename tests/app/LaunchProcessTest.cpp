// The application as a process: its first launches against the web service, each ended by SIGTERM
// as when the desktop session ends, or killed in the middle of a recording, and what they leave in
// the home folder.

#include "codec/AiffcFile.h"
#include "platform/PropertyList.h"
#include "storage/DateRelative.h"

#include "ServicePeer.h"
#include "VirtualDisplay.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class LaunchProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_service.listen());
    }

    QVariantMap defaults() const
    {
        QFile file(m_home.path() + "/Library/Preferences/defaults.plist");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return PropertyList::parse(file.readAll()).toMap();
    }
    // Changes the defaults file between two runs.
    void changeDefaults(const QVariantMap& changes) const
    {
        QVariantMap values = defaults();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (it.value().isValid())
                values.insert(it.key(), it.value());
            else
                values.remove(it.key());
        }
        QFile file(m_home.path() + "/Library/Preferences/defaults.plist");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PropertyList::toXml(values));
    }
    QString recordings(const QString& name = {}) const
    {
        return m_home.path() + "/Documents/recordings/" + name;
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    // The first run of a fresh home folder, which lays out the library.
    void firstRun()
    {
        m_service.setAnswer(PeerAnswer::text("OK"));
        launch([&] { return defaults().value("launch_count_200").toString() == "1"; });
        terminate();
    }

    // Starts the application and waits until its launch has gone as far as `ready` says. Its
    // window is on the display given, else on none.
    void launch(const std::function<bool()>& ready, const VirtualDisplay* display = nullptr)
    {
        start(m_process, display);
        ASSERT_TRUE(m_process.waitForStarted(10000)) << m_process.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor(ready, 20000)) << m_process.readAllStandardError().toStdString();
    }
    void start(QProcess& process, const VirtualDisplay* display = nullptr) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (display) {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", display->name());
        } else {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        }
        env.insert("MURMUR_SERVICE_URL", m_service.url("/").toString());
        env.insert("MURMUR_LOCATION", "off");
        env.insert("MURMUR_AUDIO_INPUT", "tone:440");
        env.insert("MURMUR_AUDIO_OUTPUT", "null");
        env.remove("MURMUR_HOME");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(qEnvironmentVariable("MURMUR_APP"), {"--home", m_home.path()});
    }

    // SIGTERM, then the exit sequence must run and the process end normally.
    QString terminate()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
        return QString::fromUtf8(m_process.readAllStandardError());
    }

    // As a power cut or the out-of-memory killer ends it: no exit sequence runs.
    void kill()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::CrashExit);
    }

    QTemporaryDir m_home;
    ServicePeer m_service;
    QProcess m_process;
};

} // namespace

TEST_F(LaunchProcessTest, LaunchesKeepTheirLogUntilTheServiceAnswersOK)
{
    m_service.setAnswer(PeerAnswer::text("NOT OK"));
    QStringList errorsPerLaunch;
    for (int run = 1; run <= 3; ++run) {
        launch([&] {
            const QVariantMap d = defaults();
            return d.value("launch_count_200").toString() == QString::number(run)
                && d.value("lastLaunchTime").isValid() && m_service.requests().size() == run - 1;
        });
        errorsPerLaunch << terminate();
        EXPECT_EQ(defaults().value("launchCloseArray").toList().size(), run);
    }

    QVariantMap d = defaults();
    EXPECT_EQ(d.value("first_run").toString(), "NO");
    EXPECT_EQ(d.value("first_run_103").toString(), "NO");
    EXPECT_EQ(d.value("launch_count_200").toString(), "3");
    EXPECT_EQ(d.value("lastLaunchTime").typeId(), QMetaType::QDateTime);
    const QVariantList log = d.value("launchCloseArray").toList();
    ASSERT_EQ(log.size(), 3);
    for (const QVariant& entry : log) {
        const QVariantMap e = entry.toMap();
        EXPECT_LE(e.value("launch").toDateTime(), e.value("close").toDateTime());
    }

    // The first launch made the schema; the second found it there, and said so three times.
    EXPECT_FALSE(errorsPerLaunch[0].contains("SQL error"));
    for (const char* line : {"SQL error: table recordings already exists\n",
                             "SQL error: duplicate column name: createdTimestamp\n",
                             "SQL error: index title_index already exists\n"})
        EXPECT_TRUE(errorsPerLaunch[1].contains(line)) << line << errorsPerLaunch[1].toStdString();

    QProcess sqlite;
    sqlite.start("sqlite3", {m_home.path() + "/Documents/recordingsDb.sqlitedb", ".schema"});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    const QString schema = QString::fromUtf8(sqlite.readAllStandardOutput());
    EXPECT_TRUE(schema.contains("CREATE TABLE recordings (folder_id,latitude,longitude,recid integer PRIMARY KEY "
                                "AUTOINCREMENT,title blob, timestamp, audio_length DOUBLE, createdTimestamp);"))
        << schema.toStdString();
    EXPECT_TRUE(schema.contains("CREATE INDEX title_index ON recordings(title);")) << schema.toStdString();

    // A fourth launch against a service that accepts the log clears it; its own run is logged at exit.
    m_service.setAnswer(PeerAnswer::text("OK"));
    launch([&] { return m_service.requests().size() == 3 && !defaults().contains("launchCloseArray"); });
    const QByteArray usage = m_service.requests().last().body;
    EXPECT_EQ(usage.count(','), 3 + 0) << usage.toStdString(); // three entries, each ending in a comma
    terminate();
    EXPECT_EQ(defaults().value("launchCloseArray").toList().size(), 1);
}

TEST_F(LaunchProcessTest, WaitingAudioIsFiledAtLaunchOrElseAtExit)
{
    firstRun();
    const QString temporary = recordings("temp_recording.caf");
    write(temporary, "first");
    changeDefaults({ { "unfiledRecordingRecid", "5" } });
    launch([&] { return defaults().value("launch_count_200").toString() == "2"; });
    EXPECT_EQ(read(recordings("5.caf")), "first");
    EXPECT_FALSE(QFile::exists(temporary));
    terminate();
    EXPECT_FALSE(defaults().contains("unfiledRecordingRecid"));

    // Neither name can be used while the application launches; both are free again before it ends.
    write(temporary, "second");
    changeDefaults({ { "unfiledRecordingRecid", "6" } });
    // Dangling links into a folder that does not exist: nothing can be renamed or copied onto them.
    ASSERT_TRUE(QFile::link(m_home.path() + "/gone/6.caf", recordings("6.caf")));
    ASSERT_TRUE(QFile::link(m_home.path() + "/gone/6.caf", recordings("unfiled-6.caf")));
    launch([&] { return defaults().value("launch_count_200").toString() == "3"; });
    EXPECT_EQ(read(temporary), "second");
    ASSERT_TRUE(QFile::remove(recordings("6.caf")));
    ASSERT_TRUE(QFile::remove(recordings("unfiled-6.caf")));
    terminate();
    EXPECT_EQ(read(recordings("6.caf")), "second");
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_FALSE(defaults().contains("unfiledRecordingRecid"));
}

TEST_F(LaunchProcessTest, TheExitKeepsWhichFolderAndRecordingWereOpen)
{
    firstRun();
    // A folder and a recording that no longer exist: the folder list shows, and sets "no folder".
    changeDefaults({ { "currentFolder", "Gone" }, { "recordingRecid", "7" } });
    launch([&] { return defaults().value("launch_count_200").toString() == "2"; });
    EXPECT_EQ(defaults().value("currentFolder").toString(), "Gone");
    terminate();
    const QVariantMap d = defaults();
    EXPECT_FALSE(d.contains("currentFolder"));
    EXPECT_EQ(d.value("recordingRecid").toString(), "7");
}

namespace {

QString sqlite3(const QString& database, const QString& sql)
{
    QProcess process;
    process.start("sqlite3", { database, sql });
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The audio packets of an AIFF-C file that our writer made: what follows its 78-byte header, in
// whole packets of 34 bytes.
QByteArray wholePackets(const QByteArray& file)
{
    const QByteArray data = file.mid(78);
    return data.left(data.size() / 34 * 34);
}

} // namespace

TEST_F(LaunchProcessTest, ARecordingUnderWayWhenTheProcessIsKilledIsKeptAtTheNextLaunch)
{
    if (!VirtualDisplay::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    VirtualDisplay display;
    ASSERT_TRUE(display.start());
    firstRun();
    const QString database = m_home.path() + "/Documents/recordingsDb.sqlitedb";
    const QString temporary = recordings("temp_recording.caf");
    QByteArray firstKept;

    // Twice, so that the second recording is seen not to record over the first.
    for (int recid = 1; recid <= 2; ++recid) {
        SCOPED_TRACE(recid);
        launch([&] { return display.hasWindow("Murmur"); }, &display);
        // The compose button at the right of the folder list's toolbar, then the record button.
        // A click that comes before the screen is ready is lost, and is given again; the record
        // button creates the file at once when it takes one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                display.click("Murmur", 300, 458);
                display.click("Murmur", 66, 250);
                return QTest::qWaitFor([&] { return QFile::exists(temporary); }, 2000);
            },
            30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(temporary).size() > 20000; }, 20000));
        kill();
        const QByteArray left = read(temporary);
        const QDateTime lastWrite = QFileInfo(temporary).lastModified();
        ASSERT_TRUE(wholePackets(left).size() > 0);

        launch([&] { return QFile::exists(recordings(QString::number(recid) + ".caf")); });
        const QString log = terminate();
        EXPECT_TRUE(log.contains("Recovering an interrupted recording")) << log.toStdString();
        EXPECT_FALSE(QFile::exists(temporary));

        const QString filed = recordings(QString::number(recid) + ".caf");
        EXPECT_EQ(wholePackets(read(filed)), wholePackets(left)) << "every whole packet, nothing else";
        const QStringList row = sqlite3(database,
            "SELECT title, quote(folder_id), timestamp, audio_length FROM recordings WHERE recid = "
                + QString::number(recid))
                                    .split('|');
        ASSERT_EQ(row.size(), 4);
        const double length = row[3].toDouble();
        EXPECT_DOUBLE_EQ(length, wholePackets(left).size() / 34 * 64 / 44100.0);
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(qRound64(row[2].toDouble() * 1000));
        EXPECT_LE(std::abs(start.msecsTo(lastWrite.addMSecs(-qRound64(length * 1000)))), 1000);
        EXPECT_EQ(row[0], defaultRecordingName(start));
        EXPECT_EQ(row[1], "''");
        auto reader = AiffcFile::open(filed);
        ASSERT_TRUE(reader);
        EXPECT_DOUBLE_EQ(reader->estimatedDuration(), length) << "the header counts every packet";

        QProcess ffprobe;
        ffprobe.start(
            "ffprobe", { "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", filed });
        ASSERT_TRUE(ffprobe.waitForFinished(30000));
        EXPECT_NEAR(ffprobe.readAllStandardOutput().trimmed().toDouble(), length, 1e-5);
        EXPECT_EQ(ffprobe.readAllStandardError(), "");

        if (recid == 1)
            firstKept = read(filed);
    }
    EXPECT_EQ(read(recordings("1.caf")), firstKept);
}

// A second launch on the same home folder while the first runs would take the first's recording
// in progress for an interrupted one and file it, and each run would write over the other's
// defaults: it ends at once and touches nothing. Once the first has ended, the folder is free.
TEST_F(LaunchProcessTest, ASecondLaunchOnTheSameHomeFolderLeavesTheRunningOneAlone)
{
    firstRun();
    launch([&] { return defaults().value("launch_count_200").toString() == "2"; });
    // The running one's recording in progress, as its engine writes it.
    AudioStreamBasicDescription format;
    format.mSampleRate = 44100;
    format.mFormatID = kAudioFormatAppleIMA4;
    format.mChannelsPerFrame = 1;
    completeAudioFormat(format);
    auto recording = AiffcFile::create(recordings("temp_recording.caf"), format);
    ASSERT_TRUE(recording);
    const QByteArray packets(68 * 34, '\x11');
    ASSERT_EQ(
        recording->writePackets(0, 68, packets.constData(), uint32_t(packets.size())), AiffcFile::kNoError);
    const QByteArray inProgress = read(recordings("temp_recording.caf"));

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString log = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(
        log.contains(QString("Murmur is already running with the home folder %1\n").arg(m_home.path())))
        << log.toStdString();
    EXPECT_EQ(read(recordings("temp_recording.caf")), inProgress);
    EXPECT_FALSE(QFile::exists(recordings("1.caf")));
    EXPECT_EQ(defaults().value("launch_count_200").toString(), "2");
    recording.reset();
    terminate();

    launch([&] { return defaults().value("launch_count_200").toString() == "3"; });
    terminate();
}
