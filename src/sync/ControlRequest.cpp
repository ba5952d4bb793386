#include "sync/ControlRequest.h"

#include <QStringDecoder>

#include <climits>

namespace {

// Two requests in one read run together ("HEAD:0042:u1REQU:0042:u1"), and a command in another
// case or behind other characters is still someone's request: a field that holds a command name
// anywhere, whatever its case, may be followed by a passcode.
bool holdsCommandName(const QString& field)
{
    for (const char* command : { "AUTH", "HEAD", "REQU" }) {
        if (field.contains(QLatin1String(command), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

std::optional<ControlRequest> ControlRequest::decode(const QByteArray& bytes)
{
    // Stateless: a character cut off at the end is an error, not one waiting for its next bytes.
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    ControlRequest request;
    request.m_text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    request.m_fields = request.m_text.split(QLatin1Char(':'));
    return request;
}

QString ControlRequest::loggedField(int index) const
{
    const QString text = field(index);
    const bool mayHoldPasscode = index == 1 || (index > 1 && holdsCommandName(field(index - 1)));
    // The same mask whatever the length, which would otherwise tell "0042" from "42".
    return mayHoldPasscode && !text.isEmpty() ? QStringLiteral("****") : text;
}

QString ControlRequest::loggedText() const
{
    QStringList logged;
    logged.reserve(m_fields.size());
    for (int i = 0; i < fieldCount(); ++i)
        logged.append(loggedField(i));
    return logged.join(QLatin1Char(':'));
}

int ControlRequest::leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}
