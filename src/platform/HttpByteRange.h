#pragma once

#include <QByteArray>

// What a "Range" request header asks of a body of a known size, so that a cut download can be
// resumed. One range of bytes is served; a header this server does not serve (another unit,
// several ranges, bad syntax) asks for the whole body, which is how HTTP lets a server ignore it.
struct HttpByteRange {
    enum class Kind { Whole, Partial, Unsatisfiable };

    Kind kind = Kind::Whole;
    // The first and last byte served, inclusive; for Partial only.
    qint64 first = 0;
    qint64 last = -1;

    qint64 length() const { return last - first + 1; }

    // header: the Range field's value, empty when there is none.
    static HttpByteRange parse(const QByteArray& header, qint64 size);
};
