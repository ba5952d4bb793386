/*
 * Predicts what a parsed property list should look like after a trip through XML, and compares two
 * such values. The prediction and the comparison both recurse through lists and maps and treat
 * other types as leaves, so a rule for strings, dates or NaN holds at any depth.
 */
#include "PropertyListValues.h"

#include <QDateTime>
#include <QDebug>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <cstdio>

namespace plistvalues {

namespace {
QString untilNul(const QString& text)
{
    // Without a U+0000 indexOf gives -1, and left() with a negative length returns the whole
    // string.
    return text.left(text.indexOf(QChar(0)));
}
} // namespace

QVariant written(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : value.toList())
            if (item.isValid())
                list.append(written(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap in = value.toMap();
        // Keys that agree up to their first U+0000 fall together here; the map is walked in key
        // order, so the later key's value replaces the earlier one.
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            if (it->isValid())
                map.insert(untilNul(it.key()), written(*it));
        return map;
    }
    case QMetaType::QString:
        return untilNul(value.toString());
    case QMetaType::QDateTime: {
        // Whole seconds towards the lists' reference date, 2001-01-01.
        constexpr qint64 kReferenceMs = 978307200000;
        const qint64 fromReference = value.toDateTime().toMSecsSinceEpoch() - kReferenceMs;
        // Integer division truncates towards zero, so dates before the reference move later: -1500
        // ms becomes -1000, while 1500 becomes 1000.
        return QDateTime::fromMSecsSinceEpoch(fromReference / 1000 * 1000 + kReferenceMs, QTimeZone::utc());
    }
    default:
        return value;
    }
}

bool same(const QVariant& a, const QVariant& b)
{
    // Checked first because QVariant's own == can convert between numeric types and call an
    // integer equal to a double.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i]))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!same(*it, y.value(it.key())))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

void show(const QVariant& expected, const QVariant& actual)
{
    QString text;
    QDebug(&text) << "expected" << expected << "\nactual  " << actual;
    fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace plistvalues
