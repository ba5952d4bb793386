#include "storage/SqliteConnection.h"

#include <QFile>

#include <sqlite3.h>

namespace {
// A writer waits this long for a reader (a folder search on its own thread) to finish instead of
// failing at once with SQLITE_BUSY, which would drop the change.
constexpr int kBusyTimeoutMs = 5000;
} // namespace

SqliteConnection::~SqliteConnection()
{
    close();
}

bool SqliteConnection::open(const QString& path)
{
    close();
    m_openError.clear();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_openError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    m_db = db;
    return true;
}

void SqliteConnection::close()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

const char* SqliteConnection::errorMessage() const
{
    return m_db ? sqlite3_errmsg(m_db) : m_openError.constData();
}
