// soak-record SECONDS: records through the audio engine until its clock reaches SECONDS, into the
// temporary recording of the home folder (MURMUR_HOME), then stores the row as a save does, with
// the length the new-recording screen gives it. The microphone is whatever the environment says:
// the synthetic one at full pace (MURMUR_AUDIO_PACE=full), or a desktop device in real time.
// A recording that its file cannot hold stops by itself. Prints one line of "name value" pairs:
// the engine's clock, the wall-clock time, the file's length (seconds), the row's id, whether the
// recording stopped by itself (1), the wall-clock time and the audio recorded at the first poll that
// found audio and at the last (seconds), then the resident memory in kB sampled at each tenth of
// the run and its peak, so that growth shows.
#include "app/LibrarySetup.h"
#include "audio/PLMediaHome.h"
#include "platform/AudioBackends.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "recording/RecordingRowWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

long residentKb(const char* field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').front().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || atof(argv[1]) <= 0) {
        fprintf(stderr, "usage: soak-record SECONDS\n");
        return 2;
    }
    const double seconds = atof(argv[1]);
    Paths::configure(app.arguments());
    LibrarySetup::createFileDirectoryPaths();
    Log::setSink([](const QString&) {}); // the schema statements' expected failures
    LibrarySetup::createDBInstanceForFirstRun();
    Log::setSink({});
    const QString path = Paths::temporaryRecordingPath();

    AudioBackends::primeDeviceList(); // as a launch does
    PLMediaHome engine;
    QElapsedTimer wall;
    // Wall-clock time and audio recorded, at the first poll that finds audio and at the last.
    double firstWall = -1, firstAudio = 0, lastWall = 0, lastAudio = 0;
    QByteArray samples;
    int nextSample = 1;
    QTimer poll;
    // As often as the recording screen polls the clock.
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const double clock = engine.getElapsedTimeForRecording();
        const double audio = double(engine.recordState().currentPacket.load()) * 64 / 44100;
        if (audio > 0) {
            lastWall = double(wall.nsecsElapsed()) / 1e9;
            lastAudio = audio;
            if (firstWall < 0) {
                firstWall = lastWall;
                firstAudio = audio;
            }
        }
        if (clock >= seconds * nextSample / 10) {
            samples += " rss" + QByteArray::number(nextSample * 10) + " " + QByteArray::number(residentKb());
            ++nextSample;
        }
        // The engine stops by itself when the file can hold no more.
        if (clock >= seconds || CurrentState == kEngineIdle)
            app.quit();
    });
    wall.start();
    engine.startRecording(path);
    poll.start();
    app.exec();
    const bool stoppedItself = CurrentState == kEngineIdle;
    if (!stoppedItself)
        engine.stopRecording();
    const double elapsedWall = double(wall.nsecsElapsed()) / 1e9;
    const double clock = engine.getElapsedTimeForRecording();

    RecordingRowWriter::Row row;
    row.title = QStringLiteral("Soak");
    row.date = QDateTime::currentDateTime();
    row.audioLength = engine.getAudioLengthForFile(path);
    const int recid = RecordingRowWriter::insert(row, "Couldn't prepare statement with code: %d %s");
    printf("clock %.6f wall %.6f file %.6f recid %d full %d first_wall %.6f first_audio %.6f last_wall %.6f "
           "last_audio %.6f%s peak %ld\n",
        clock, elapsedWall, row.audioLength, recid, int(stoppedItself), firstWall, firstAudio, lastWall, lastAudio,
        samples.constData(), residentKb("VmHWM:"));
    return recid == -1 || row.audioLength <= 0 ? 1 : 0;
}
