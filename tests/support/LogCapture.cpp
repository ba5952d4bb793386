/*
 * Takes over the log sink for the lifetime of an object and keeps each text in a list. One mutex
 * guards the list, so lines may arrive from another thread while a test reads it.
 */
#include "LogCapture.h"

#include "platform/Log.h"

#include <QMutexLocker>

LogCapture::LogCapture()
{
    Log::setSink([this](const QString& text) {
        QMutexLocker lock(&m_mutex);
        m_lines.append(text);
    });
}

LogCapture::~LogCapture()
{
    // The sink captured this, so it is replaced before the members go.
    Log::setSink({});
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString& line) const
{
    return count(line) > 0;
}

// Only whole lines that are equal count, not lines containing the text.
int LogCapture::count(const QString& line) const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_lines.count(line));
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}
