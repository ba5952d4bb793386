/*
 * Parses a Range header into inclusive offsets within a body of the given size. Syntax is judged
 * before size, so a malformed range yields Whole, and only a well-formed one that selects no byte
 * yields Unsatisfiable.
 */
#include "platform/HttpByteRange.h"

#include <limits>

namespace {

// Digits only; a number too large for qint64 is the largest one, which is past any file's end.
bool parseNumber(const QByteArray& text, qint64* value)
{
    if (text.isEmpty())
        return false;
    qint64 n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        // Tests before multiplying, so the sum can't overflow; once at the maximum, further digits
        // leave it there.
        n = n > (std::numeric_limits<qint64>::max() - digit) / 10 ? std::numeric_limits<qint64>::max()
                                                                  : n * 10 + digit;
    }
    *value = n;
    return true;
}

} // namespace

HttpByteRange HttpByteRange::parse(const QByteArray& header, qint64 size)
{
    const QByteArray value = header.trimmed();
    const int equals = value.indexOf('=');
    if (equals < 0 || value.left(equals).trimmed().toLower() != "bytes")
        return {};
    const QByteArray spec = value.mid(equals + 1).trimmed();
    const int dash = spec.indexOf('-');
    if (dash < 0 || spec.contains(','))
        return {};
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();

    HttpByteRange range;
    // No first number means a suffix, the last bytes of the body: "bytes=-500" of 2000 gives 1500
    // to 1999.
    if (from.isEmpty()) {
        qint64 suffix = 0;
        if (!parseNumber(to, &suffix))
            return {};
        if (suffix == 0 || size == 0)
            return { Kind::Unsatisfiable };
        // A suffix longer than the body selects all of it.
        range.first = suffix >= size ? 0 : size - suffix;
        range.last = size - 1;
    } else {
        if (!parseNumber(from, &range.first))
            return {};
        // An open end such as "bytes=500-" keeps this maximum until it is cut to size - 1 below.
        range.last = std::numeric_limits<qint64>::max();
        if (!to.isEmpty() && !parseNumber(to, &range.last))
            return {};
        if (range.last < range.first)
            return {};
        // Also catches every start in an empty body, since 0 >= 0.
        if (range.first >= size)
            return { Kind::Unsatisfiable };
        range.last = std::min(range.last, size - 1);
    }
    range.kind = Kind::Partial;
    return range;
}
