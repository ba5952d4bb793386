// libFuzzer target for the "/set_media" body: any bytes, posted by the syncing computer, get the
// answer for no update or "OK:"/"NOK:" with the body's token, and change at most the title and time
// of the one recording whose recid and creation time the body names.
#include "platform/Log.h"
#include "platform/Paths.h"
#include "storage/PLRecordingsDataModel.h"
#include "storage/RecordingsSchema.h"
#include "storage/TextNumbers.h"
#include "sync/SyncRequestHandler.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace {

// Aborts so that libFuzzer sees a crash and keeps the input that broke the rule.
void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "set_media_fuzzer: %s\n", what);
        abort();
    }
}

class Syncing : public SyncState {
public:
    bool isSyncing() const override { return true; }
    QString syncingAddress() const override { return QStringLiteral("127.0.0.1"); }
};

// One recording as the checks compare it. The defaulted comparison is exact, doubles included, and
// a missing creation time differs from a creation time of 0.
struct Row {
    QString title;
    double timestamp = 0;
    std::optional<double> created;
    bool operator==(const Row&) const = default;
};

// The handler is built on sync and store, so it is declared after them and destroyed first.
struct World {
    QTemporaryDir home { (QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/set-media-fuzz-XXXXXX") };
    // A connection apart from the store's, so the checks see what is in the database and not what
    // the store holds in memory.
    sqlite3* db = nullptr;
    std::unique_ptr<PLRecordingsDataModel> store;
    Syncing sync;
    std::unique_ptr<SyncRequestHandler> handler;
};

World& world()
{
    static World w;
    return w;
}

// Takes a snapshot keyed by recid, to be compared before and after a request.
std::map<qint64, Row> rows()
{
    std::map<qint64, Row> all;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(world().db, "SELECT recid, title, timestamp, createdTimestamp FROM recordings", -1,
        &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The text is fetched as UTF-16 before its size is asked, so the size is that of the
        // UTF-16 form. It is in bytes, hence the halving: "a" takes 2 bytes, 1 unit. The explicit
        // length also keeps embedded NUL characters.
        const auto* title = static_cast<const char16_t*>(sqlite3_column_text16(statement, 1));
        // SQLite reads NULL as 0 when asked for a double, so the column type is asked first to
        // keep the two apart.
        all[sqlite3_column_int64(statement, 0)]
            = { QString::fromUtf16(title, sqlite3_column_bytes16(statement, 1) / 2),
                  sqlite3_column_double(statement, 2),
                  sqlite3_column_type(statement, 3) == SQLITE_NULL
                      ? std::nullopt
                      : std::optional(sqlite3_column_double(statement, 3)) };
    }
    // Ends the read, so the open statement holds no lock when the handler writes.
    sqlite3_finalize(statement);
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    World& w = world();
    // Must precede the path lookups below; the tables and rows must be there before the store
    // opens the database.
    Paths::setHome(w.home.path());
    Log::setSink([](const QString&) {});
    QDir().mkpath(Paths::recordingsDirectory());
    sqlite3_open(QFile::encodeName(Paths::databasePath()).constData(), &w.db);
    for (const char* statement : RecordingsSchema::kStatements)
        sqlite3_exec(w.db, statement, nullptr, nullptr, nullptr);
    sqlite3_exec(w.db,
        "INSERT INTO recordings (title, longitude, latitude, folder_id, timestamp, audio_length, "
        "createdTimestamp) "
        "VALUES ('a', -1, -1, '', 1000.5, 1, 1000.5), ('b', -1, -1, '', 3000.25, 1, NULL), "
        "('c', -1, -1, '', 2000, 1, 1500)",
        nullptr, nullptr, nullptr);
    w.store = std::make_unique<PLRecordingsDataModel>();
    w.handler = std::make_unique<SyncRequestHandler>(w.sync, *w.store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    HttpRequest request;
    request.method = "POST";
    request.url = "/set_media";
    request.peerAddress = QStringLiteral("127.0.0.1");
    request.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));

    // Accepted changes stay in the database from one input to the next, so the comparison is with
    // a snapshot and not with the rows first inserted.
    const std::map<qint64, Row> before = rows();
    const HttpResponse response = w.handler->handleRequest(request);
    const std::map<qint64, Row> after = rows();

    require(response.statusCode() == 200, "an answer other than 200");
    // Fields are separated by the character 0x1e. A split gives at least one field, so fields[0]
    // exists even for an empty body.
    const QStringList fields = QString::fromUtf8(request.body).split(QChar(0x1e));
    // An empty id or "0" names no recording, and nine fields are needed because the token is the
    // ninth, fields[8].
    const bool names = !fields[0].isEmpty() && fields[0] != QLatin1String("0") && fields.size() >= 9;
    const QByteArray& answer = response.body();
    if (!names) {
        require(answer.isEmpty(), "an answer to a body that names no recording");
        require(after == before, "a change for a body that names no recording");
        return 0;
    }
    // Encoded again from the decoded text: invalid UTF-8 in the body has become replacement
    // characters by now, and the answer is expected to carry those.
    const QByteArray token = fields[8].toUtf8();
    require(answer == "OK:" + token || answer == "NOK:" + token, "an answer without the body's token");
    require(after.size() == before.size(), "rows added or removed");
    const double recid = TextNumbers::numberValue(fields[0]);
    const double created = TextNumbers::numberValue(fields[5]);
    for (const auto& [id, row] : before) {
        // Should a recid have vanished while the count stayed the same, at() throws, and the
        // uncaught exception also ends the run as a crash.
        const Row& now = after.at(id);
        require(now.created == row.created, "a creation time changed");
        // Recid and creation time must both match and the answer must be OK. Recording 1 is named
        // by id 1 with creation time 1000.5. Recording 2 has no creation time, so no number in the
        // body equals it, not even 0, and it must stay unchanged.
        const bool named
            = double(id) == recid && row.created == std::optional(created) && answer.startsWith("OK:");
        if (!named)
            require(now == row, "a recording the body does not name changed");
        else
            require(now.title == fields[1], "the named recording's title is not the body's");
    }
    return 0;
}
