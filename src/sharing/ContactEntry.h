#pragma once

#include <QString>

// One e-mail address of one person of the address book, as the contact chooser lists it: the
// entry's "name" and "email". A person with several addresses gives one entry for each.
struct ContactEntry {
    // The person's composite name; "" when they have none.
    QString name;
    // The address as stored.
    QString email;

    bool operator==(const ContactEntry&) const = default;
};
