#pragma once

#include <QByteArray>

// A generated address book as desktop address books export it: mostly vCard 3.0, some 2.1 with
// quoted-printable names, some 4.0; one to three addresses a person, some in groups; phones,
// postal addresses, organisations, notes folded over several lines, and now and then a photo.
// The same cards for the same count.
class GeneratedAddressBook {
public:
    static QByteArray generate(int cards);
};
