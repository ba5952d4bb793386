/*
 * Reads numbers out of stored text in two ways. The lenient readers skip leading white space, take
 * the longest numeric prefix and fall back to 0, while isPlainDecimal accepts or rejects the whole
 * text. UTF-16 input to the lenient readers first passes through asciiPrefix, which yields the
 * narrow characters that from_chars needs.
 */
#include "storage/TextNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace TextNumbers {
namespace {

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The leading ASCII part of a text; a number never holds anything else.
std::string asciiPrefix(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    std::string out;
    for (; i < text.size() && text[i].unicode() < 0x80 && out.size() < 400; ++i)
        out.push_back(static_cast<char>(text[i].unicode()));
    return out;
}

std::string_view skipSpace(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return s.substr(i);
}

} // namespace

double numberValue(std::string_view utf8)
{
    std::string_view s = skipSpace(utf8);
    // from_chars rejects a leading plus sign, so "+5" is read as "5".
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    // from_chars also reads "inf" and "nan"; only decimal numbers count here.
    if (s.empty() || !(isDigit(s.front()) || s.front() == '.' || s.front() == '-'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // "-inf" gets past the first-character test because of its minus sign and is stopped by
    // isfinite; "1e999" is out of range and gives 0 as well.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

double numberValue(QStringView text)
{
    return numberValue(std::string_view(asciiPrefix(text)));
}

int integerValue(QStringView text)
{
    const std::string s = asciiPrefix(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        // Checked after each digit, so value is within the int range before the next
        // multiplication and the long long cannot overflow. "-2147483648" also leaves here, with
        // the right result.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

bool isPlainDecimal(QStringView text, qint64* value)
{
    // The longest qint64 is a minus sign and 19 digits, 20 characters in all.
    if (text.isEmpty() || text.size() > 20)
        return false;
    const bool negative = text.front() == u'-';
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || (digits.front() == u'0' && (digits.size() > 1 || negative)))
        return false;
    // Accumulated negatively so that the smallest value fits too.
    qint64 v = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c.unicode() - u'0';
        // Tests whether v * 10 - digit would fall below the minimum, without computing it. With v
        // at -922337203685477580, a digit 8 passes and gives exactly the minimum, while a 9 is
        // refused.
        if (v < (std::numeric_limits<qint64>::min() + digit) / 10)
            return false;
        v = v * 10 - digit;
    }
    // 9223372036854775808 without a sign reaches the minimum too, but its positive value does not
    // fit and negating it would overflow.
    if (!negative && v == std::numeric_limits<qint64>::min())
        return false;
    if (value)
        *value = negative ? v : -v;
    return true;
}

} // namespace TextNumbers
