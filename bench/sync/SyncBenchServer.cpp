// The sync HTTP service as the benchmark measures it: a library in HOME whose recordings 1..COUNT
// have their audio in place already, served on MURMUR_HTTP_PORT during a sync from 127.0.0.1.
// Prints the port, then serves until it is ended by a signal.
#include "platform/Paths.h"
#include "storage/PLRecordingsDataModel.h"
#include "storage/RecordingsSchema.h"
#include "sync/SyncHttpService.h"
#include "sync/SyncState.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <sqlite3.h>

namespace {

class BenchSync : public SyncState {
public:
    bool isSyncing() const override { return true; }
    QString syncingAddress() const override { return QStringLiteral("127.0.0.1"); }
};

bool createLibrary(int count)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(Paths::databasePath()).constData(), &db) == SQLITE_OK;
    for (const char* statement : RecordingsSchema::kStatements)
        ok = ok && sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 1; ok && i <= count; ++i) {
        const QByteArray insert
            = QStringLiteral("INSERT INTO recordings (recid, title, longitude, latitude, "
                             "folder_id, timestamp, audio_length, createdTimestamp) VALUES "
                             "(%1, 'Recording %1', '13.4', '52.5', 'Work', 1.7e9, 60, 1.7e9)")
                  .arg(i)
                  .toUtf8();
        ok = sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sync_bench_server HOME COUNT\n");
        return 2;
    }
    Paths::setHome(QString::fromLocal8Bit(argv[1]));
    if (!createLibrary(QByteArray(argv[2]).toInt())) {
        std::fprintf(stderr, "sync_bench_server: cannot create the library\n");
        return 1;
    }
    BenchSync sync;
    PLRecordingsDataModel store;
    SyncHttpService service(sync, store);
    if (!service.start())
        return 1;
    std::printf("%d\n", int(service.port()));
    std::fflush(stdout);
    return app.exec();
}
