#pragma once

#include "platform/AddressBook.h"

#include <QString>
#include <QStringList>

// The vCard fixture of awkward entries: no name, two addresses, a 2.1 quoted-printable name, folded
// lines, a group, a broken card between two good ones, escapes.
inline QString awkwardContactsPath()
{
    return qEnvironmentVariable("MURMUR_SOURCE_DIR")
        + QStringLiteral("/tests/platform/data/contacts/awkward.vcf");
}

// One line per person: the name ("-" for none), then each address after " | ".
inline QStringList describe(const QList<AddressBookPerson>& people)
{
    QStringList lines;
    for (const AddressBookPerson& person : people) {
        QStringList parts { person.compositeName.isNull() ? QStringLiteral("-") : person.compositeName };
        parts += person.emails;
        lines.append(parts.join(QStringLiteral(" | ")));
    }
    return lines;
}
