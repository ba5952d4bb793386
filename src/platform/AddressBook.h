#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One person of the address book, as the contact search sees them.
struct AddressBookPerson {
    // The name the address book shows for the person; null when they have none.
    QString compositeName;
    // Every e-mail value, in the order the person's card gives them.
    QStringList emails;
};

// The user's address book, read only. Each call of allPeople() reads it afresh; it may be called
// from any thread, and from several at once.
class AddressBook {
public:
    virtual ~AddressBook() = default;
    virtual QList<AddressBookPerson> allPeople() const = 0;
    // Everyone whose name or one of whose e-mail values contains the text, ignoring case, and
    // perhaps others: a book may leave out, unread, whom it knows not to match.
    virtual QList<AddressBookPerson> peopleWhoMayMatch(const QString&) const { return allPeople(); }
};
