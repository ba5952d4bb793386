#pragma once

#include <QStringView>

#include <string_view>

// Number values of texts as the stored coordinates and folder entries need them: leading white
// space is skipped and the longest numeric prefix is read; a text without one gives 0.
namespace TextNumbers {

double numberValue(QStringView text);
double numberValue(std::string_view utf8);
// Integer value; a fraction is cut off and values beyond the int range are clamped.
int integerValue(QStringView text);
// The text is an integer written in plain decimal ("12", "-3"; not "07", "+1" or " 1").
bool isPlainDecimal(QStringView text, qint64* value);

} // namespace TextNumbers
