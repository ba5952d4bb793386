#pragma once

#include "platform/AddressBook.h"

// The address book kept as vCard files: one .vcf file, or a folder of them (a vdir, as desktop
// address books and CardDAV sync tools keep it), read afresh at every call. A path that is
// missing, cannot be read, or holds no card gives no people and one log line.
class VCardAddressBook : public AddressBook {
public:
    // Files larger than this are no address book; they are refused unread.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    explicit VCardAddressBook(const QString& path);

    // MURMUR_CONTACTS, else the contacts folder of the user's data folder
    // (~/.local/share/contacts).
    static QString configuredPath();

    QString path() const { return m_path; }
    // The files of a folder are read in the order of their paths, the cards of a file in order.
    QList<AddressBookPerson> allPeople() const override;
    QList<AddressBookPerson> peopleWhoMayMatch(const QString& typed) const override;

private:
    QList<AddressBookPerson> read(const QString& typed) const;

    QString m_path;
};
