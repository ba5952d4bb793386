// record-cpu SECONDS OUT.caf: records through the audio engine for that many seconds of real
// time (from MURMUR_AUDIO_INPUT, which the benchmark sets to a tone) and prints the CPU time the
// process spent meanwhile, as a share of one core.
#include "codec/AiffcFile.h"
#include "audio/PLMediaHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 || atof(argv[1]) <= 0) {
        fprintf(stderr, "usage: record-cpu SECONDS OUT.caf\n");
        return 2;
    }
    const double seconds = atof(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    PLMediaHome engine;

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    engine.startRecording(path);
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, [&] {
        engine.stopRecording();
        app.quit();
    });
    app.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;

    auto file = AiffcFile::open(path);
    const double recorded = file ? file->estimatedDuration() : 0;
    printf("%.3f %.3f %.3f\n", cpu, elapsed, recorded);
    return recorded > 0 ? 0 : 1;
}
