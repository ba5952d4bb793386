#include "sync/ControlRequest.h"

#include <QStringDecoder>

#include <climits>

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

QString ControlRequest::loggedText() const
{
    const QString command = this->command();
    if (m_fields.size() < 2 || (command != "AUTH" && command != "HEAD" && command != "REQU"))
        return m_text;
    QStringList masked = m_fields;
    masked[1] = maskedPasscode(masked[1]);
    return masked.join(QLatin1Char(':'));
}

QString ControlRequest::maskedPasscode(const QString& passcode)
{
    // The same mask whatever the length, which would otherwise tell "0042" from "42".
    return passcode.isEmpty() ? passcode : QStringLiteral("****");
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
