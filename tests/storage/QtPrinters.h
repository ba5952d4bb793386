#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt strings. Every test source of this binary includes this file,
// so that all of them print QString the same way.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "\n";
    for (const QString& line : list)
        *out << "  " << line.toStdString() << "\n";
}
