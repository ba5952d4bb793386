/*
 * Wraps the life of one SQLite statement: the constructor prepares it, the bind calls and step
 * hand back SQLite's own result codes, and the destructor finalizes it. A failed prepare leaves a
 * null statement and a stored code, so callers look at that before binding.
 */
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

#include <limits>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql)
{
    m_prepareResult = db ? sqlite3_prepare16_v2(db, sql.utf16(), -1, &m_statement, nullptr) : SQLITE_MISUSE;
    if (m_prepareResult != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

int SqliteStatement::bindText(int index, const QString& text)
{
    // The byte count passed below is an int and each UTF-16 unit takes two bytes, so the limit is
    // half the int range.
    if (text.size() > std::numeric_limits<int>::max() / 2)
        return SQLITE_TOOBIG;
    // SQLITE_STATIC makes SQLite read this buffer in place. The list may move its QString objects
    // as it grows, but their character data stays where it is.
    m_boundTexts.append(text);
    const QString& kept = m_boundTexts.constLast();
    // A null QString still binds the empty text, never NULL.
    const void* chars
        = kept.isEmpty() ? static_cast<const void*>(u"") : static_cast<const void*>(kept.constData());
    return sqlite3_bind_text16(m_statement, index, chars, static_cast<int>(kept.size() * 2), SQLITE_STATIC);
}

int SqliteStatement::bindDouble(int index, double value)
{
    return sqlite3_bind_double(m_statement, index, value);
}

int SqliteStatement::bindInt64(int index, qint64 value)
{
    return sqlite3_bind_int64(m_statement, index, value);
}

int SqliteStatement::step()
{
    return sqlite3_step(m_statement);
}

bool SqliteStatement::stepSucceeded(int result)
{
    return result == SQLITE_DONE || result == SQLITE_OK;
}
