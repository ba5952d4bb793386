// libFuzzer target for the control request path. The input is a run of reads, split at "\n", each
// taken as one request by the commands of an open sync screen whose pairing screen offers 42 and
// whose store holds three recordings; a read of "#" stands for a new pairing screen. Each answer
// must be one of the protocol's, and the sync state, the screen and the computers list must agree.
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "storage/PLRecordingsDataModel.h"
#include "storage/RecordingsSchema.h"
#include "sync/ControlCommands.h"
#include "sync/ControlRequest.h"
#include "sync/SyncControlScreen.h"
#include "sync/SyncLibraries.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process with abort(), which libFuzzer reports as a crash and for which it keeps the
// input. Unlike assert(), the check stays in when NDEBUG is defined.
void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "control_request_fuzzer: %s\n", what);
        abort();
    }
}

// Records what the commands tell the screen. It starts with the bar enabled and a null UUID, which
// is how the checks below expect a screen without a sync to look.
class Screen : public SyncControlScreen
{
public:
    void popToRootViewController() override { }
    void setNavigationBarUserInteractionEnabled(bool enabled) override { barEnabled = enabled; }
    void setSyncingUUID(const QString& uuid) override { syncingUUID = uuid; }
    void showAlert(const QString&) override { require(false, "the commands show no alert"); }
    void passcodeWithdrawn() override { ++withdrawn; }

    bool barEnabled = true;
    QString syncingUUID;
    int withdrawn = 0;
};

// Holds what all inputs share. Members are destroyed in reverse order, so the store goes before
// the temporary home that contains its database.
struct World {
    // tmpfs when there is one: every pairing synchronizes the defaults file.
    QTemporaryDir home { (QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/control-fuzz-XXXXXX") };
    std::unique_ptr<PLRecordingsDataModel> store;
    QByteArray deviceId;
    QByteArray listing;
};

// Built on the first call and kept until the process ends, so the set-up and every input see the
// same objects.
World& world()
{
    static World w;
    return w;
}

// Writes the database through its own connection and closes it before the store is made. The home
// must be set first, because both paths are asked for here.
void makeLibrary()
{
    QDir().mkpath(Paths::recordingsDirectory());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(Paths::databasePath()).constData(), &db);
    for (const char* statement : RecordingsSchema::kStatements)
        sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
    // Recording b has no creation time; in the listing it shows as 0.000000.
    sqlite3_exec(db,
        "INSERT INTO recordings (title, longitude, latitude, folder_id, timestamp, audio_length, createdTimestamp) "
        "VALUES ('a', -1, -1, '', 1000.5, 1, 1000.5), ('b', -1, -1, '', 3000.25, 1, NULL), "
        "('c', -1, -1, '', 2000, 1, 1500)",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    World& w = world();
    // The order counts: the home comes before anything that asks for a path, and the library
    // before the store that opens it.
    Paths::setHome(w.home.path());
    Log::setSink([](const QString&) { });
    makeLibrary();
    w.store = std::make_unique<PLRecordingsDataModel>();
    w.deviceId = Device::uniqueIdentifier().toUtf8();
    // The expected HEAD listing, one line each of recid, timestamp and creation time, newest
    // timestamp first: b at 3000.25, c at 2000, a at 1000.5.
    w.listing = "2,3000.250000,0.000000\n3,2000.000000,1500.000000\n1,1000.500000,1000.500000\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    // Forgets computers paired by earlier inputs. Otherwise a result would depend on what ran
    // before, and a saved input might not fail again on its own.
    UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(SyncLibraries::kKey));
    Screen screen;
    QList<QByteArray> replies;
    // The commands take the screen and a callback that refers to replies, so both are declared
    // earlier and outlive them.
    ControlCommands commands(screen, *w.store, [&](const QByteArray& reply) { replies.append(reply); });
    commands.setPasscode(42);
    // Counts refused AUTH requests since the passcode was last offered, as a model to hold against
    // the commands' own limit.
    int wrong = 0;

    // The raw data is not copied, which is fine because the buffer stays valid during this call.
    // Empty input still gives one empty read.
    for (const QByteArray& read : QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n')) {
        if (read == "#") {
            commands.setPasscode(42);
            wrong = 0;
            continue;
        }
        // Taken before the request is handled, since handling it can withdraw the passcode.
        const int passcodeBefore = commands.passcode();
        replies.clear();
        commands.handleRequest(read, QStringLiteral("127.0.0.1"));

        // Decodes the read a second time to know what to expect. A read that doesn't decode, or
        // one with any other command, must get no reply.
        const std::optional<ControlRequest> request = ControlRequest::decode(read);
        const QString command = request ? request->command() : QString();
        const bool answered = command == "AUTH" || command == "HEAD" || command == "REQU";
        require(replies.size() == (answered ? 1 : 0), "one answer for each command, none otherwise");
        if (answered) {
            const QByteArray& reply = replies[0];
            if (command == "AUTH") {
                require(reply == "NOK:AUTH:speakerbox:" || reply == "AOK:AUTH:speakerbox:" + w.deviceId,
                    "an AUTH answer");
                if (reply.startsWith("AOK")) {
                    // A pairing is accepted only if 42 was on offer when the request came in.
                    require(passcodeBefore == 42, "paired without a passcode on offer");
                    const QVariantList computers = SyncLibraries::load();
                    require(computers.last().toMap().value("UUID") == request->field(2), "the new computer is last");
                } else if (passcodeBefore != 0 && ++wrong == ControlCommands::kMaxWrongPasscodes) {
                    require(commands.passcode() == 0, "the passcode outlived its wrong guesses");
                }
            } else if (command == "HEAD") {
                // A HEAD is answered with the whole listing or with a refusal that carries the
                // device id; no partial listing is accepted.
                require(reply == "AOK:HEAD:speakerbox:" + w.listing
                        || reply == "NOK:HEAD:speakerbox:" + w.deviceId + ":Invalid Passcode",
                    "a HEAD answer");
                if (reply.startsWith("AOK"))
                    require(commands.syncingAddress() == "127.0.0.1" && screen.syncingUUID == request->field(2),
                        "a sync began");
            } else {
                require(reply == "AOK:REQU:speakerbox:" || reply == "NOK:REQU:speakerbox:", "a REQU answer");
                // An accepted REQU must leave no sync running; a refused one says nothing about
                // the state here.
                if (reply.startsWith("AOK"))
                    require(!commands.isSyncing(), "the sync ended");
            }
        }
        require(commands.passcode() == 0 || commands.passcode() == 42, "the passcode is the one offered or none");
        // Checked after every request, whatever its answer: the bar is disabled and a UUID is set
        // exactly while a sync runs. isNull() is used because an empty UUID that is not null still
        // counts as set.
        require(commands.isSyncing() == !screen.barEnabled && commands.isSyncing() == !screen.syncingUUID.isNull(),
            "the screen shows the sync state");
        // A set drops repeats, so a size equal to the list's means that no UUID occurs twice.
        QSet<QString> uuids;
        for (const QVariant& computer : SyncLibraries::load())
            uuids.insert(computer.toMap().value("UUID").toString());
        require(uuids.size() == SyncLibraries::load().size(), "one record per computer");
    }
    return 0;
}
