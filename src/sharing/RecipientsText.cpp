/*
 * Extracts the last address of a recipients text, or replaces it with a chosen one.
 */
#include "sharing/RecipientsText.h"

#include <QStringList>

QString RecipientsText::typedAddress(const QString& recipients)
{
    // split() yields at least one piece even for an empty text, so constLast() has something to
    // return.
    return recipients.split(QStringLiteral(", ")).constLast();
}

QString RecipientsText::withChosenAddress(const QString& recipients, const QString& address)
{
    const QStringList pieces = recipients.split(u',');
    QString text;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        text += pieces[i] + QStringLiteral(", ");
    return text + address + QStringLiteral(", ");
}
