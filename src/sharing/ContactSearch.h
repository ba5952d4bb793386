#pragma once

#include "sharing/ContactEntry.h"
#include <QList>
#include <QString>

class AddressBook;
struct AddressBookPerson;

// The contact chooser's search: a contact entry for every e-mail value whose
// text, or whose owner's name, contains the typed text, ignoring case, in the address book's
// order of people and of each person's values. An empty text matches nothing.
class ContactSearch {
public:
    static QList<ContactEntry> matches(const QList<AddressBookPerson>& people, const QString& typed);
    // Opens the address book for the search; not at all for an empty text.
    static QList<ContactEntry> search(const AddressBook& book, const QString& typed);
};
