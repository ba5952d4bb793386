#pragma once

#include <QVariant>

// What the fuzz targets of property-list readers compare: a value as it comes back once written
// as XML, and equality that holds a NaN equal to itself.
namespace plistvalues {

// The value after PropertyList::toXml and a parse: entries with no property-list form are left
// out, strings and keys end at their first U+0000, and dates keep whole seconds only (the XML
// form has no fractions; the library drops them towards its reference date).
QVariant written(const QVariant& value);

bool same(const QVariant& a, const QVariant& b);

// Both values on standard error, for the report of an input that breaks a rule.
void show(const QVariant& expected, const QVariant& actual);

} // namespace plistvalues
