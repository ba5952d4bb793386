#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property lists as Qt values: dictionary <-> QVariantMap, array <-> QVariantList, string <->
// QString, date <-> QDateTime, real <-> double, integer <-> qint64, boolean <-> bool,
// data <-> QByteArray.
class PropertyList
{
public:
    // Parses XML or binary property-list bytes. On failure returns an invalid QVariant and, when
    // error is given, a description of what went wrong.
    static QVariant parse(const QByteArray& bytes, QString* error = nullptr);
    // The XML form. Values that have no property-list form are left out; a string ends at its
    // first U+0000, which XML cannot hold.
    static QByteArray toXml(const QVariant& value);
};
