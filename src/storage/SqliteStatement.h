#pragma once

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalized with the object. Text parameters are bound without a copy;
// the statement keeps a reference to each bound string so that the text outlives it.
class SqliteStatement {
public:
    // Prepares from the UTF-16 text; result() tells whether that worked.
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int prepareResult() const { return m_prepareResult; }
    bool isPrepared() const { return m_statement != nullptr; }
    sqlite3_stmt* handle() const { return m_statement; }

    // Each returns SQLite's result code; index counts from 1.
    int bindText(int index, const QString& text);
    int bindDouble(int index, double value);
    int bindInt64(int index, qint64 value);
    int step();

    // A step that finished or produced nothing to report (SQLITE_DONE or SQLITE_OK).
    static bool stepSucceeded(int result);

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_prepareResult = 0;
    QList<QString> m_boundTexts;
};
