/*
 * Prints Qt values readably in failed checks. GoogleTest finds PrintTo by the argument's type, so
 * the overloads must stay in the global namespace, where these Qt types live.
 */
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <ostream>

// Readable failure messages for the Qt values the tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

inline void PrintTo(const QPoint& p, std::ostream* out)
{
    *out << "QPoint(" << p.x() << ", " << p.y() << ")";
}

inline void PrintTo(const QSize& s, std::ostream* out)
{
    *out << "QSize(" << s.width() << ", " << s.height() << ")";
}
