#pragma once

#include <QString>

struct sqlite3;

// One SQLite connection, closed with the object. A connection is used by one thread at a time,
// so SQLite's own per-connection mutex is left out.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the file, creating it when missing. On failure the message is kept for the caller's
    // log line and the connection is closed again.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    // SQLite's message for the last failure on this connection (or of the failed open).
    const char* errorMessage() const;

private:
    sqlite3* m_db = nullptr;
    QByteArray m_openError;
};
