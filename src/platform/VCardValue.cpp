#include "platform/VCardValue.h"

#include <QList>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <string>
#include <vector>

namespace {

bool equalsIgnoringCase(QByteArrayView a, const char* b)
{
    return qstrnicmp(a.data(), a.size(), b) == 0;
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.sliced(1, v.size() - 2);
    return v;
}

// Where the next separator outside double quotes is, or -1.
qsizetype findUnquoted(QByteArrayView text, char separator, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted)
            return i;
    }
    return -1;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "=XX" becomes the byte XX; an "=" that starts no such pair stays as it is.
QByteArray decodeQuotedPrintable(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '=' && i + 2 < value.size()) {
            const int high = hexDigit(value[i + 1]);
            const int low = hexDigit(value[i + 2]);
            if (high >= 0 && low >= 0) {
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Text in a character set that ICU knows by name; null when it knows none by that name.
QString decodeCharset(QByteArrayView bytes, QByteArrayView charset)
{
    const std::string name(charset.data(), size_t(charset.size()));
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status))
        return QString();
    std::vector<UChar> buffer(size_t(bytes.size()) + 1);
    int32_t length = ucnv_toUChars(
        converter, buffer.data(), int32_t(buffer.size()), bytes.data(), int32_t(bytes.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        buffer.resize(size_t(length) + 1);
        length = ucnv_toUChars(
            converter, buffer.data(), int32_t(buffer.size()), bytes.data(), int32_t(bytes.size()), &status);
    }
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString();
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

// UTF-8 as the later versions require, and what most writers of 2.1 use too; bytes that are not
// UTF-8 come from an old single-byte writer and are read as Latin-1.
QString decodeDefault(QByteArrayView bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// The pieces of text between separators that no backslash escapes.
QList<QStringView> splitUnescaped(QStringView text, QChar separator)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == separator) {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(text.sliced(start));
    return pieces;
}

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out.append(c);
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n' || next == u'N')
            out.append(u'\n');
        else if (next == u'\\' || next == u',' || next == u';' || next == u':')
            out.append(next);
        else
            out.append(c).append(next);
    }
    return out;
}

} // namespace

VCardValue::VCardValue(QByteArrayView line)
{
    const qsizetype colon = findUnquoted(line, ':');
    if (colon < 0)
        return;
    m_valid = true;
    m_value = line.sliced(colon + 1);
    const QByteArrayView head = line.first(colon);
    // The first piece is the (grouped) name; parameters follow, each after a semicolon.
    qsizetype start = findUnquoted(head, ';');
    while (start >= 0) {
        const qsizetype end = findUnquoted(head, ';', start + 1);
        const QByteArrayView parameter = head.sliced(start + 1, (end < 0 ? head.size() : end) - start - 1);
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0) {
            // 2.1 allows a parameter's value without its name.
            if (equalsIgnoringCase(trimmed(parameter), "QUOTED-PRINTABLE"))
                m_quotedPrintable = true;
        } else {
            const QByteArrayView name = trimmed(parameter.first(equals));
            const QByteArrayView value = trimmed(parameter.sliced(equals + 1));
            if (equalsIgnoringCase(name, "ENCODING") && equalsIgnoringCase(value, "QUOTED-PRINTABLE"))
                m_quotedPrintable = true;
            else if (equalsIgnoringCase(name, "CHARSET"))
                m_charset = value;
        }
        start = end;
    }
}

QString VCardValue::decoded() const
{
    QByteArray buffer;
    QByteArrayView bytes = m_value;
    if (m_quotedPrintable) {
        buffer = decodeQuotedPrintable(m_value);
        bytes = buffer;
    }
    if (!m_charset.isEmpty() && !equalsIgnoringCase(m_charset, "UTF-8")) {
        const QString text = decodeCharset(bytes, m_charset);
        if (!text.isNull())
            return text;
    }
    return decodeDefault(bytes);
}

QString VCardValue::plainText(QByteArrayView bytes)
{
    return decodeDefault(bytes);
}

// Decoded only when every byte may be part of white space in UTF-8 or Latin-1, or of a leading
// byte order mark (EF BB BF), which the decoder drops; most letters rule that out at once.
bool VCardValue::isBlank(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const auto b = uchar(c);
        const bool maybeSpace = b < 0x80
            ? b == ' ' || (b >= '\t' && b <= '\r')
            : b <= 0xBF || b == 0xC2 || (b >= 0xE1 && b <= 0xE3) || b == 0xEF;
        if (!maybeSpace)
            return false;
    }
    return plainText(bytes).trimmed().isEmpty();
}

qsizetype VCardValue::valueStart(QByteArrayView line)
{
    const qsizetype colon = findUnquoted(line, ':');
    return colon < 0 ? -1 : colon + 1;
}

QString VCardValue::text() const
{
    return unescape(decoded());
}

QStringList VCardValue::components() const
{
    const QString value = decoded();
    QStringList components;
    for (QStringView component : splitUnescaped(value, u';')) {
        QStringList values;
        for (QStringView item : splitUnescaped(component, u',')) {
            const QString text = unescape(item).trimmed();
            if (!text.isEmpty())
                values.append(text);
        }
        components.append(values.join(u' '));
    }
    return components;
}
