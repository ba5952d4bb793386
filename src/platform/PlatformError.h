#pragma once

#include <QString>

// A failure as a platform service reports it: a domain, a code within that domain and, when
// known, the reason in words. A default-made error means "no error".
struct PlatformError {
    QString domain;
    int code = 0;
    QString failureReason;

    bool isNull() const { return domain.isEmpty(); }
    // "<domain> error <code>", the reason in parentheses when there is one.
    QString description() const
    {
        QString text = domain + QStringLiteral(" error ") + QString::number(code);
        if (!failureReason.isEmpty())
            text += QStringLiteral(" (") + failureReason + QLatin1Char(')');
        return text;
    }
};
