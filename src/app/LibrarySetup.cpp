/*
 * Prepares the disk for the store: the recordings folder, then the database with its schema.
 * Failures are logged and not reported to the caller, so the launch goes on.
 */
#include "app/LibrarySetup.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "storage/RecordingsSchema.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

void LibrarySetup::createFileDirectoryPaths()
{
    const QString path = Paths::recordingsDirectory();
    if (QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(path))
        Log::write("Can't create the recordings folder at %@", path);
}

void LibrarySetup::createDBInstanceForFirstRun()
{
    sqlite3* db = nullptr;
    const QByteArray path = Paths::databasePath().toUtf8();
    const int opened
        = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails, and it carries the message. It
        // is null if there was no memory for one.
        Log::write("createDb init: Can't open database: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        for (const char* statement : RecordingsSchema::kStatements) {
            char* error = nullptr;
            if (sqlite3_exec(db, statement, nullptr, nullptr, &error) != SQLITE_OK) {
                Log::write("SQL error: %s\n", error ? error : sqlite3_errmsg(db));
                sqlite3_free(error);
            }
        }
    }
    // Needed after a failed open too, to release that handle; closing null does nothing.
    sqlite3_close(db);
}
