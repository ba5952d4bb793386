#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Collects the application's log lines while it lives, instead of writing them to stderr.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    QStringList lines() const;
    bool contains(const QString& line) const;
    int count(const QString& line) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
